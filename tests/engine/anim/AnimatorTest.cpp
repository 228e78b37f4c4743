/*
 * Checks how an animator turns requests and elapsed time into poses on scene nodes, and how broken
 * animation data is reported. Most tests build or load a small model, request a state by hash,
 * step the application in frames of 1/60 s, then compare state, normalized time and node
 * transforms with values worked out by hand. Requests take effect on the pose only in the
 * animation phase of a step, so each check follows the steps it depends on. The last test uses the
 * shipped controller and advances the animator directly.
 */
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/Animator.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

namespace engine::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// States and parameters are addressed by the hash of their name, so these spellings have to match
// the controller's data exactly, including case.
const std::int32_t kA = Animator::StringToHash("A");
const std::int32_t kB = Animator::StringToHash("B");
const std::int32_t kSlide = Animator::StringToHash("Slide");
const std::int32_t kKick = Animator::StringToHash("Kick");
const std::int32_t kBlip = Animator::StringToHash("Blip");
const std::int32_t kSpeed = Animator::StringToHash("Speed");

// The test controller (animations/Basic) poses two children of "Model":
//   A     holds Cube at x 0 and turns Arm 90 degrees about z;
//   B     holds Cube at x 6, scaled 2, and leaves Arm alone;
//   Slide loops Cube from x 0 to 1 over 1 s, at the "Speed" parameter's rate;
//   Kick  lifts Cube from y 0 to 1 over 0.5 s, then moves on to Slide over 0.1 s;
//   Blip  lasts 0.05 s and moves on to A at once.
class AnimatorTest : public ::testing::Test {
protected:
    // Each test gets its own running application, and with it a fresh world. The assertion ends
    // the test here if the start fails, before the body can use the world.
    void SetUp() override {
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        m_App = std::make_unique<Application>(settings);
        ASSERT_TRUE(m_App->Start());
    }

    /// A model built in code, its Arm resting one unit up.
    Animator& MakeModel(const char* name = "Model", bool withArm = true) {
        SceneObject* model = SceneObject::Create(name);
        // Clip tracks find their nodes by name below the animated object, so "Cube" and "Arm" must
        // match the paths in the clips.
        SceneObject::Create("Cube", model);
        if (withArm)
            SceneObject::Create("Arm", model)->GetTransform().SetLocalPosition({0, 1, 0});
        auto* animator = model->AddComponent<Animator>();
        animator->SetController(Assets::Load<AnimatorController>("animations/Basic"));
        return *animator;
    }
    // The path is relative to the animator's object. The result is not checked for null, so ask
    // only for nodes that the model was built with.
    static Transform& Node(Animator& animator, const char* path) {
        return animator.GetSceneObject().FindByPath(path)->GetTransform();
    }

    std::unique_ptr<Application> m_App;
};

TEST_F(AnimatorTest, StringToHashIsFixedFnv1a) {
    // Stable across runs and platforms: these values may be kept in data.
    static_assert(Animator::StringToHash("") == static_cast<std::int32_t>(2166136261u));
    // The static_assert also proves that the hash can be computed at compile time. The cast only
    // reinterprets the 32 unsigned bits as a signed value.
    static_assert(Animator::StringToHash("a") == static_cast<std::int32_t>(0xe40c292cu));
    EXPECT_EQ(Animator::StringToHash("Run"), Animator::StringToHash(std::string("Run")));
    EXPECT_NE(Animator::StringToHash("Run"), Animator::StringToHash("run"));
    // In UTF-8 the two characters are three bytes each and differ only in the last one, B2 against
    // B3, so the hash must take in every byte.
    EXPECT_NE(Animator::StringToHash("ひ"), Animator::StringToHash("び")) << "UTF-8 bytes, not characters";
}

TEST_F(AnimatorTest, StartsInTheDefaultStateAndPosesOnTheFirstFrame) {
    Animator& animator = MakeModel();
    // The default state is known as soon as the controller is set, while the pose is still the
    // model's own until the first step.
    EXPECT_EQ(animator.CurrentStateHash(), kA);
    EXPECT_TRUE(math::ApproxEqual(Node(animator, "Arm").LocalRotation(), math::Identity()))
        << "nothing moves before the animation phase";
    m_App->Step();
    EXPECT_TRUE(math::ApproxEqual(Node(animator, "Arm").LocalRotation(), math::FromEulerDegrees({0, 0, 90})));
    EXPECT_TRUE(math::ApproxEqual(Node(animator, "Arm").LocalPosition(), {0, 1, 0}))
        << "properties no clip keys are left alone";
}

