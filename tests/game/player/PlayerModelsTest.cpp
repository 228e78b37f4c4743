// The model components on figures built in code: what reaches the animators, and which renderers
// show after a change.

#include "ModelTestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "game/player/PlayerAnimator.h"
#include "game/player/PlayerModel.h"
#include "game/player/PlayerModelChanger.h"
#include "game/player/PlayerModelGroup.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace forcerun::test::models {
namespace {

using engine::Animator;
using engine::LogLevel;
using ForceType = GameDefine::ForceType;
using State = PlayerAnimator::State;
using FloatParam = PlayerAnimator::FloatParam;

// Names are hashed here once so the tests can compare them with NextStateHash and read parameters
// through GetFloat. The strings have to match the controller's own names letter for letter.
const std::int32_t kRun = Animator::StringToHash("Run");
const std::int32_t kKick = Animator::StringToHash("Kick");
const std::int32_t kSpeed = Animator::StringToHash("Speed");

/// Shown, hidden, or (a fault) some renderers of each.
std::string Visibility(const PlayerModel& model) {
    // Counts the enabled renderers, so a change that reaches just some of a model's parts is told
    // apart from a clean switch.
    std::size_t enabled = 0;
    for (const auto& r : model.Renderers())
        enabled += r->IsEnabled() ? 1 : 0;
    // Tested before the comparison with the size: a model without renderers has 0 of 0 enabled and
    // would otherwise read as "shown".
    if (enabled == 0)
        return "hidden";
    return enabled == model.Renderers().size() ? "shown" : "partly shown";
}

class PlayerAnimatorTest : public ModelWorld {
protected:
    // Builds another model on each call, so a test calls it once and keeps the reference; a second
    // call would give an animator with its own state and cache.
    PlayerAnimator& Fresh() { return *BuildModel("Model").Animatable(); }
};

TEST_F(PlayerAnimatorTest, SetStateDropsRepeatsWhileSetForceStateStartsTheStateOver) {
    PlayerAnimator& player = Fresh();
    Animator& animator = *player.Animator();

    // Idle equals the state a new PlayerAnimator already remembers, so this request counts as a
    // repeat although nothing was requested before.
    player.SetState(State::Idle, 0.1f);
    EXPECT_FALSE(animator.IsInTransition()) << "a fresh animator is in Idle already: nothing is sent";

    player.SetState(State::Run, 0.1f);
    ASSERT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateHash(), kRun);
    // Half of the 0.1 s fade: 0.05 / 0.1 gives progress 0.5. A duration taken as a fraction of the
    // clip would give another number.
    animator.Advance(0.05f);
    EXPECT_NEAR(animator.TransitionProgress(), 0.5f, 1e-4f) << "the duration is seconds";

    // Were this repeat passed on, the fade would restart and the progress would drop from 0.5 to
    // 0.
    player.SetState(State::Run, 0.1f);
    EXPECT_NEAR(animator.TransitionProgress(), 0.5f, 1e-4f) << "the repeat reaches nothing: one cross-fade";

    player.SetForceState(State::Run, 0.1f);
    EXPECT_EQ(animator.TransitionProgress(), 0.0f) << "forced, the fade starts over";
    // Moves the fade off zero again; without this step the second forced request could do nothing
    // and the check for 0 would still pass.
    animator.Advance(0.05f);
    player.SetForceState(State::Run, 0.1f);
    EXPECT_EQ(animator.TransitionProgress(), 0.0f) << "and again: two cross-fades";
    EXPECT_EQ(animator.NextNormalizedTime(), 0.0f) << "from the state's beginning";

    animator.SetEnabled(false);
    // Kick differs from the remembered Run, so the request gets past the repeat check and reaches
    // the disabled animator.
    player.SetState(State::Kick, 0.5f);
    EXPECT_TRUE(animator.IsEnabled()) << "a request wakes a disabled animator";
    EXPECT_EQ(animator.NextStateHash(), kKick);
    animator.Advance(0.25f);
    EXPECT_NEAR(animator.TransitionProgress(), 0.5f, 1e-4f);
    // PrevState is the state requested last, not the one before it: after Run and then Kick it
    // gives Kick.
    EXPECT_EQ(player.PrevState(), State::Kick);
}

