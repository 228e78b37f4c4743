/*
 * Drives a CoroutineRunner by hand, with one ResumeAll standing for one frame, and checks when
 * routines step, end, are stopped or throw. The test routines report through raw pointers to state
 * outside their frames: step counts, a shared trace of strings, and a counter that Local raises as
 * a frame's locals are released. A test starts routines, whose first steps already run inside
 * Start, then often clears the trace, resumes and compares trace, counter and Count. Owners are
 * plain addresses handed to Start and matched later by StopAll.
 */
#include "engine/core/Coroutine.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

// Counts how many frames have released their locals.
struct Local {
    // Not owned. It points at a counter in the test, which has to outlive the frame holding this
    // object.
    int* destroyed;
    explicit Local(int* counter) : destroyed(counter) {}
    // A copy would raise the counter a second time when it died, so one frame would read as two.
    Local(const Local&) = delete;
    Local& operator=(const Local&) = delete;
    ~Local() { ++*destroyed; }
};

class CoroutineTest : public ::testing::Test {
protected:
    CoroutineTest() {
        // The message arrives as a view, so it is copied into a string that stays valid after the
        // handler returns.
        runner.SetErrorHandler([this](std::string_view message) { errors.emplace_back(message); });
    }

    CoroutineRunner runner;
    std::vector<std::string> errors;
    std::vector<std::string> trace;
    int destroyed = 0;
    // Only the addresses count. Both owners hold 0, so a runner that compared owners by value
    // would mix them up.
    const int ownerA = 0;
    const int ownerB = 0;
};

// Raises *steps total + 1 times. With total 3 it suspends three times and the fourth step runs off
// the end; with total 0 it never suspends at all.
Coroutine CountSteps(int* steps, int total, int* destroyed) {
    Local local(destroyed);
    for (int i = 0; i < total; ++i) {
        ++*steps;
        co_await NextFrame{};
    }
    ++*steps;
}

// Takes name by value because the frame outlives the expression that started it; a reference to
// the temporary string would dangle after the first suspension. The loop has no exit, so the Local
// dies only when somebody destroys the frame.
Coroutine Forever(std::vector<std::string>* trace, std::string name, int* destroyed) {
    Local local(destroyed);
    for (;;) {
        trace->push_back(name);
        co_await NextFrame{};
    }
}

// With total 3, Start gives step 1, two resumes give 2 and 3, and the third leaves the loop, gives
// 4 and ends the routine.
TEST_F(CoroutineTest, FirstStepRunsInsideStartThenOnePerResumeAll) {
    int steps = 0;
    const CoroutineHandle handle = runner.Start(CountSteps(&steps, 3, &destroyed), &ownerA);
    EXPECT_EQ(steps, 1);
    EXPECT_TRUE(runner.IsRunning(handle));
    EXPECT_EQ(runner.Count(), 1u);

    runner.ResumeAll();
    EXPECT_EQ(steps, 2);
    runner.ResumeAll();
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(runner.IsRunning(handle));
    // Suspended is not ended: the locals stay alive between frames.
    EXPECT_EQ(destroyed, 0);

    runner.ResumeAll();  // runs to the end
    EXPECT_EQ(steps, 4);
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_EQ(destroyed, 1);

    // An ended routine has left the runner, so another frame must not touch its freed frame; steps
    // stays at 4.
    runner.ResumeAll();
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(errors.empty());
}

TEST_F(CoroutineTest, RoutineEndingInsideStartReadsAsNotRunning) {
    int steps = 0;
    // The routine is over before Start returns. Its handle is still not empty, which lets a caller
    // tell a routine that has already finished from one that could not be started.
    const CoroutineHandle handle = runner.Start(CountSteps(&steps, 0, &destroyed), &ownerA);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(handle.IsEmpty());
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_EQ(destroyed, 1);
}

