// The course's animation marker through the real physics step: what runs into it is set to the
// marker's state, through IAnimatable, and reaches the model's animator.

#include "ModelTestWorld.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "game/GameInterfaces.h"
#include "game/player/AnimationChangePoint.h"
#include "game/player/PlayerModel.h"

#include <nlohmann/json.hpp>

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace forcerun::test::models {
namespace {

using State = PlayerAnimator::State;

/// Stands in for the character: records each request and passes it to its model's animator,
/// as the character does with all of its models.
class Carrier : public engine::Component, public IAnimatable {
public:
    std::vector<State> states;
    engine::Ref<PlayerAnimator> model;
    void SetAnimationState(State state) override {
        states.push_back(state);
        if (model)
            model->SetState(state, 0.1f);
    }
};

/// Moves a quarter unit along +z every frame, as the runner's mover does.
class Walker : public engine::Component {
protected:
    void OnUpdate() override { GetTransform().Translate(engine::Vec3(0, 0, 0.25f)); }
};

class AnimationChangePointTest : public ModelWorld {
protected:
    /// A marker as a course template would carry it, from JSON, `z` units ahead.
    static engine::SceneObject& Marker(const char* state, float z) {
        const nlohmann::json json = {
            {"name", "KickPoint"},
            {"position", {0, 1.5, z}},
            {"components",
             {{{"type", "BoxCollider"}, {"m_IsTrigger", true}, {"m_Size", {10, 3, 1}}},
              {{"type", "AnimationChangePoint"}, {"m_State", state}}}}};
        std::string error;
        const auto tmpl = engine::Template::FromJson(json, "KickPoint.json", &error);
        EXPECT_TRUE(tmpl) << error;
        return *engine::Instantiate(*tmpl);
    }
    static engine::SceneObject& Runner(const std::string& name, float x) {
        engine::SceneObject* o = engine::SceneObject::Create(name);
        o->GetTransform().SetPosition({x, 1, 4});
        o->AddComponent<engine::Rigidbody>()->SetKinematic(true);
        o->AddComponent<engine::CapsuleCollider>();
        o->AddComponent<Walker>();
        return *o;
    }
};

TEST_F(AnimationChangePointTest, AnAnimatableThatRunsInIsSetToTheMarkersStateAndOthersAreIgnored) {
    engine::LogCapture log;
    engine::SceneObject& marker = Marker("Kick", 10.0f);
    ASSERT_EQ(marker.GetComponent<AnimationChangePoint>()->State(), State::Kick) << "read by name";

    engine::SceneObject& carrierObject = Runner("Carrier", -2.0f);
    auto* carrier = carrierObject.AddComponent<Carrier>();
    carrier->model = BuildModel("Model", &carrierObject).Animatable();
    Runner("Plain", 2.0f);  // no IAnimatable: runs through, and nothing happens

    App().Step(40);  // from z = 4 through the marker at z = 10 and on
    EXPECT_EQ(carrier->states, std::vector<State>{State::Kick}) << "once per entry";
    const engine::Animator& animator = *carrier->model->Animator();
    EXPECT_EQ(animator.CurrentStateHash(), engine::Animator::StringToHash("Kick"));
    EXPECT_THAT(log.Texts(engine::LogLevel::Warning), ::testing::IsEmpty());
    EXPECT_THAT(log.Texts(engine::LogLevel::Error), ::testing::IsEmpty());
}

}  // namespace
}  // namespace forcerun::test::models