TEST_F(PlayerAnimatorTest, SetFloatWritesOnlyValuesThatDifferFromTheLastOneSent) {
    PlayerAnimator& player = Fresh();
    Animator& animator = *player.Animator();
    // The controller's 1 and the cache's 0 differ at the start. That gap is what makes the dropped
    // write below visible.
    ASSERT_EQ(animator.GetFloat(kSpeed), 1.0f) << "the controller starts Speed at 1";

    player.SetFloat(FloatParam::Speed, 0.0f);
    EXPECT_EQ(animator.GetFloat(kSpeed), 1.0f) << "0 is what a fresh cache holds: nothing is sent";

    player.SetFloat(FloatParam::Speed, 0.8f);
    EXPECT_EQ(animator.GetFloat(kSpeed), 0.8f);
    animator.SetFloat(kSpeed, 0.3f);  // behind the cache's back, to see whether the repeat writes
    // The cache still holds 0.8 although the animator now has 0.3, so the request is dropped. A
    // write that got through would put 0.8 back.
    player.SetFloat(FloatParam::Speed, 0.8f);
    EXPECT_EQ(animator.GetFloat(kSpeed), 0.3f) << "one write for two equal requests";
    player.SetFloat(FloatParam::Speed, 0.5f);
    EXPECT_EQ(animator.GetFloat(kSpeed), 0.5f);
}

TEST_F(PlayerAnimatorTest, ValuesOutsideTheTablesAndAMissingAnimatorAreReportedAndChangeNothing) {
    engine::LogCapture log;
    PlayerAnimator& player = Fresh();
    // The three calls try a value well past the table, the first one past it (Max is 6) and one
    // below zero, so both ends of the range check are covered.
    player.SetState(static_cast<State>(9), 0.1f);
    player.SetForceState(State::Max, 0.1f);
    player.SetFloat(static_cast<FloatParam>(-1), 1.0f);
    // A rejected number must not be remembered either, or a later valid request would be compared
    // with a state that was never started.
    EXPECT_EQ(player.PrevState(), State::Idle);
    EXPECT_FALSE(player.Animator()->IsInTransition());

    // This object has neither an animator nor children, so the component's search finds nothing.
    engine::SceneObject* bare = engine::SceneObject::Create("Bare");
    auto* lonely = bare->AddComponent<PlayerAnimator>();
    lonely->SetState(State::Run, 0.1f);
    lonely->SetForceState(State::Kick, 0.1f);
    lonely->SetFloat(FloatParam::Speed, 2.0f);
    // The requests are still remembered without an animator: Run, then the forced Kick, leaves
    // Kick.
    EXPECT_EQ(lonely->PrevState(), State::Kick);
    // The whole list is compared, so order and count matter: three range errors from the first
    // player, then a single line for the three requests made to the bare object.
    EXPECT_EQ(log.Texts(LogLevel::Error),
              (std::vector<std::string>{
                  "無効な番号です。State[9]", "無効な番号です。State[6]", "無効な番号です。FloatParam[-1]",
                  "PlayerAnimator 'Bare' has no animator on its object or below it; its model stands still"}))
        << "the missing animator is reported once, not per request";
}

// ---- groups

class PlayerModelGroupTest : public ModelWorld {
protected:
    // Models are numbered from 0 after the group's name: Group("Fire", 3) makes Fire0, Fire1 and
    // Fire2 below an object called Fire. The names in the expected values rely on this.
    PlayerModelGroup& Group(const std::string& name, int models, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* object = engine::SceneObject::Create(name, parent);
        for (int i = 0; i < models; ++i)
            BuildModel(name + std::to_string(i), object);
        return *object->AddComponent<PlayerModelGroup>();  // gathers the children made above
    }
    // One entry per model in the group's own order, so a single comparison checks the model that
    // shows and all those that must not.
    static std::vector<std::string> Shown(const PlayerModelGroup& group) {
        std::vector<std::string> out;
        for (const auto& model : group.Models())
            out.push_back(Visibility(*model));
        return out;
    }
};

TEST_F(PlayerModelGroupTest, VisibleShowsExactlyOneModelAndAnIndexOutsideTheGroupHidesThemAll) {
    PlayerModelGroup& group = Group("Fire", 3);
    ASSERT_EQ(group.Models().size(), 3u);
    EXPECT_EQ(group.Models()[2]->GetSceneObject().Name(), "Fire2") << "in child order: index is level - 1";

    // The rows run in turn on the same group, so each also checks that the model of the row before
    // is hidden again. The indices 5 and -1 come after a row that shows a model, which gives them
    // something to hide.
    const std::vector<std::pair<int, std::vector<std::string>>> cases = {
        {1, {"hidden", "shown", "hidden"}},   {0, {"shown", "hidden", "hidden"}},
        {2, {"hidden", "hidden", "shown"}},   {5, {"hidden", "hidden", "hidden"}},
        {-1, {"hidden", "hidden", "hidden"}},
    };
    for (const auto& [index, expected] : cases) {
        group.Visible(index);
        EXPECT_EQ(Shown(group), expected) << "Visible(" << index << ")";
    }
    // The table ends with all models hidden, so one is shown first; otherwise Invisible would pass
    // without doing anything.
    group.Visible(1);
    group.Invisible();
    EXPECT_EQ(Shown(group), (std::vector<std::string>{"hidden", "hidden", "hidden"}));
}