TEST_F(CoroutineTest, EmptyRoutinesAndHandles) {
    // Calling the function only creates the frame, and the body waits for Start. That is why the
    // null steps pointer is never followed here.
    Coroutine routine = CountSteps(nullptr, 0, &destroyed);
    Coroutine taken = std::move(routine);
    EXPECT_FALSE(routine);
    EXPECT_TRUE(taken);

    // The move above left routine without a frame. Starting it gives an empty handle and one
    // reported error.
    const CoroutineHandle handle = runner.Start(std::move(routine), &ownerA);
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(handle, CoroutineHandle{});
    ASSERT_EQ(errors.size(), 1u);
    // Asking about or stopping the empty handle just answers false, so callers may keep a default
    // handle and use it without a check.
    EXPECT_FALSE(runner.IsRunning(CoroutineHandle{}));
    EXPECT_FALSE(runner.Stop(CoroutineHandle{}));

    // A routine that never started has constructed no locals, and frees its frame all the same.
    taken = Coroutine{};
    EXPECT_EQ(destroyed, 0);
}

TEST_F(CoroutineTest, HandlesOfEndedRoutinesNeverAliasNewOnes) {
    int steps = 0;
    // With total 1 the routine needs Start and one more frame to finish, so the handle is stale by
    // the time the next routine starts.
    const CoroutineHandle ended = runner.Start(CountSteps(&steps, 1, &destroyed), &ownerA);
    runner.ResumeAll();
    ASSERT_FALSE(runner.IsRunning(ended));

    const CoroutineHandle fresh = runner.Start(CountSteps(&steps, 5, &destroyed), &ownerA);
    EXPECT_NE(fresh, ended);
    EXPECT_FALSE(runner.IsRunning(ended));
    // If a handle were no more than a reusable index, this stale one could match fresh and stop
    // the wrong routine.
    EXPECT_FALSE(runner.Stop(ended));
    EXPECT_TRUE(runner.IsRunning(fresh));

    // Nor do handles of another runner.
    CoroutineRunner other;
    // This is the first routine of its runner, as ended was of the other. Handles numbered per
    // runner alone would collide here.
    const CoroutineHandle foreign = other.Start(CountSteps(&steps, 5, &destroyed), &ownerA);
    EXPECT_FALSE(runner.IsRunning(foreign));
    EXPECT_FALSE(runner.Stop(foreign));
    EXPECT_TRUE(other.IsRunning(foreign));
}

// --- order ------------------------------------------------------------------------------------------

Coroutine StartsAnother(CoroutineRunner* runner, std::vector<std::string>* trace, int* destroyed) {
    trace->push_back("starter");
    co_await NextFrame{};
    trace->push_back("starter starts late");
    // Start runs the first step of the new routine at once, nested in this one, so "late" lands in
    // the trace between the two pushes around this call.
    runner->Start(Forever(trace, "late", destroyed), nullptr);
    trace->push_back("starter goes on");
    co_await NextFrame{};
    for (;;) {
        trace->push_back("starter");
        co_await NextFrame{};
    }
}

TEST_F(CoroutineTest, ResumesInStartOrderAndDefersRoutinesStartedDuringResumeAll) {
    runner.Start(Forever(&trace, "first", &destroyed), &ownerA);
    runner.Start(StartsAnother(&runner, &trace, &destroyed), &ownerA);
    runner.Start(Forever(&trace, "third", &destroyed), &ownerA);
    // Each first step ran inside its own Start, so the trace is filled before any frame has
    // passed.
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "starter", "third"}));

    trace.clear();
    runner.ResumeAll();
    // "late" runs its first step inside Start, nested in the starter, and is not resumed again here.
    EXPECT_EQ(trace,
              (std::vector<std::string>{"first", "starter starts late", "late", "starter goes on", "third"}));

    trace.clear();
    runner.ResumeAll();
    // From its second step on, "late" takes its turn at the end, because it was started last;
    // being started by the second routine does not place it next to that one.
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "starter", "third", "late"}));
    EXPECT_EQ(runner.Count(), 4u);
}

