/*
 * Checks a multicast event whose handlers are either an object with a member function or a
 * callable known by a token. Tests add listeners, raise the event and compare the shared journal,
 * which records who ran, in which order and with what argument. One rule is tried from several
 * sides: a raise works on the handlers present when it began, so adding, removing, clearing or
 * even destroying the event from a handler takes effect only afterwards.
 */
#include "engine/core/Event.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace engine {
namespace {

// Each listener writes its name into a shared journal, so tests read who ran and in what order.
struct Listener {
    std::string name;
    std::vector<std::string>* journal = nullptr;

    void OnHit(int amount) { journal->push_back(name + ":" + std::to_string(amount)); }
    void OnHitConst(int amount) const { journal->push_back(name + " const:" + std::to_string(amount)); }
};

// An aggregate with a base class, so it is initialised with nested braces: the inner pair fills
// Listener.
struct DerivedListener : Listener {};

class EventTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;
    Listener a{"a", &journal};
    Listener b{"b", &journal};
    Event<int> hit;
};

TEST_F(EventTest, EmptyEventDoesNothing) {
    hit.Invoke(1);
    hit(2);
    EXPECT_TRUE(hit.Empty());
    EXPECT_EQ(hit.HandlerCount(), 0u);
    // Removing what was never added, or an empty token, answers false.
    EXPECT_FALSE(hit.Remove(&a, &Listener::OnHit));
    EXPECT_FALSE(hit.Remove(EventToken{}));
}

TEST_F(EventTest, HandlersRunInOrderOfAdding) {
    hit.Add(&b, &Listener::OnHit);
    const EventToken token = hit.Add([&](int amount) { journal.push_back("fn:" + std::to_string(amount)); });
    hit.Add(&a, &Listener::OnHitConst);
    // A const object can be added only with a const method. The method belongs to the base class,
    // so the derived pointer is converted on the way in.
    const DerivedListener derived{{"d", &journal}};
    hit.Add(&derived, &Listener::OnHitConst);

    hit(7);
    EXPECT_EQ(journal, (std::vector<std::string>{"b:7", "fn:7", "a const:7", "d const:7"}));
    EXPECT_EQ(hit.HandlerCount(), 4u);
    EXPECT_TRUE(token.IsValid());
}

TEST_F(EventTest, RemovalIsByIdentity) {
    hit.Add(&a, &Listener::OnHit);
    hit.Add(&b, &Listener::OnHit);
    hit.Add(&a, &Listener::OnHitConst);
    const EventToken token = hit.Add([&](int) { journal.push_back("fn"); });

    // Same method, other object; same object, other method: neither removes a's OnHit.
    EXPECT_TRUE(hit.Remove(&b, &Listener::OnHit));
    EXPECT_TRUE(hit.Remove(&a, &Listener::OnHitConst));
    EXPECT_FALSE(hit.Remove(&b, &Listener::OnHit));
    EXPECT_TRUE(hit.Remove(token));
    EXPECT_FALSE(hit.Remove(token));

    hit(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1"}));
}

// Which copy goes shows in the order. Of a, b, a the trailing one is dropped, leaving a:2, b:2;
// dropping the first would give b:2, a:2.
TEST_F(EventTest, DuplicatesRunTwiceAndRemoveTakesTheLastAdded) {
    hit.Add(&a, &Listener::OnHit);
    hit.Add(&b, &Listener::OnHit);
    hit.Add(&a, &Listener::OnHit);
    hit(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1", "b:1", "a:1"}));

    journal.clear();
    EXPECT_TRUE(hit.Remove(&a, &Listener::OnHit));
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST_F(EventTest, DerivedObjectWithBaseMethodIsTheSameHandler) {
    DerivedListener derived{{"d", &journal}};
    hit.Add(&derived, &Listener::OnHit);
    // Added through a derived pointer and removed through a base one, so identity must be compared
    // after the conversion to the method's class.
    Listener* asBase = &derived;
    EXPECT_TRUE(hit.Remove(asBase, &Listener::OnHit));
    EXPECT_TRUE(hit.Empty());
}

TEST_F(EventTest, NullAndEmptyHandlersAreIgnored) {
    Listener* none = nullptr;
    hit.Add(none, &Listener::OnHit);
    // The cast gives the null a member function type, which a bare nullptr lacks.
    hit.Add(&a, static_cast<void (Listener::*)(int)>(nullptr));
    const EventToken token = hit.Add(std::function<void(int)>());
    EXPECT_FALSE(token.IsValid());
    EXPECT_TRUE(hit.Empty());
    hit(1);
    EXPECT_TRUE(journal.empty());
}

TEST_F(EventTest, TokensOfOneEventDoNotRemoveAnothersHandlers) {
    Event<int> other;
    // Each is the first handler of its event, so tokens numbered per event alone would be equal
    // and the wrong handler would go.
    const EventToken mine = hit.Add([](int) {});
    const EventToken theirs = other.Add([](int) {});
    EXPECT_NE(mine, theirs);
    EXPECT_FALSE(hit.Remove(theirs));
    EXPECT_EQ(hit.HandlerCount(), 1u);
    EXPECT_EQ(other.HandlerCount(), 1u);
}

TEST_F(EventTest, HandlerMayRemoveItselfWhileRaised) {
    // Declared before Add so that the lambda can capture it by reference; the token is filled in
    // only once Add has returned.
    EventToken self;
    self = hit.Add([&](int amount) {
        journal.push_back("once:" + std::to_string(amount));
        // The lambda is still executing here, so its captures must survive being taken off the
        // list.
        hit.Remove(self);
    });
    hit.Add(&a, &Listener::OnHit);

    hit(1);
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"once:1", "a:1", "a:2"}));
}