TEST_F(PlayerModelGroupTest, MotionsReachHiddenModelsWhichShowUpInStep) {
    PlayerModelGroup& group = Group("Robot", 3);
    PlayerModelGroup& reference = Group("Robot", 1);  // shown all along, posed every frame
    group.Visible(0);
    reference.Visible(0);
    for (PlayerModelGroup* g : {&group, &reference}) {
        g->SetMotion(State::Run, 0.1f);
        g->SetParam(FloatParam::Speed, 0.6f);
    }
    for (const auto& model : group.Models()) {
        Animator& animator = *model->Animatable()->Animator();
        EXPECT_EQ(animator.NextStateHash(), kRun) << model->GetSceneObject().Name();
        EXPECT_EQ(animator.GetFloat(kSpeed), 0.6f) << model->GetSceneObject().Name();
    }

    App().Step(20);
    const auto legAngle = [](const PlayerModel& model) {
        return model.GetSceneObject().FindByPath("LegL")->GetTransform().LocalRotation();
    };
    const PlayerModel& hidden = *group.Models()[2];
    const PlayerModel& shown = *reference.Models()[0];
    // Hidden, its motion runs on like the shown one's, but no bone of it is posed.
    EXPECT_FLOAT_EQ(hidden.Animatable()->Animator()->CurrentNormalizedTime(),
                    shown.Animatable()->Animator()->CurrentNormalizedTime());
    EXPECT_TRUE(engine::math::ApproxEqual(legAngle(hidden), engine::math::Identity(), 1e-6f));
    EXPECT_FALSE(engine::math::ApproxEqual(legAngle(shown), engine::math::Identity(), 1e-3f));

    // Shown, it is in step at once: its legs swing as the model shown all along does.
    group.Visible(2);
    App().Step(1);
    EXPECT_FALSE(engine::math::ApproxEqual(legAngle(hidden), engine::math::Identity(), 1e-3f));
    EXPECT_TRUE(engine::math::ApproxEqual(legAngle(hidden), legAngle(shown), 1e-5f));
    EXPECT_TRUE(group.Models()[0]->Animatable()->Animator()->IsCulled()) << "the model hidden now is culled";
}

// ---- the changer

class PlayerModelChangerTest : public PlayerModelGroupTest {
protected:
    /// Seven groups in ForceType order, three models each; `missing` leaves that slot empty.
    PlayerModelChanger& Changer(int missing = -1) {
        // The groups become children of this object and the changer sits on it, so ShownModels can
        // find every model by searching below the changer.
        engine::SceneObject* root = engine::SceneObject::Create("Models");
        std::vector<engine::Ref<PlayerModelGroup>> groups;
        // The position in the list is the ForceType's number, so the loop has to run in enum order
        // and cover all seven values.
        for (int type = 0; type < 7; ++type) {
            if (type == missing) {
                // An empty entry holds the place. Leaving it out would move each later group down
                // by one, and a type would then show its neighbour's models.
                groups.emplace_back(nullptr);
                continue;
            }
            // The group takes the enum's name, which is why the expected texts read like
            // "Dark/Dark1".
            groups.emplace_back(
                &Group(std::string(engine::EnumToName(static_cast<ForceType>(type))), 3, root));
        }
        auto* changer = root->AddComponent<PlayerModelChanger>();
        SetGroups(*changer, std::move(groups));
        return *changer;
    }
    /// Sets the designer list as the scene data would.
    static void SetGroups(PlayerModelChanger& changer, std::vector<engine::Ref<PlayerModelGroup>> groups) {
        // Reaches the changer's list through VisitFields, the way fields are visited by name, so
        // the test needs no setter on the component.
        struct Setter : engine::FieldVisitor {
            std::vector<engine::Ref<PlayerModelGroup>>* groups;
            void Visit(std::string_view name, void* field, const engine::FieldType&) override {
                // The cast below trusts that the field is exactly this vector type. If the type of
                // m_ModelGroups changes, this code has to change with it, as the compiler cannot
                // notice through a void pointer.
                if (name == "m_ModelGroups")
                    *static_cast<std::vector<engine::Ref<PlayerModelGroup>>*>(field) = *groups;
            }
        } setter;
        // Points at this function's own parameter, which is enough because the visit finishes
        // before the function returns.
        setter.groups = &groups;
        changer.VisitFields(setter);
    }
    /// "Group/Model" of every model that shows; a partly shown model is listed as such.
    static std::vector<std::string> ShownModels(const PlayerModelChanger& changer) {
        std::vector<std::string> out;
        for (const auto& model : changer.GetSceneObject().GetComponentsInChildren<PlayerModel>(true)) {
            const std::string v = Visibility(*model);
            // Whatever is not fully hidden is listed, so a leftover model or a half-switched one
            // makes the comparison fail with its name in the output.
            if (v != "hidden")
                out.push_back(model->GetSceneObject().Parent()->Name() + "/" +
                              model->GetSceneObject().Name() + (v == "shown" ? "" : " (" + v + ")"));
        }
        return out;
    }
};