// --- sub-routines -----------------------------------------------------------------------------------

Coroutine Inner(std::vector<std::string>* trace, int* destroyed) {
    // Goes away with the frame, so the counter shows when this level of the chain has been freed.
    Local local(destroyed);
    trace->push_back("inner 1");
    co_await NextFrame{};
    trace->push_back("inner 2");
    co_await NextFrame{};
    trace->push_back("inner end");
}

// Awaiting a routine does not cost a frame: "middle begin" and "inner 1" fall in the same step.
// Nor does its end, as "middle after inner" follows "inner end" at once.
Coroutine Middle(std::vector<std::string>* trace, int* destroyed) {
    Local local(destroyed);
    trace->push_back("middle begin");
    co_await Inner(trace, destroyed);
    trace->push_back("middle after inner");
    co_await NextFrame{};
    trace->push_back("middle end");
}

Coroutine Outer(std::vector<std::string>* trace, int* destroyed) {
    Local local(destroyed);
    trace->push_back("outer begin");
    co_await Middle(trace, destroyed);
    trace->push_back("outer after middle");
    // Creating the routine runs none of its body; "inner 1" comes only with the await below, which
    // takes the routine over by move.
    Coroutine again = Inner(trace, destroyed);
    co_await std::move(again);
    trace->push_back("outer end");
}

TEST_F(CoroutineTest, SubRoutinesNestedTwoDeepResumeInOrder) {
    const CoroutineHandle handle = runner.Start(Outer(&trace, &destroyed), &ownerA);
    // Row 0 is what Start runs, and each later row is one ResumeAll. Row 3 shows how much one
    // frame can hold: Middle ends, Outer goes on and a second Inner begins.
    const std::vector<std::vector<std::string>> frames = {
        {"outer begin", "middle begin", "inner 1"},      {"inner 2"}, {"inner end", "middle after inner"},
        {"middle end", "outer after middle", "inner 1"}, {"inner 2"}, {"inner end", "outer end"},
    };
    for (std::size_t frame = 0; frame < frames.size(); ++frame) {
        if (frame > 0) {
            // The handle names the outermost routine and must read as running while one of its
            // sub-routines is the part that is suspended.
            ASSERT_TRUE(runner.IsRunning(handle)) << "frame " << frame;
            trace.clear();
            runner.ResumeAll();
        }
        EXPECT_EQ(trace, frames[frame]) << "frame " << frame;
    }
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(destroyed, 4);  // outer, middle and both inner routines
    EXPECT_TRUE(errors.empty());
}

Coroutine EndsAtOnce(int* calls) {
    ++*calls;
    // A function is a coroutine only if its body holds a co_ keyword, so this line is needed even
    // though nothing is left to do.
    co_return;
}

Coroutine AwaitsManyQuickOnes(int* calls, int count) {
    for (int i = 0; i < count; ++i) {
        co_await EndsAtOnce(calls);
    }
    // Suspends once after the loop, so the test finds the routine alive rather than already ended.
    co_await NextFrame{};
}

TEST_F(CoroutineTest, ManySubRoutinesEndingAtOnceDoNotGrowTheStack) {
    // Each sub-routine start and end is a transfer between frames; were they nested calls rather than
    // symmetric transfers, this many in one step would overflow the stack.
    constexpr int kCount = 500000;
    int calls = 0;
    const CoroutineHandle handle = runner.Start(AwaitsManyQuickOnes(&calls, kCount), &ownerA);
    // No sub-routine waits for a frame, so all 500000 of them start and end within the single step
    // that Start runs.
    EXPECT_EQ(calls, kCount);
    EXPECT_TRUE(runner.IsRunning(handle));
}