TEST_F(AnimatorTest, CrossFadeBlendsFrameByFrameAndEndsFullyOnTheTarget) {
    Animator& animator = MakeModel();
    m_App->Step();
    animator.CrossFadeInFixedTime(kB, 0.1f);
    // Six frames of 1/60 s: each one a sixth further from A's pose to B's.
    for (int frame = 1; frame <= 6; ++frame) {
        // At frame 3 the weight is 0.5, which puts Cube at x 3 with scale 1.5 and Arm at 45
        // degrees. The first step after the request already counts as a sixth of the fade.
        m_App->Step();
        const float w = frame / 6.0f;
        Transform& cube = Node(animator, "Cube");
        EXPECT_NEAR(cube.LocalPosition().x, 6.0f * w, 1e-4f) << "frame " << frame;
        EXPECT_NEAR(cube.LocalScale().x, 1.0f + w, 1e-4f) << "A leaves the scale at rest, B doubles it";
        // Arm is keyed by A only, so it turns back to its rest rotation.
        EXPECT_TRUE(math::ApproxEqual(Node(animator, "Arm").LocalRotation(),
                                      math::FromEulerDegrees({0, 0, 90.0f * (1.0f - w)}), 1e-4f))
            << "frame " << frame;
        // The fade ends within the sixth step itself. Until then the old state stays the current
        // one and the target is reported as the next.
        EXPECT_EQ(animator.IsInTransition(), frame < 6) << "frame " << frame;
        if (frame < 6) {
            EXPECT_EQ(animator.CurrentStateHash(), kA);
            EXPECT_EQ(animator.NextStateHash(), kB);
            EXPECT_NEAR(animator.TransitionProgress(), w, 1e-4f);
        }
    }
    EXPECT_EQ(animator.CurrentStateHash(), kB);
    m_App->Step(3);
    EXPECT_FLOAT_EQ(Node(animator, "Cube").LocalPosition().x, 6.0f);
    EXPECT_TRUE(math::ApproxEqual(Node(animator, "Arm").LocalRotation(), math::Identity()));
}

TEST_F(AnimatorTest, ARepeatedRequestRestartsTheStateAndNoRequestLetsItRun) {
    Animator& a = MakeModel("Repeated");
    Animator& b = MakeModel("Left");
    for (Animator* animator : {&a, &b})
        animator->CrossFadeInFixedTime(kSlide, 0.1f);
    // 30 frames are 0.5 s, and the normalized time is 0.5 as well: a state's clock starts with the
    // request and runs during the fade, not only once the fade is over.
    m_App->Step(30);
    for (Animator* animator : {&a, &b}) {
        EXPECT_EQ(animator->CurrentStateHash(), kSlide);
        EXPECT_NEAR(animator->CurrentNormalizedTime(), 0.5f, 1e-4f);
    }

    // Only the first model gets the second request. The other is the control, and shows that a
    // state left alone simply runs on.
    a.CrossFadeInFixedTime(kSlide, 0.1f);  // a second request for the state it is in
    m_App->Step();
    EXPECT_TRUE(a.IsInTransition());
    EXPECT_EQ(a.NextStateHash(), kSlide);
    EXPECT_NEAR(a.NextNormalizedTime(), 1.0f / 60.0f, 1e-4f) << "restarted from its beginning";
    EXPECT_FALSE(b.IsInTransition());
    // Six steps have now passed since the request, so the fade is over and the restarted clock
    // reads 6 / 60 = 0.1. The untouched model has run for 36 frames and reads 0.6.
    m_App->Step(5);
    EXPECT_FALSE(a.IsInTransition());
    EXPECT_NEAR(a.CurrentNormalizedTime(), 0.1f, 1e-4f);
    EXPECT_NEAR(Node(a, "Cube").LocalPosition().x, 0.1f, 1e-4f) << "fully on the restarted state";
    EXPECT_NEAR(b.CurrentNormalizedTime(), 0.6f, 1e-4f);
    EXPECT_NEAR(Node(b, "Cube").LocalPosition().x, 0.6f, 1e-4f);

    // Interrupting a fade starts the next one from the pose that fade had reached.
    a.CrossFadeInFixedTime(kB, 0.1f);
    // Slide runs on beneath the fade from 0.1 to 0.15, so at half weight Cube is at 0.15 + (6 -
    // 0.15) / 2 = 3.075.
    m_App->Step(3);  // halfway from x 0.15 to 6
    const float halfway = Node(a, "Cube").LocalPosition().x;
    a.CrossFadeInFixedTime(kA, 0.1f);
    m_App->Step();
    // One frame of the new fade takes a sixth off the reached pose: 3.075 * 5 / 6 is about 2.56.
    // Starting again from Slide's own pose would give a value near 0.14.
    EXPECT_NEAR(Node(a, "Cube").LocalPosition().x, halfway * 5.0f / 6.0f, 1e-3f) << "no jump back to Slide";
    m_App->Step(5);
    EXPECT_EQ(a.CurrentStateHash(), kA);
    EXPECT_NEAR(Node(a, "Cube").LocalPosition().x, 0.0f, 1e-5f);
}

