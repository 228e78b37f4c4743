// The shipped character models as designer data the player relies on: a model for every force
// type and reachable level, each animating through every state the game asks for, growing with
// the level; and the sheet scene that draws them all.

#include "ModelTestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerModelChanger.h"
#include "game/player/PlayerModelGroup.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace forcerun::test::models {
namespace {

using engine::Animator;
using engine::LogLevel;
using ForceType = GameDefine::ForceType;
using State = PlayerAnimator::State;

// The number of force types, used both as the expected number of groups and as the loop limit. The
// loops cast 0 to 6 to ForceType, so the enum's values must run without gaps from zero.
constexpr int kForceTypes = 7;

/// The highest level the shipped experience table lets the character reach: the experience stops
/// one short of the last row's requirement, so the last row's level is never reached.
int ReachableLevels() {
    std::ifstream in(engine::Application::DefaultAssetsRoot() / "DataTable" / "ExpTable.json");
    const auto table = nlohmann::json::parse(in);
    // One row is taken off for the level that is never reached: a table of six rows gives five
    // levels.
    return static_cast<int>(table.at("Elements").size()) - 1;
}

// Each test gets a fresh instance of the shipped model template. A failed assertion in the set-up
// keeps the test body from running, so the bodies use the changer without checking it.
class ShippedModels : public ModelWorld {
protected:
    void SetUp() override {
        const auto tmpl = engine::Resources::LoadTemplate("PlayerModels");
        ASSERT_TRUE(tmpl);
        m_Changer = engine::Instantiate(*tmpl)->GetComponent<PlayerModelChanger>();
        ASSERT_NE(m_Changer, nullptr);
        // The group accessor below indexes without a check of its own, so the number of groups has
        // to be right before a test uses it.
        ASSERT_EQ(m_Changer->ModelGroups().size(), static_cast<std::size_t>(kForceTypes));
    }
    PlayerModelGroup& Group(int type) const {
        return *m_Changer->ModelGroups()[static_cast<std::size_t>(type)];
    }
    // Levels count from 1 but the list counts from 0: level 1 is entry 0 and level 5 is entry 4.
    const PlayerModel& Model(int type, int level) const {
        return *Group(type).Models()[static_cast<std::size_t>(level - 1)];
    }