TEST_F(CoroutineTest, StoppingTheOuterRoutineDestroysTheWholeChain) {
    const CoroutineHandle handle = runner.Start(Outer(&trace, &destroyed), &ownerA);
    runner.ResumeAll();  // suspended inside Inner, two levels down
    ASSERT_EQ(destroyed, 0);

    // The sub-routines have no handles of their own and are reached through the outer one. Their
    // three Locals die before Stop returns: those of Outer, Middle and Inner.
    EXPECT_TRUE(runner.Stop(handle));
    EXPECT_EQ(destroyed, 3);
    trace.clear();
    runner.ResumeAll();
    EXPECT_TRUE(trace.empty());
}

// --- stopping ---------------------------------------------------------------------------------------

TEST_F(CoroutineTest, StopFromOutside) {
    const CoroutineHandle handle = runner.Start(Forever(&trace, "a", &destroyed), &ownerA);
    const CoroutineHandle other = runner.Start(Forever(&trace, "b", &destroyed), &ownerA);
    // No routine is executing at this point, so the frame is freed inside Stop itself and
    // destroyed is 1 straight away. A routine that stops itself is freed later.
    EXPECT_TRUE(runner.Stop(handle));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(runner.IsRunning(handle));
    // Stopping twice is harmless; the result tells whether this call was the one that stopped the
    // routine.
    EXPECT_FALSE(runner.Stop(handle));
    EXPECT_EQ(runner.Count(), 1u);

    trace.clear();
    runner.ResumeAll();
    EXPECT_EQ(trace, std::vector<std::string>{"b"});
    EXPECT_TRUE(runner.IsRunning(other));
}

// Gives a routine access to its own handle and carries back what it saw. Both flags start at the
// opposite of the expected value, so the test passes only if the routine really wrote them.
struct SelfStop {
    CoroutineRunner* runner = nullptr;
    CoroutineHandle self;
    bool wasRunningAfterStop = true;
    bool stopResult = false;
    int resumedAfterStop = 0;
};

Coroutine StopsItself(SelfStop* state, std::vector<std::string>* trace, int* destroyed) {
    Local local(destroyed);
    // The first step runs inside Start, before the handle has been returned and stored, so self
    // can be used only from the next frame on.
    co_await NextFrame{};
    // Stop accepts the request and IsRunning turns false at once, although this very routine is
    // still executing.
    state->stopResult = state->runner->Stop(state->self);
    state->wasRunningAfterStop = state->runner->IsRunning(state->self);
    // Still executing: the frame must live on until it hands control back.
    trace->push_back("after self-stop");
    // Entering a sub-routine suspends this frame, so the stop takes effect there.
    co_await Forever(trace, "sub-routine after self-stop", destroyed);
    // Must stay unreached: a stopped routine is not resumed, neither by a frame nor by the end of
    // a sub-routine.
    ++state->resumedAfterStop;
}

TEST_F(CoroutineTest, SelfStopEndsTheRoutineWhenItSuspends) {
    SelfStop state;
    state.runner = &runner;
    state.self = runner.Start(StopsItself(&state, &trace, &destroyed), &ownerA);

    runner.ResumeAll();
    EXPECT_TRUE(state.stopResult);
    EXPECT_FALSE(state.wasRunningAfterStop);
    // The sub-routine's name is missing because its body never began. For the same reason
    // destroyed is 1 and not 2: the second Local was never constructed.
    EXPECT_EQ(trace, std::vector<std::string>{"after self-stop"});
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(runner.IsRunning(state.self));
    EXPECT_EQ(runner.Count(), 0u);

    runner.ResumeAll();
    EXPECT_EQ(state.resumedAfterStop, 0);
}

Coroutine StopsOwnersRoutines(CoroutineRunner* runner, const void* owner, std::vector<std::string>* trace,
                              int* destroyed) {
    Local local(destroyed);
    // Waits a frame so that routines started after this one exist too. During the first step
    // StopAll could reach only the earlier ones.
    co_await NextFrame{};
    // When owner is also the owner of this routine, the stop covers it as well: it finishes the
    // current step and is freed at the next co_await.
    runner->StopAll(owner);
    trace->push_back("stopper goes on");
    co_await NextFrame{};
    trace->push_back("stopper resumed after its own stop");
}