TEST_F(AnimatorTest, ASpeedParameterScalesALoopingClip) {
    struct Case {
        float speed;
        int frames;
        float normalizedTime;  // counts on past 1 as the clip loops
        float x;
    };
    // 36 frames are 0.6 s. At speed 2 that is 1.2 lengths of the one-second clip, so the time
    // reads 1.2 while the pose has wrapped round to x 0.2. Speed 0 holds the first pose.
    const Case cases[] = {
        {1.0f, 36, 0.6f, 0.6f}, {2.0f, 36, 1.2f, 0.2f}, {0.5f, 36, 0.3f, 0.3f}, {0.0f, 36, 0.0f, 0.0f}};
    for (const Case& c : cases) {
        Animator& animator = MakeModel();
        animator.SetFloat(kSpeed, c.speed);
        EXPECT_EQ(animator.GetFloat(kSpeed), c.speed);
        animator.Play(kSlide);
        m_App->Step(c.frames);
        EXPECT_NEAR(animator.CurrentNormalizedTime(), c.normalizedTime, 1e-4f) << "speed " << c.speed;
        EXPECT_NEAR(Node(animator, "Cube").LocalPosition().x, c.x, 1e-4f) << "speed " << c.speed;
        // Every case makes its own model, so the old one is removed before it can go on animating
        // beside the next.
        Destroy(animator.GetSceneObject());
    }
    Animator& fresh = MakeModel();
    // The last case set its own animator to 0. Reading 1 here shows that parameter values belong
    // to each animator and are not written back to the controller.
    EXPECT_EQ(fresh.GetFloat(kSpeed), 1.0f) << "the controller's starting value";
}

TEST_F(AnimatorTest, AnExitTakesANonLoopingStateOnToItsSuccessor) {
    Animator& animator = MakeModel();
    animator.Play(kKick);
    // 29 frames are 0.483 s, one frame short of the end of the clip, so the exit must not have
    // been taken yet.
    m_App->Step(29);
    EXPECT_EQ(animator.CurrentStateHash(), kKick);
    EXPECT_FALSE(animator.IsInTransition());
    m_App->Step();  // 0.5 s: the clip's end
    EXPECT_TRUE(animator.IsInTransition());
    EXPECT_EQ(animator.NextStateHash(), kSlide);
    // On the frame that starts the exit, the fade still has no weight, so the node shows the last
    // pose of Kick in full.
    EXPECT_NEAR(Node(animator, "Cube").LocalPosition().y, 1.0f, 1e-4f);
    m_App->Step(6);
    EXPECT_EQ(animator.CurrentStateHash(), kSlide);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_NEAR(Node(animator, "Cube").LocalPosition().y, 0.0f, 1e-5f) << "Slide keys y at 0";
    // One more second takes Slide past its length, the point where a state with an exit would have
    // moved on.
    m_App->Step(60);
    EXPECT_EQ(animator.CurrentStateHash(), kSlide) << "a looping state without an exit stays";

    // A clip shorter than the fade into it still moves on once the fade is over.
    animator.CrossFadeInFixedTime(kBlip, 0.1f);
    // Blip is over after 3 frames, but the fade into it takes 6. At frame 5 it is still the next
    // state, and an exit has to wait until its state is the current one.
    m_App->Step(5);
    EXPECT_EQ(animator.NextStateHash(), kBlip);
    // The sixth step ends the fade and takes Blip's exit as well. That exit has no fade of its
    // own, so A is already current when the step returns.
    m_App->Step();
    EXPECT_EQ(animator.CurrentStateHash(), kA);
    EXPECT_FALSE(animator.IsInTransition()) << "Blip's exit has no fade";
}

