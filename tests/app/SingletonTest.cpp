#include "foundation/Singleton.h"
#include "foundation/SingletonComponent.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace forcerun {
namespace test {

// Three otherwise identical types, because each has its own instance: one marked to survive, one
// that goes with its scene, and one that the tests expect to be missing.
class TestKeeper : public SingletonComponent<TestKeeper> {};
class TestLocal : public SingletonComponent<TestLocal> {};
class TestAbsent : public SingletonComponent<TestAbsent> {};

}  // namespace test
}  // namespace forcerun

ENGINE_REGISTER_COMPONENT_AS(forcerun::test::TestKeeper, "TestKeeper")
ENGINE_REGISTER_COMPONENT_AS(forcerun::test::TestLocal, "TestLocal")
ENGINE_REGISTER_COMPONENT_AS(forcerun::test::TestAbsent, "TestAbsent")

namespace forcerun::test {
namespace {

using engine::LogLevel;
using ::testing::Contains;
using ::testing::ElementsAre;

engine::AppSettings Settings() {
    engine::AppSettings settings;
    settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
    return settings;
}

struct Counter {
    // The initialiser runs on construction and raises the shared count, so `Made` tells how many
    // instances were built this way.
    int m_Made = ++Made;
    static inline int Made = 0;
};

TEST(SingletonTest, OneInstanceMadeOnFirstUse) {
    Singleton<Counter>::ResetInstanceForTesting();
    // Read after the reset, so the check below covers just the two Instance() calls: neither may
    // add a further construction.
    const int made = Counter::Made;
    Counter& a = Singleton<Counter>::Instance();
    EXPECT_EQ(&a, &Singleton<Counter>::Instance());
    EXPECT_EQ(Counter::Made, made);
}

TEST(SingletonComponentTest, TheFirstStaysAndALaterDuplicateIsDestroyed) {
    engine::LogCapture log;
    engine::Application app(Settings());
    ASSERT_TRUE(app.Start());
    EXPECT_THAT(log.Texts(LogLevel::Info), Contains("dest Keeper B"));
    auto* scene = &app.GetWorld().ActiveScene();
    // The duplicate was already reported during Start, but its object can still be found: removal
    // waits for the end of the frame, which comes with Step below.
    ASSERT_NE(scene->Find("Keeper B"), nullptr);
    engine::SceneObject* keeperA = app.GetWorld().PersistentScene().Find("Keeper A");
    ASSERT_NE(keeperA, nullptr) << "marked to survive, it moved to the persistent scene";
    TestKeeper* first = keeperA->GetComponent<TestKeeper>();
    EXPECT_EQ(TestKeeper::Instance(), first);
    app.Step();
    EXPECT_EQ(scene->Find("Keeper B"), nullptr) << "removed at the end of the frame";
    EXPECT_EQ(TestKeeper::Instance(), first);
}

TEST(SingletonComponentTest, AMissingComponentWarnsOnceWhileItStaysMissingAndCountsTheRestAtTheEnd) {
    engine::LogCapture log;
    {
        engine::Application app(Settings());
        ASSERT_TRUE(app.Start());
        for (int frame = 0; frame < 300; ++frame)
            EXPECT_EQ(TestAbsent::Instance(), nullptr);
        EXPECT_EQ(log.Count(LogLevel::Warning, "Instance Access Failed"), 1u) << "not once a read";
    }
    EXPECT_EQ(log.Count(LogLevel::Warning, "Instance Access Failed (299 more times)"), 1u)
        << "the count, as the application ends";
}

TEST(SingletonComponentTest, OnlyObjectsMarkedInTheirDataSurviveASceneSwitch) {
    engine::Application app(Settings());
    ASSERT_TRUE(app.Start());
    TestKeeper* keeper = TestKeeper::Instance();
    ASSERT_NE(TestLocal::Instance(), nullptr);
    // This asks for the switch, and the step that follows carries it out, so the active scene is
    // checked after the step.
    engine::LoadScene("Empty");
    app.Step();
    ASSERT_EQ(app.GetWorld().ActiveScene().Name(), "Empty");
    // Compares with the pointer taken before the switch: it must be the same object, not a new one
    // from the next scene.
    EXPECT_EQ(TestKeeper::Instance(), keeper) << "m_IsDontDestory kept it";
    engine::LogCapture log;
    EXPECT_EQ(TestLocal::Instance(), nullptr) << "a destroyed instance counts as absent";
    EXPECT_THAT(log.Texts(LogLevel::Warning), ElementsAre("Instance Access Failed"));
}

}  // namespace
}  // namespace forcerun::test