TEST_F(CoroutineTest, StopAllFromInsideStopsEarlierAndLaterRoutinesAndItself) {
    const CoroutineHandle earlier = runner.Start(Forever(&trace, "earlier", &destroyed), &ownerA);
    const CoroutineHandle stopper =
        runner.Start(StopsOwnersRoutines(&runner, &ownerA, &trace, &destroyed), &ownerA);
    const CoroutineHandle later = runner.Start(Forever(&trace, "later", &destroyed), &ownerA);
    const CoroutineHandle survivor = runner.Start(Forever(&trace, "survivor", &destroyed), &ownerB);

    trace.clear();
    runner.ResumeAll();
    // "later" was stopped before its turn and is not resumed; the stopper finishes its step first.
    EXPECT_EQ(trace, (std::vector<std::string>{"earlier", "stopper goes on", "survivor"}));
    // The three Locals of ownerA's routines. "earlier" had already taken its turn in this frame,
    // which is why it still shows in the trace.
    EXPECT_EQ(destroyed, 3);
    for (const CoroutineHandle handle : {earlier, stopper, later}) {
        EXPECT_FALSE(runner.IsRunning(handle));
    }
    EXPECT_TRUE(runner.IsRunning(survivor));

    trace.clear();
    runner.ResumeAll();
    EXPECT_EQ(trace, std::vector<std::string>{"survivor"});
}

// Passed by pointer so that victim can be filled in after the stopper has been started, which
// happens when the stopper comes first.
struct Pair {
    CoroutineRunner* runner = nullptr;
    CoroutineHandle victim;
};

// Holds no Local, so the counter in the test speaks for the victim alone. The endless loop keeps
// this routine in the runner, which leaves a Count of 1.
Coroutine StopsVictim(Pair* pair, std::vector<std::string>* trace) {
    for (;;) {
        // Suspends before the first Stop, since victim may still be an empty handle while Start
        // runs.
        co_await NextFrame{};
        trace->push_back("stopper");
        pair->runner->Stop(pair->victim);
    }
}

TEST_F(CoroutineTest, StoppingAnotherRoutineDuringResumeAll) {
    struct Case {
        const char* name;
        // Sets the order of starting and with it the order of turns within ResumeAll.
        bool victimFirst;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"victim resumed before the stopper ran", true, {"victim", "stopper"}},
        {"victim stopped before its turn", false, {"stopper"}},
    };
    for (const Case& c : cases) {
        CoroutineRunner local;
        int localDestroyed = 0;
        Pair pair{&local, {}};
        if (c.victimFirst) {
            pair.victim = local.Start(Forever(&trace, "victim", &localDestroyed), &ownerA);
            local.Start(StopsVictim(&pair, &trace), &ownerB);
        } else {
            local.Start(StopsVictim(&pair, &trace), &ownerB);
            pair.victim = local.Start(Forever(&trace, "victim", &localDestroyed), &ownerA);
        }
        // Drops the "victim" entry that its first step wrote inside Start, so only the resumed
        // frame is compared.
        trace.clear();
        local.ResumeAll();
        EXPECT_EQ(trace, c.expected) << c.name;
        EXPECT_EQ(localDestroyed, 1) << c.name;
        EXPECT_FALSE(local.IsRunning(pair.victim)) << c.name;
        EXPECT_EQ(local.Count(), 1u) << c.name;
    }
}

Coroutine StartsOneThatStopsItsStarter(CoroutineRunner* runner, CoroutineHandle* self,
                                       std::vector<std::string>* trace, int* destroyed);

Coroutine StopsStarter(CoroutineRunner* runner, CoroutineHandle starter, std::vector<std::string>* trace) {
    // The starter is in the middle of a step, waiting for its own call to Start to return. Its
    // frame therefore has to survive this call and is freed only when the starter suspends.
    runner->Stop(starter);
    trace->push_back("starter stopped");
    co_await NextFrame{};
    trace->push_back("child resumed");
}