TEST_F(AnimatorTest, AdvancesByTheScaledDeltaOnlyWhileEnabledAndActive) {
    Animator& animator = MakeModel();
    animator.Play(kSlide);
    m_App->Step(6);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.1f, 1e-4f);
    Time::SetTimeScale(0.5f);
    m_App->Step(6);
    // Six frames at half scale add 6 / 120 = 0.05 to the 0.1 from before.
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.15f, 1e-4f);
    Time::SetTimeScale(1.0f);

    animator.SetEnabled(false);
    m_App->Step(6);
    // The two ways to stop are tried apart: first a disabled component on an active object, then
    // an enabled component on an inactive object. Neither may move the clock.
    animator.GetSceneObject().SetActive(false);
    animator.SetEnabled(true);
    m_App->Step(6);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.15f, 1e-4f);
    // The stopped animator is the only one in this world, so a count of 0 shows that it has left
    // the system and is not merely skipped on each update.
    EXPECT_EQ(AnimationSystem::Instance().Count(), 0u);
    animator.GetSceneObject().SetActive(true);
    m_App->Step(6);
    EXPECT_NEAR(animator.CurrentNormalizedTime(), 0.25f, 1e-4f) << "goes on where it stopped";
    EXPECT_NEAR(Node(animator, "Cube").LocalPosition().x, 0.25f, 1e-4f);
}

TEST_F(AnimatorTest, TemplateCopiesAnimateTheirOwnNodes) {
    auto model = Resources::LoadTemplate("Model");
    ASSERT_TRUE(model);
    // Two copies come from one template, and only the second is told to play B. If a copy were
    // still bound to another's nodes, the wrong cube would move.
    SceneObject* first = Instantiate(*model);
    SceneObject* second = Instantiate(*model);
    auto* a = first->GetComponent<Animator>();
    auto* b = second->GetComponent<Animator>();
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->Controller(), b->Controller()) << "one controller asset, shared";
    b->Play(kB);
    m_App->Step();
    EXPECT_FLOAT_EQ(first->FindByPath("Cube")->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(second->FindByPath("Cube")->GetTransform().LocalPosition().x, 6.0f);
    // B has no track for Arm, so the position saved in the template must come through unchanged.
    EXPECT_TRUE(math::ApproxEqual(second->FindByPath("Arm")->GetTransform().LocalPosition(), {0, 1, 0}));
}

TEST_F(AnimatorTest, UnknownStatesParametersAndNodesWarnOnceAndChangeNothing) {
    LogCapture log;
    Animator& animator = MakeModel("Partial", false);
    // A known state is played first, so that any effect of the bad requests would show up as a
    // change from B.
    animator.Play(kB);
    m_App->Step();
    const std::int32_t nowhere = Animator::StringToHash("Nowhere");
    // Two rounds make four bad state requests and four bad parameter calls. Fade and play share
    // one warning, and so do setting and getting, so each group may log a single line.
    for (int i = 0; i < 2; ++i) {
        animator.CrossFadeInFixedTime(nowhere, 0.1f);
        animator.Play(nowhere);
        animator.SetFloat(nowhere, 3.0f);
        EXPECT_EQ(animator.GetFloat(nowhere), 0.0f);
        m_App->Step();
    }
    EXPECT_EQ(animator.CurrentStateHash(), kB);
    EXPECT_FALSE(animator.IsInTransition());
    EXPECT_FALSE(animator.HasState(nowhere));
    EXPECT_FLOAT_EQ(Node(animator, "Cube").LocalPosition().x, 6.0f) << "the nodes it has still animate";
    const std::string who = "Animator on 'Partial' (controller 'animations/Basic'): ";
    // ElementsAre checks both the count and the order. The missing node comes first because it is
    // noticed by the first step, before any of the unknown hashes are used.
    EXPECT_THAT(
        log.Texts(LogLevel::Warning),
        ElementsAre(
            who + "no node 'Arm' below it; its tracks are skipped",
            who + "no state with hash " + std::to_string(nowhere) + "; the request is ignored",
            who + "no float parameter with hash " + std::to_string(nowhere) + "; the request is ignored"));

    log.Clear();
    // Without a controller every request is dropped, the current state stays at 0, and the two
    // calls and the step together log one warning.
    auto* bare = SceneObject::Create("Bare")->AddComponent<Animator>();
    bare->CrossFadeInFixedTime(kA, 0.1f);
    bare->SetFloat(kSpeed, 1.0f);
    m_App->Step();
    EXPECT_EQ(bare->CurrentStateHash(), 0);
    EXPECT_THAT(log.Texts(LogLevel::Warning),
                ElementsAre("Animator on 'Bare' has no controller; requests to it are ignored"));
}

