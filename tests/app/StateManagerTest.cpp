/*
 * Tests a state machine that maps keys to functions, where each function returns the key of the
 * next state. Assigning a state looks up its function and marks the state as changed; Update runs
 * that function and assigns what it returns. With immediate execution a change is followed within
 * the same Update, otherwise the next state waits for the next one. The Recorder logs each call as
 * entry or tick, so the tests can compare whole sequences.
 */
#include "foundation/StateManager.h"

#include "engine/core/Log.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forcerun {
namespace {

using ::testing::ElementsAre;

// An unscoped enumeration over int, so its names convert to the int keys of the machine without a
// cast.
enum State : int { None = 0, First = 1, Second = 2, Third = 3 };

// A machine whose states note each call as "<state>:<entry|tick>".
class Recorder {
public:
    explicit Recorder(bool immediate) {
        // The functions capture `this` and read the next key when called, so a test may change
        // m_FirstNext after construction. A copied Recorder would still call into the original.
        m_Machine.AddState(First, [this] { return Run(First, m_FirstNext); });
        m_Machine.AddState(Second, [this] { return Run(Second, m_SecondNext); });
        m_Machine.SetImmediateExecution(immediate);
    }

    int Run(int state, int next) {
        // Asked while the state's function is running: the change flag is still set on the first
        // run after a change and clear on later ones.
        calls.push_back(std::to_string(state) + (m_Machine.IsChangedState() ? ":entry" : ":tick"));
        return next;
    }

    StateManager<int> m_Machine;
    // By default First leads to Second, and Second returns itself and so stays.
    int m_FirstNext = Second;
    int m_SecondNext = Second;
    std::vector<std::string> calls;
};

TEST(StateManagerTest, ImmediateExecutionRunsTheWholeChainInOneUpdate) {
    Recorder r(true);
    r.m_Machine.SetCurrState(First);
    r.m_Machine.Update();
    EXPECT_THAT(r.calls, ElementsAre("1:entry", "2:entry"));
    EXPECT_EQ(r.m_Machine.CurrState(), Second);
    // First returned Second, which ran at once in the same Update; Second returned itself, and
    // that ended the chain and cleared the flag.
    EXPECT_FALSE(r.m_Machine.IsChangedState()) << "the second state returned itself";
    r.m_Machine.Update();
    EXPECT_THAT(r.calls, ElementsAre("1:entry", "2:entry", "2:tick"));
}

TEST(StateManagerTest, WithoutImmediateExecutionTheNextStateRunsNextUpdateAndStillSeesItsEntry) {
    Recorder r(false);
    r.m_Machine.SetCurrState(First);
    r.m_Machine.Update();
    EXPECT_THAT(r.calls, ElementsAre("1:entry"));
    // The flag has to last until the next Update, or Second would start with a tick and miss its
    // entry work.
    EXPECT_TRUE(r.m_Machine.IsChangedState());
    r.m_Machine.Update();
    r.m_Machine.Update();
    EXPECT_THAT(r.calls, ElementsAre("1:entry", "2:entry", "2:tick"));
}

TEST(StateManagerTest, ReturningNoneOrAnUnregisteredKeyStopsTheMachine) {
    // The cast gives both list elements the type int; a State beside an int would leave the list's
    // type undeducible.
    for (int stop : {static_cast<int>(None), 42}) {
        Recorder r(true);
        r.m_FirstNext = stop;
        r.m_Machine.SetCurrState(First);
        r.m_Machine.Update();
        // The machine still takes on the key it was given, even without a function for it; the
        // later updates then have nothing to run.
        EXPECT_EQ(r.m_Machine.CurrState(), stop);
        EXPECT_EQ(r.m_Machine.PrevState(), First);
        r.m_Machine.Update();
        r.m_Machine.Update();
        EXPECT_THAT(r.calls, ElementsAre("1:entry")) << stop;
    }
}

TEST(StateManagerTest, TheFunctionIsLookedUpOnlyWhenTheStateChanges) {
    StateManager<int> m;
    int thirdRuns = 0;
    // Assigned before the function exists, so the lookup finds nothing, and registering afterwards
    // does not repair it.
    m.SetCurrState(Third);
    m.AddState(Third, [&] {
        ++thirdRuns;
        return static_cast<int>(Third);
    });
    m.Update();
    EXPECT_EQ(thirdRuns, 0) << "registered after the assignment";
    // Leaving and returning forces a new lookup: assigning Third while it is already current would
    // not count as a change.
    m.SetCurrState(First);
    m.SetCurrState(Third);
    m.Update();
    EXPECT_EQ(thirdRuns, 1);
    m.ClearStates();
    m.Update();
    EXPECT_EQ(thirdRuns, 2) << "clearing the map keeps the current state's function";
}

TEST(StateManagerTest, AssigningTheCurrentStateAgainClearsTheChangeWithoutRunningAnything) {
    Recorder r(false);
    r.m_Machine.SetCurrState(First);
    EXPECT_TRUE(r.m_Machine.IsChangedState());
    // The same key again makes previous and current equal, so the pending entry is lost and the
    // first run below is a tick.
    r.m_Machine.SetCurrState(First);
    EXPECT_FALSE(r.m_Machine.IsChangedState());
    EXPECT_EQ(r.m_Machine.PrevState(), First);
    EXPECT_TRUE(r.calls.empty());
    r.m_Machine.Update();
    EXPECT_THAT(r.calls, ElementsAre("1:tick")) << "no restart: the entry work is skipped";
}

TEST(StateManagerTest, DuplicateRegistrationLogsAndKeepsTheFirst) {
    StateManager<int> m;
    m.AddState(Third, [] { return static_cast<int>(First); });
    engine::LogCapture log;
    m.AddState(Third, [] { return static_cast<int>(Second); });
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), ElementsAre("既に状態が登録されています. State[3]"));
    m.SetCurrState(Third);
    m.Update();
    // First shows that the original function ran; the rejected one would have led to Second.
    EXPECT_EQ(m.CurrState(), First);
}

TEST(StateManagerTest, EnumerationKeysArePrintedAsNumbersAndSharedMapsStayShared) {
    enum class Phase { None, Go = 7 };
    auto map = std::make_shared<StateManager<Phase>::StateFuncMap>();
    StateManager<Phase> m(map);
    m.AddState(Phase::Go, [] { return Phase::None; });
    // The machine works on the map it was given and not on a copy, so a state added through it
    // shows up in the owner's map.
    EXPECT_EQ(map->size(), 1u) << "the owner's map is the machine's";
    engine::LogCapture log;
    m.AddState(Phase::Go, [] { return Phase::Go; });
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), ElementsAre("既に状態が登録されています. State[7]"));
    m.RemoveState(Phase::Go);
    // Removing a key that is already gone must do no harm.
    m.RemoveState(Phase::Go);
    EXPECT_FALSE(m.ExistState(Phase::Go));
}

}  // namespace
}  // namespace forcerun