Coroutine StartsOneThatStopsItsStarter(CoroutineRunner* runner, CoroutineHandle* self,
                                       std::vector<std::string>* trace, int* destroyed) {
    Local local(destroyed);
    // *self is assigned when the outer Start returns, so it has to be read in a later frame than
    // the first.
    co_await NextFrame{};
    runner->Start(StopsStarter(runner, *self, trace), nullptr);
    trace->push_back("starter goes on");
    co_await NextFrame{};
    trace->push_back("starter resumed after its stop");
}

TEST_F(CoroutineTest, RoutineStartedFromAnotherMayStopItsStarter) {
    CoroutineHandle starter;
    // Hands over the address of the very variable being assigned. The routine reads it one frame
    // later, when the assignment is done.
    starter = runner.Start(StartsOneThatStopsItsStarter(&runner, &starter, &trace, &destroyed), &ownerA);
    runner.ResumeAll();
    EXPECT_EQ(trace, (std::vector<std::string>{"starter stopped", "starter goes on"}));
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(runner.IsRunning(starter));

    trace.clear();
    runner.ResumeAll();
    // The child does not depend on its starter and goes on after the starter's frame is gone.
    EXPECT_EQ(trace, std::vector<std::string>{"child resumed"});
}

TEST_F(CoroutineTest, StopAllStopsOnlyThatOwner) {
    const CoroutineHandle a1 = runner.Start(Forever(&trace, "a1", &destroyed), &ownerA);
    const CoroutineHandle b1 = runner.Start(Forever(&trace, "b1", &destroyed), &ownerB);
    const CoroutineHandle a2 = runner.Start(Forever(&trace, "a2", &destroyed), &ownerA);
    // The two routines of ownerA stand on either side of b1, so the stop has to take out separate
    // entries and leave the one between them.
    runner.StopAll(&ownerA);
    EXPECT_EQ(destroyed, 2);
    EXPECT_FALSE(runner.IsRunning(a1));
    EXPECT_FALSE(runner.IsRunning(a2));
    EXPECT_TRUE(runner.IsRunning(b1));

    trace.clear();
    runner.ResumeAll();
    EXPECT_EQ(trace, std::vector<std::string>{"b1"});

    // Clear pays no heed to owners; b1, the last one left, brings the counter from 2 to 3.
    runner.Clear();
    EXPECT_EQ(runner.Count(), 0u);
    EXPECT_EQ(destroyed, 3);
}

// --- failures ---------------------------------------------------------------------------------------

Coroutine ThrowsAfter(int steps, int* destroyed) {
    // The throw unwinds the body, so this is released just as at a normal end.
    Local local(destroyed);
    for (int i = 0; i < steps; ++i) {
        co_await NextFrame{};
    }
    throw std::runtime_error("boom");
}

Coroutine ThrowsSomethingOdd() {
    // An int has no what(), so the report has to fall back on a fixed text.
    throw 42;
    // Never reached, but it makes the function a coroutine, so the throw happens when the routine
    // is run and not when it is created.
    co_return;
}

TEST_F(CoroutineTest, ExceptionsEndTheRoutineAndAreReported) {
    CoroutineHandle handle;
    // The throw happens in the first step, inside Start. It goes to the error handler and does not
    // reach the code that called Start.
    EXPECT_NO_THROW(handle = runner.Start(ThrowsAfter(0, &destroyed), &ownerA));
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(destroyed, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "routine ended by an exception: boom");

    // With 2 steps it suspends in Start and again in the first ResumeAll, then throws in the
    // second.
    handle = runner.Start(ThrowsAfter(2, &destroyed), &ownerA);
    // Its turn comes after the thrower's, so it would suffer if the exception broke off the round.
    runner.Start(Forever(&trace, "bystander", &destroyed), &ownerA);
    EXPECT_NO_THROW(runner.ResumeAll());
    EXPECT_TRUE(runner.IsRunning(handle));
    EXPECT_NO_THROW(runner.ResumeAll());
    EXPECT_FALSE(runner.IsRunning(handle));
    EXPECT_EQ(destroyed, 2);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(runner.Count(), 1u);  // the bystander lives on

    runner.Start(ThrowsSomethingOdd(), &ownerA);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[2], "routine ended by an exception: unknown exception");
}