TEST_F(AnimatorTest, ClipsInterpolateLinearlySmoothlyAndSpinPastHalfATurn) {
    auto clip = Assets::Load<AnimationClip>("clips/Smooth");
    ASSERT_TRUE(clip);
    ASSERT_EQ(clip->Tracks().size(), 2u);
    EXPECT_FLOAT_EQ(clip->Length(), 2.0f);
    const auto& position = clip->Tracks()[0];
    const auto& rotation = clip->Tracks()[1];
    // Smooth: flat at the ends and at the peak between equal neighbours, so the ends ease.
    EXPECT_NEAR(position.Sample(0.5f).x, 1.0f, 1e-5f);
    // Flat tangents at both keys give the curve u * u * (3 - 2 * u), which is 0.15625 at a quarter
    // of the way. Straight interpolation would give 0.5 here in place of 0.3125.
    EXPECT_NEAR(position.Sample(0.25f).x, 2.0f * 0.15625f, 1e-5f);
    EXPECT_NEAR(position.Sample(1.0f).x, 2.0f, 1e-5f);
    // Linear angles: halfway to 270 degrees is 135, not the short way round through -45.
    EXPECT_NEAR(rotation.Sample(0.5f).y, 135.0f, 1e-3f);
    EXPECT_NEAR(rotation.Sample(1.5f).y, 270.0f, 1e-3f) << "held after the last key";

    auto hold = Assets::Load<AnimationClip>("clips/HoldA");
    ASSERT_TRUE(hold);
    EXPECT_FLOAT_EQ(hold->Length(), 1.0f) << "a held pose lasts a second";
}

TEST_F(AnimatorTest, BrokenControllersAndClipsNameTheFileAndTheFault) {
    // Each case pairs an asset path with the pieces its error must contain. When a clip fails
    // inside a controller, both file names must appear, so that an author can follow the chain to
    // the file that needs editing.
    const std::pair<const char*, std::vector<const char*>> cases[] = {
        {"broken/NotJson", {"broken/NotJson.json:1:", "invalid JSON"}},
        {"broken/NoStates",
         {"NoStates.json: (top level), field 'states': expected an array of one or more states"}},
        {"broken/UnknownExit", {"UnknownExit.json", "field 'states[0].exit.to': no state named 'Nowhere'"}},
        {"broken/MissingClip",
         {"MissingClip.json", "field 'states[0].clip': cannot load asset 'clips/Nope'"}},
        {"broken/UndeclaredParameter",
         {"UndeclaredParameter.json", "field 'states[0].speedParameter': no parameter named 'Speed'"}},
        {"broken/TwiceNamed", {"TwiceNamed.json", "field 'states[1]': a second state named 'A'"}},
        {"broken/BrokenClipRef",
         {"BrokenClipRef.json", "BadProperty.json",
          "field 'tracks[0].property': 'colour' is not one of position, rotation, scale"}},
        {"animations/Nowhere", {"Resource \"animations/Nowhere\" not found"}},
    };
    for (const auto& [path, fragments] : cases) {
        // A new string for each case, so text left by an earlier failure cannot satisfy a later
        // check.
        std::string error;
        EXPECT_FALSE(m_App->GetWorld().Assets().Load<AnimatorController>(path, &error)) << path;
        for (const char* fragment : fragments)
            EXPECT_THAT(error, HasSubstr(fragment)) << path;
    }
    const std::pair<const char*, const char*> clips[] = {
        {"broken/KeysOutOfOrder",
         "field 'tracks[0].keys[1]': key time 0.25 does not come after the previous key's 0.5"},
        {"broken/ShortLength", "field 'length': 0.5 s is shorter than the last key at 1 s"},
        {"broken/ShortKey", "field 'tracks[0].keys[0]': expected a key [time, x, y, z]"},
    };
    for (const auto& [path, fragment] : clips) {
        std::string error;
        EXPECT_FALSE(m_App->GetWorld().Assets().Load<AnimationClip>(path, &error)) << path;
        // The clip errors share a prefix made from the path, so "broken/ShortKey" must yield
        // "broken/ShortKey.json: (top level), " followed directly by the field and its fault.
        EXPECT_THAT(error, HasSubstr(std::string(path) + ".json: (top level), " + fragment)) << path;
    }
}