TEST_F(PlayerModelChangerTest, ChangeShowsTheModelOfTheForceTypeAndIndexAndHidesAllOthers) {
    PlayerModelChanger& changer = Changer();
    // The order mixes changes of group with a change inside one group: Fire 2 to Fire 0 must hide
    // a sibling, not another group's model.
    const struct {
        ForceType type;
        int index;
        const char* shown;
    } cases[] = {
        {ForceType::Dark, 1, "Dark/Dark1"},          {ForceType::Nomal, 0, "Nomal/Nomal0"},
        {ForceType::Monster, 2, "Monster/Monster2"}, {ForceType::Fire, 2, "Fire/Fire2"},
        {ForceType::Fire, 0, "Fire/Fire0"},
    };
    for (const auto& c : cases) {
        changer.Change(c.type, c.index);
        EXPECT_EQ(ShownModels(changer), std::vector<std::string>{c.shown});
    }

    const std::vector<PlayerAnimator*> animators = changer.Animatables();
    // Seven groups of three models give 21. An animator's index is type * 3 + model, so index 8 is
    // 2 * 3 + 2, the last model of Dark.
    ASSERT_EQ(animators.size(), 21u) << "every model's animator, shown or not";
    EXPECT_EQ(animators[0]->GetSceneObject().Name(), "Nomal0");
    EXPECT_EQ(animators[8]->GetSceneObject().Name(), "Dark2");
    EXPECT_EQ(animators[20]->GetSceneObject().Name(), "Monster2");
}

TEST_F(PlayerModelChangerTest, AForceTypeOrLevelWithoutAModelIsReportedAndTheLastGoodModelStays) {
    PlayerModelChanger& changer = Changer(/*missing=*/static_cast<int>(ForceType::Robot));
    // Puts a known model on show first, so each bad request below has something it could wrongly
    // hide.
    changer.Change(ForceType::Fire, 2);
    engine::LogCapture log;
    // Covers a type above and below the enum, an index past and before the group's three models,
    // and a type whose slot is empty.
    const struct {
        ForceType type;
        int index;
        const char* error;
    } cases[] = {
        {static_cast<ForceType>(9), 0, "無効な番号です。ForceType[9]"},
        {static_cast<ForceType>(-1), 0, "無効な番号です。ForceType[-1]"},
        {ForceType::Fire, 3, "無効な番号です。Models[3] (ForceType Fire has 3); the model shown stays"},
        {ForceType::Dark, -1, "無効な番号です。Models[-1] (ForceType Dark has 3); the model shown stays"},
        {ForceType::Robot, 0,
         "PlayerModelChanger 'Models' has no model group for ForceType Robot; the model shown stays"},
    };
    for (const auto& c : cases) {
        // Drops the messages of the row before, so each row is compared with its own error alone.
        log.Clear();
        changer.Change(c.type, c.index);
        EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{c.error});
        EXPECT_EQ(ShownModels(changer), std::vector<std::string>{"Fire/Fire2"}) << c.error;
    }
    // The refused requests must not leave the changer stuck: Fire 2 still has to be hidden when a
    // valid type follows.
    changer.Change(ForceType::Monster, 1);
    EXPECT_EQ(ShownModels(changer), std::vector<std::string>{"Monster/Monster1"})
        << "a good change still works";
}

}  // namespace
}  // namespace forcerun::test::models