// Catches nothing, so the exception comes out of its co_await, releases its Local and moves on to
// whoever awaits this routine.
Coroutine MiddleThatThrows(int* destroyed) {
    Local local(destroyed);
    co_await ThrowsAfter(1, destroyed);
}

Coroutine CatchesFromSubRoutine(std::vector<std::string>* trace, int* destroyed) {
    // The try block stays in force across a suspension: the exception arrives one frame after the
    // await began.
    try {
        co_await MiddleThatThrows(destroyed);
    } catch (const std::runtime_error& e) {
        trace->push_back(std::string("caught ") + e.what());
    }
    co_await NextFrame{};
    trace->push_back("caller goes on");
}

Coroutine LetsSubRoutineThrow(int* destroyed) {
    Local local(destroyed);
    co_await MiddleThatThrows(destroyed);
}

TEST_F(CoroutineTest, ExceptionsTravelUpFromSubRoutines) {
    const CoroutineHandle catcher = runner.Start(CatchesFromSubRoutine(&trace, &destroyed), &ownerA);
    runner.ResumeAll();
    EXPECT_EQ(trace, std::vector<std::string>{"caught boom"});
    // The Locals of ThrowsAfter and MiddleThatThrows; the catching routine has none.
    EXPECT_EQ(destroyed, 2);
    runner.ResumeAll();
    EXPECT_EQ(trace, (std::vector<std::string>{"caught boom", "caller goes on"}));
    EXPECT_FALSE(runner.IsRunning(catcher));
    // An exception caught by an awaiting routine is handled there and never counts as an error of
    // the runner.
    EXPECT_TRUE(errors.empty());

    destroyed = 0;
    const CoroutineHandle uncaught = runner.Start(LetsSubRoutineThrow(&destroyed), &ownerA);
    runner.ResumeAll();
    EXPECT_FALSE(runner.IsRunning(uncaught));
    EXPECT_EQ(destroyed, 3);
    // One report for the whole chain of three, not one for each level it passes through.
    EXPECT_EQ(errors, std::vector<std::string>{"routine ended by an exception: boom"});
}

Coroutine ResumesTheRunner(CoroutineRunner* runner, std::vector<std::string>* trace) {
    co_await NextFrame{};
    // Made while the runner is stepping this same routine. Carrying it out would mean resuming a
    // coroutine that is not suspended, which is undefined behaviour.
    runner->ResumeAll();
    trace->push_back("went on");
}

TEST_F(CoroutineTest, ResumeAllFromInsideARoutineIsRefused) {
    const CoroutineHandle handle = runner.Start(ResumesTheRunner(&runner, &trace), &ownerA);
    runner.ResumeAll();
    EXPECT_EQ(trace, std::vector<std::string>{"went on"});
    EXPECT_EQ(errors, std::vector<std::string>{"ResumeAll was called from inside a routine; ignored"});
    EXPECT_FALSE(runner.IsRunning(handle));
}

TEST_F(CoroutineTest, DestroyingTheRunnerFreesLiveRoutines) {
    {
        // Lives in an inner block so that its destructor runs before the count is checked.
        CoroutineRunner local;
        local.Start(Forever(&trace, "a", &destroyed), &ownerA);
        local.Start(Outer(&trace, &destroyed), &ownerB);
        // Takes Outer to its second step, suspended inside Inner, so a chain of three frames is
        // alive when the runner goes.
        local.ResumeAll();
        ASSERT_EQ(destroyed, 0);
    }
    EXPECT_EQ(destroyed, 4);  // Forever, and Outer with Middle and Inner
}

}  // namespace
}  // namespace engine