    PlayerModelChanger* m_Changer = nullptr;
};

TEST_F(ShippedModels, EveryForceTypeHasOneModelPerReachableLevelInLevelOrder) {
    const int levels = ReachableLevels();
    ASSERT_EQ(levels, 5) << "the table changed: rerun tools/make_player_models.py with LEVELS";
    for (int type = 0; type < kForceTypes; ++type) {
        const std::string name(engine::EnumToName(static_cast<ForceType>(type)));
        SCOPED_TRACE(name);
        // Groups are picked by the numeric value of the force type, so a group in the wrong place
        // would show another force's model.
        EXPECT_EQ(Group(type).GetSceneObject().Name(), name) << "groups sit in ForceType order";
        // The count is asserted because the inner loop reads the models by index up to the last
        // level.
        ASSERT_EQ(Group(type).Models().size(), static_cast<std::size_t>(levels));
        for (int level = 1; level <= levels; ++level) {
            const PlayerModel& model = Model(type, level);
            EXPECT_EQ(model.GetSceneObject().Name(), name + std::to_string(level));
            EXPECT_FALSE(model.Renderers().empty());
            ASSERT_NE(model.Animatable(), nullptr);
            ASSERT_NE(model.Animatable()->Animator(), nullptr);
        }
    }
}

TEST_F(ShippedModels, ChangeShowsExactlyTheModelOfEachForceTypeAndLevel) {
    std::vector<engine::Renderer*> all =
        m_Changer->GetSceneObject().GetComponentsInChildren<engine::Renderer>(true);
    for (int type = 0; type < kForceTypes; ++type) {
        for (int level = 1; level <= ReachableLevels(); ++level) {
            // The changer takes the level counted from 0, while the accessor below counts from 1.
            // Passing 2 here must show the model of level 3.
            m_Changer->Change(static_cast<ForceType>(type), level - 1);
            const auto& mine = Model(type, level).Renderers();
            std::size_t shown = 0;
            for (engine::Renderer* r : all) {
                // A renderer belongs to the expected model if its pointer is in that model's list.
                // Every other renderer must be off, whichever model was shown before.
                const bool own =
                    std::any_of(mine.begin(), mine.end(), [r](const auto& m) { return m.Get() == r; });
                EXPECT_EQ(r->IsEnabled(), own) << r->GetSceneObject().Path();
                shown += r->IsEnabled() ? 1 : 0;
            }
            // The count catches what the loop cannot: a renderer listed by the model but not found
            // under the changer would never have been compared.
            EXPECT_EQ(shown, mine.size()) << "type " << type << " level " << level;
        }
    }
}

TEST_F(ShippedModels, EveryModelPlaysEveryStateOnItsOwnNodesAndRunsAgainAfterARebellion) {
    engine::LogCapture log;
    const std::vector<PlayerAnimator*> animators = m_Changer->Animatables();
    ASSERT_EQ(animators.size(), static_cast<std::size_t>(kForceTypes * ReachableLevels()));
    for (PlayerAnimator* animator : animators) {
        // State numbers double as indices into the hash table, so each state the game can ask for
        // is looked up in every model's animator.
        for (std::size_t s = 0; s < PlayerAnimator::STATE_COUNT; ++s)
            EXPECT_TRUE(animator->Animator()->HasState(PlayerAnimator::STATE_HASH[s]))
                << animator->GetSceneObject().Name() << " " << engine::EnumToName(static_cast<State>(s));
    }
    // The character restarts Rebellion on every model change and never asks for Run again.
    m_Changer->Change(ForceType::Fairy, 2);
    // Only one model is on show after this, yet all animators are driven below, so the hidden
    // models have to follow as well.
    for (PlayerAnimator* animator : animators) {
        animator->SetFloat(PlayerAnimator::FloatParam::Speed, 0.7f);
        animator->SetForceState(State::Rebellion, 0.1f);
    }
    // 60 steps are one second. Nobody asks for Run here, so ending up in it shows that the
    // animator leaves Rebellion by itself.
    App().Step(60);  // the 0.8 s clip and the fade out of it
    for (PlayerAnimator* animator : animators)
        EXPECT_EQ(animator->Animator()->CurrentStateHash(), Animator::StringToHash("Run"))
            << animator->GetSceneObject().Name();

    // The rest of the states, as the goal fight asks for them: each clip finds its nodes.
    for (State state : {State::Kick, State::Win, State::Fall, State::Idle}) {
        for (PlayerAnimator* animator : animators)
            animator->SetState(state, 0.1f);
        // Half a second per state is well past the 0.1 s fade, so the clip itself is played and
        // any complaint about it reaches the log checked below.
        App().Step(30);
    }
    EXPECT_THAT(log.Texts(LogLevel::Warning), ::testing::IsEmpty());
    EXPECT_THAT(log.Texts(LogLevel::Error), ::testing::IsEmpty());
}

TEST_F(ShippedModels, AHigherLevelIsTallerAndMadeOfMoreParts) {
    // The bounds are measured in the world, so the models need one step to take up their pose
    // before they are compared.
    App().Step();  // posed in Idle
    for (int type = 0; type < kForceTypes; ++type) {
        SCOPED_TRACE(engine::EnumToName(static_cast<ForceType>(type)));
        // The heights and part counts start again at zero for each force, so level 1 only has to
        // be larger than nothing.
        float prevHeight = 0.0f;
        std::size_t prevParts = 0;
        for (int level = 1; level <= ReachableLevels(); ++level) {
            const PlayerModel& model = Model(type, level);
            // The extremes start far beyond any real value and the wrong way round, so the first
            // renderer's bounds replace both.
            float top = -1e9f, bottom = 1e9f;
            for (const auto& r : model.Renderers()) {
                const engine::Bounds b = r->WorldBounds();
                top = std::max(top, b.Max().y);
                bottom = std::min(bottom, b.Min().y);
            }
            const float height = top - bottom;
            // Each level must be more than 8 percent taller than the one before: after a height of
            // 1.0 the next has to exceed 1.08.
            EXPECT_GT(height, prevHeight * 1.08f) << "level " << level << " stands clearly taller";
            EXPECT_GT(model.Renderers().size(), prevParts) << "level " << level << " has more to it";
            EXPECT_NEAR(bottom, 0.0f, 0.05f) << "level " << level << " stands on the ground";
            prevHeight = height;
            prevParts = model.Renderers().size();
        }
    }
}

TEST(ModelSheetScene, LoadsEveryModelAndRunsWithoutComplaint) {
    // The capture begins before the application exists, so complaints made while the scene is
    // loading count too.
    engine::LogCapture log;
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = engine::Application::DefaultAssetsRoot();
    settings.initialScene = "ModelSheet";
    engine::Application app(settings);
    ASSERT_TRUE(app.Start());
    app.Step(3);
    const engine::Scene& scene = app.GetWorld().ActiveScene();
    std::size_t models = 0;
    // The models are gathered below every root object, so the total does not depend on how the
    // sheet groups them. It must come to 7 * 5 = 35.
    for (std::size_t i = 0; i < scene.RootCount(); ++i)
        models += scene.Root(i).GetComponentsInChildren<PlayerModel>().size();
    EXPECT_EQ(models, static_cast<std::size_t>(kForceTypes * ReachableLevels()));
    EXPECT_THAT(log.Texts(LogLevel::Warning), ::testing::IsEmpty());
    EXPECT_THAT(log.Texts(LogLevel::Error), ::testing::IsEmpty());
}

}  // namespace
}  // namespace forcerun::test::models