// The runner models' controller as shipped: the states and parameter the player and the boss ask
// for, on a model laid out as its clips expect: Body (with Head, ArmL, ArmR below it), LegL and
// LegR under the animated object, each a pivot at its joint with no rest rotation and the meshes
// hanging below it. The clips key rotations only, so models of any proportions share them.
TEST(RunnerControllerTest, HasTheGamesStatesAndGoesBackToRunningAfterARebellion) {
    AppSettings settings;
    settings.assetsRoot = Application::DefaultAssetsRoot();
    // The application is built but not started. That is enough for a world to load assets and
    // create objects in, and the loops below drive the animator by hand.
    Application app(settings);
    // Capturing starts before the controller is loaded, so the check at the end covers warnings
    // from loading as well as from playing.
    LogCapture log;
    auto controller = Assets::Load<AnimatorController>("animations/Runner");
    ASSERT_TRUE(controller);

    SceneObject* model = SceneObject::Create("Runner");
    SceneObject* body = SceneObject::Create("Body", model);
    for (const char* limb : {"Head", "ArmL", "ArmR"})
        SceneObject::Create(limb, body);
    SceneObject::Create("LegL", model);
    SceneObject::Create("LegR", model);
    auto* animator = model->AddComponent<Animator>();
    animator->SetController(controller);

    for (const char* state : {"Idle", "Run", "Kick", "Rebellion", "Fall", "Win"})
        EXPECT_TRUE(animator->HasState(Animator::StringToHash(state))) << state;
    animator->SetFloat(Animator::StringToHash("Speed"), 0.5f);
    EXPECT_EQ(animator->GetFloat(Animator::StringToHash("Speed")), 0.5f);
    EXPECT_EQ(animator->CurrentStateHash(), Animator::StringToHash("Idle"));

    const float dt = 1.0f / 60.0f;
    animator->CrossFadeInFixedTime(Animator::StringToHash("Rebellion"), 0.1f);
    // 60 calls make one second. Rebellion has an exit to Run, so by then the animator must have
    // moved on by itself, with no request from the game.
    for (int frame = 0; frame < 60; ++frame)  // 0.8 s of Rebellion and most of the fade out
        animator->Advance(dt);
    EXPECT_EQ(animator->CurrentStateHash(), Animator::StringToHash("Run"));
    EXPECT_FALSE(animator->IsInTransition());

    // Three seconds without a further request: Fall must have no exit, or the character would get
    // up again.
    animator->CrossFadeInFixedTime(Animator::StringToHash("Fall"), 0.1f);
    for (int frame = 0; frame < 180; ++frame)
        animator->Advance(dt);
    EXPECT_EQ(animator->CurrentStateHash(), Animator::StringToHash("Fall")) << "a fall stays down";
    // A clip whose node is missing logs a warning, so an empty log shows that this node tree
    // matches the tracks that were played.
    EXPECT_THAT(log.Texts(LogLevel::Warning), ::testing::IsEmpty()) << "every clip finds its nodes";
}

}  // namespace
}  // namespace engine::test