TEST_F(EventTest, HandlersRemovedDuringARaiseStillRunInThatRaise) {
    // Removing an earlier and a later handler mid-raise must not shift or drop anyone.
    const EventToken first =
        hit.Add([&](int amount) { journal.push_back("first:" + std::to_string(amount)); });
    hit.Add([&](int) {
        hit.Remove(first);
        hit.Remove(&b, &Listener::OnHit);
    });
    hit.Add(&a, &Listener::OnHit);
    hit.Add(&b, &Listener::OnHit);

    hit(1);
    EXPECT_EQ(journal, (std::vector<std::string>{"first:1", "a:1", "b:1"}));
    journal.clear();
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2"}));
    // The remover and a are left. In the second raise both of its removals find nothing and change
    // nothing.
    EXPECT_EQ(hit.HandlerCount(), 2u);
}

TEST_F(EventTest, HandlersAddedDuringARaiseWaitForTheNext) {
    // Keeps the second raise from adding a again.
    bool added = false;
    hit.Add([&](int) {
        if (!added) {
            added = true;
            hit.Add(&a, &Listener::OnHit);
        }
    });

    hit(1);
    EXPECT_TRUE(journal.empty());
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2"}));
}

TEST_F(EventTest, ClearDuringARaiseFinishesTheRaise) {
    hit.Add([&](int) { hit.Clear(); });
    hit.Add(&a, &Listener::OnHit);

    hit(1);
    EXPECT_TRUE(hit.Empty());
    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:1"}));
}

TEST_F(EventTest, NestedRaisesEachUseTheirOwnSnapshot) {
    hit.Add([&](int amount) {
        if (amount > 0) {
            // Goes down through 2, 1 and 0 before a runs at any level, so the journal fills from
            // the innermost raise outwards.
            hit(amount - 1);
        }
    });
    hit.Add(&a, &Listener::OnHit);

    hit(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:0", "a:1", "a:2"}));
}

TEST_F(EventTest, HandlerMayDestroyTheEventWhileRaised) {
    auto owned = std::make_unique<Event<int>>();
    owned->Add([&](int) { owned.reset(); });
    owned->Add(&a, &Listener::OnHit);

    // Raising through a plain reference leaves owned free to become null halfway. The second
    // handler still runs, from what the raise itself holds on to.
    Event<int>& event = *owned;
    event(3);
    EXPECT_EQ(owned, nullptr);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:3"}));
}

TEST_F(EventTest, CopiesAreIndependentOnceChanged) {
    hit.Add(&a, &Listener::OnHit);
    Event<int> copy = hit;
    // The copy starts with a's handler. From here on each event changes alone: this one gains b
    // while hit loses a.
    copy.Add(&b, &Listener::OnHit);
    EXPECT_TRUE(hit.Remove(&a, &Listener::OnHit));

    hit(1);
    copy(2);
    EXPECT_EQ(journal, (std::vector<std::string>{"a:2", "b:2"}));
}

TEST(EventArgumentsTest, EachHandlerSeesTheArgumentsUntouched) {
    // A by-value string must reach every handler whole: not moved out, nor changed by another.
    Event<std::string, const std::string&> said;
    std::vector<std::string> heard;
    for (int i = 0; i < 2; ++i) {
        said.Add([&](std::string text, const std::string& who) {
            // Alters this handler's own copy. If both shared one string, the second would hear two
            // exclamation marks; if the first had been given it by move, the second would hear an
            // empty text.
            text += "!";
            heard.push_back(who + ":" + text);
        });
    }
    const std::string who = "ねこ";
    said("にゃー", who);
    EXPECT_EQ(heard, (std::vector<std::string>{"ねこ:にゃー!", "ねこ:にゃー!"}));

    Event<> ping;
    int pings = 0;
    ping.Add([&] { ++pings; });
    ping();
    EXPECT_EQ(pings, 1);
}

}  // namespace
}  // namespace engine
