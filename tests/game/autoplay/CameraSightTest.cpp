// The camera never loses its subjects: over whole stages played by the built-in player (to lose,
// then to win), on an upright phone, a notched tall one and a landscape window, every frame the
// line from the camera to the runner (and, once the goal is reached, to the boss) meets no
// scenery that is not faded out, tried against the scenery's triangles; while a goal or finish
// view is held, both characters' screen boxes lie inside the safe area; and a runner grown to
// level 5 leaves the next gate's doorways readable.

#include "PhoneScreens.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "game/autoplay/AutoPlayer.h"
#include "game/boss/Boss.h"
#include "game/camera/CameraController.h"
#include "game/camera/GoalViewChanger.h"
#include "game/gimmicks/ChoiceGate.h"
#include "game/gimmicks/DoorwayLabel.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/GrowGate.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/PlayerMover.h"
#include "game/player/Player.h"
#include "game/ui/ScreenAnchor.h"

#include <glm/geometric.hpp>

#include <algorithm>
#include <optional>

namespace forcerun::test {
namespace {

using engine::Vec3;

using CameraSight = PhoneWorld;

// A piece in the way must be see-through by then: past half its fade.
constexpr float kFadedEnough = 0.6f;
// Seconds before a gate in which its doorways must be readable past a grown runner (the last
// half second it is stepping into the doorway it chose, as wide as one), and the share of a
// doorway's caption the runner may cover meanwhile.
constexpr float kApproachSeconds = 2.0f;
constexpr float kEnteringSeconds = 0.5f;
constexpr float kMostCovered = 0.35f;

float CoveredShare(const ScreenBox& part, const ScreenBox& cover) {
    const float w = std::max(0.0f, std::min(part.x1, cover.x1) - std::max(part.x0, cover.x0));
    const float h = std::max(0.0f, std::min(part.y1, cover.y1) - std::max(part.y0, cover.y0));
    const float area = (part.x1 - part.x0) * (part.y1 - part.y0);
    return area > 0.0f ? w * h / area : 0.0f;
}

bool SegmentMeetsAabb(const Vec3& a, const Vec3& b, const engine::Bounds& box) {
    float enter = 0.0f, leave = 1.0f;
    for (int k = 0; k < 3; ++k) {
        const float d = b[k] - a[k];
        const float lo = box.center[k] - box.extents[k], hi = box.center[k] + box.extents[k];
        if (std::abs(d) < 1e-7f) {
            if (a[k] < lo || a[k] > hi)
                return false;
            continue;
        }
        float t0 = (lo - a[k]) / d, t1 = (hi - a[k]) / d;
        if (t0 > t1)
            std::swap(t0, t1);
        enter = std::max(enter, t0);
        leave = std::min(leave, t1);
        if (enter > leave)
            return false;
    }
    return true;
}

/// Whether the segment a-b crosses a triangle of what `renderer` draws (Moller-Trumbore).
bool SegmentMeetsTriangles(const Vec3& a, const Vec3& b, engine::Renderer& renderer) {
    engine::DrawRequest request;
    if (!renderer.GetDrawRequest(request) || request.mesh == nullptr)
        return false;
    const auto& positions = request.mesh->Positions();
    const auto& indices = request.mesh->Indices();
    const Vec3 dir = b - a;
    auto world = [&](std::uint32_t i) { return Vec3(request.model * engine::Vec4(positions[i], 1.0f)); };
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        const Vec3 p0 = world(indices[i]), p1 = world(indices[i + 1]), p2 = world(indices[i + 2]);
        const Vec3 e1 = p1 - p0, e2 = p2 - p0;
        const Vec3 p = glm::cross(dir, e2);
        const float det = glm::dot(e1, p);
        if (std::abs(det) < 1e-9f)
            continue;
        const Vec3 s = a - p0;
        const float u = glm::dot(s, p) / det;
        if (u < 0.0f || u > 1.0f)
            continue;
        const Vec3 q = glm::cross(s, e1);
        const float v = glm::dot(dir, q) / det;
        if (v < 0.0f || u + v > 1.0f)
            continue;
        const float t = glm::dot(e2, q) / det;
        if (t >= 0.0f && t <= 1.0f)
            return true;
    }
    return false;
}

/// The box around everything `object` draws now.
std::optional<engine::Bounds> ShownBounds(const engine::SceneObject& object) {
    std::optional<engine::Bounds> box;
    engine::DrawRequest request;
    for (engine::Renderer* r : object.GetComponentsInChildren<engine::Renderer>()) {
        if (!r->IsActiveAndEnabled() || !r->GetDrawRequest(request))
            continue;
        const engine::Bounds b = r->WorldBounds();
        if (!box) {
            box = b;
            continue;
        }
        const Vec3 lo = glm::min(box->Min(), b.Min()), hi = glm::max(box->Max(), b.Max());
        box = engine::Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
    return box;
}

TEST_P(CameraSight, NoSceneryHidesTheRunnerOrTheBossAndTheGoalViewsFrameBoth) {
    const Phone& phone = GetParam();
    // Stage 3: its best plan reaches level 5 with a gate still ahead, so the grown runner's view
    // of the road is tried too.
    WriteSave(R"({"stage_id":3,"stage_clear_count":2,"once":false,"isFirstClear":false})");
    StartOnPhone();
    AutoPlayer* bot = AutoPlayer::Install(AutoPlayer::Policy::Worst);
    ASSERT_NE(bot, nullptr);

    int sightChecks = 0;
    int blockedAndFaded = 0;
    int framedFrames = 0;
    int grownApproachFrames = 0;
    int failures = 0;
    // The stage lost (it is played again), then won: both plans, both outcomes, the finish view
    // of each until the result screen.
    for (const auto policy : {AutoPlayer::Policy::Worst, AutoPlayer::Policy::Best}) {
        bot->SetPolicy(policy);
        ASSERT_TRUE(StepUntil([&] { return State() == FlowState::Play; }, 6000));
        const bool reachedResult = StepUntil(
            [&] {
                if (State() == FlowState::Result)
                    return true;
                Player* player = Player::FindInstance();
                Boss* boss = engine::FindFirstObjectOfType<Boss>();
                engine::Camera* camera = engine::Camera::Main();
                auto* rig = engine::FindFirstObjectOfType<CameraController>();
                if (player == nullptr || boss == nullptr || camera == nullptr || rig == nullptr)
                    return false;
                std::vector<engine::SceneObject*> subjects{&player->GetSceneObject()};
                if (player->IsGoal())
                    subjects.push_back(&boss->GetSceneObject());
                auto isSubject = [&](const engine::SceneObject& o) {
                    return std::any_of(subjects.begin(), subjects.end(), [&](engine::SceneObject* s) {
                        return o.GetTransform().IsChildOf(s->GetTransform());
                    });
                };
                const Vec3 eye = camera->GetTransform().Position();
                for (engine::SceneObject* subject : subjects) {
                    const auto box = ShownBounds(*subject);
                    if (!box)
                        continue;
                    ++sightChecks;
                    for (engine::Renderer* r : engine::RenderSystem::Instance().Renderers()) {
                        if (isSubject(r->GetSceneObject()) || !SegmentMeetsAabb(eye, box->center, r->WorldBounds()) ||
                            !SegmentMeetsTriangles(eye, box->center, *r))
                            continue;
                        const bool faded = r->Fade() <= kFadedEnough;
                        blockedAndFaded += faded ? 1 : 0;
                        EXPECT_TRUE(faded) << phone.name << ": " << r->GetSceneObject().Path() << " (fade "
                                           << r->Fade() << ") hides " << subject->Name() << " in "
                                           << (player->IsGoal() ? "the goal" : "play");
                        failures += faded ? 0 : 1;
                    }
                }
                // A grown runner leaves the next gate's doorways readable.
                const auto* exp = player->GetComponent<ForceExperiencePoint>();
                const GimmickManager* gimmicks = GimmickManager::FindInstance();
                if (!player->IsGoal() && exp != nullptr && exp->Level() >= 5 && gimmicks && player->Mover()) {
                    const auto runnerBox = ShownBounds(player->GetSceneObject());
                    const auto runner = runnerBox ? OnScreen(camera->CurrentProjection(), *runnerBox) : std::nullopt;
                    const float approach = player->Mover()->MaxSpeed() * kApproachSeconds;
                    for (const auto& data : gimmicks->GimmickDatas()) {
                        const auto* choice = data.Obj() ? data.Obj()->GetComponent<ChoiceGate>() : nullptr;
                        if (choice == nullptr || choice->IsUsed() || !runner)
                            continue;
                        const engine::Transform& t = data.Obj()->GetTransform();
                        const float ahead = glm::dot(t.Position() - player->GetTransform().Position(), t.Forward());
                        if (ahead <= player->Mover()->MaxSpeed() * kEnteringSeconds || ahead > approach)
                            continue;
                        ++grownApproachFrames;
                        for (const auto& door : choice->Gates())
                            for (engine::Renderer* part : door->GetComponent<DoorwayLabel>()->ReadableParts()) {
                                const auto box = OnScreen(camera->CurrentProjection(), *part);
                                if (!box)
                                    continue;
                                const float covered = CoveredShare(*box, *runner);
                                EXPECT_LE(covered, kMostCovered)
                                    << phone.name << ": the level " << exp->Level() << " runner covers "
                                    << part->GetSceneObject().Path() << " " << ahead / player->Mover()->MaxSpeed()
                                    << " s before its gate";
                                failures += covered <= kMostCovered ? 0 : 1;
                            }
                    }
                }
                // A goal or finish view held (not blending): both inside the safe area.
                const auto changers = rig->GetSceneObject().GetComponentsInChildren<GoalViewChanger>();
                const bool goalView = std::any_of(changers.begin(), changers.end(), [&](const GoalViewChanger* c) {
                    return c->GetCameraParam() == rig->GetCameraParam();
                });
                if (player->IsGoal() && !rig->IsCrossFading() && goalView) {
                    ++framedFrames;
                    const engine::ScreenRect safe = engine::Screen::SafeArea();
                    const auto view = camera->CurrentProjection();
                    for (engine::SceneObject* subject : subjects) {
                        const auto box = ShownBounds(*subject);
                        const auto shown = box ? OnScreen(view, *box) : std::nullopt;
                        EXPECT_TRUE(shown) << phone.name << ": " << subject->Name() << " behind the camera";
                        if (!shown) {
                            ++failures;
                            continue;
                        }
                        const bool inside = shown->x0 >= safe.x - 0.5f && shown->y0 >= safe.y - 0.5f &&
                                            shown->x1 <= safe.x + safe.width + 0.5f &&
                                            shown->y1 <= safe.y + safe.height + 0.5f;
                        EXPECT_TRUE(inside) << phone.name << ": " << subject->Name() << " at " << shown->x0 << ","
                                            << shown->y0 << ".." << shown->x1 << "," << shown->y1
                                            << " outside the safe area " << safe.x << "," << safe.y << " "
                                            << safe.width << "x" << safe.height << "";
                        failures += inside ? 0 : 1;
                    }
                }
                return failures > 20;  // enough said
            },
            4000);
        ASSERT_TRUE(reachedResult && failures <= 20) << "the stage reached its result screen";
    }
    EXPECT_GT(sightChecks, 3000) << "every frame of two stages was tried";
    EXPECT_GT(framedFrames, 60) << "the goal and finish views were held and tried";
    EXPECT_GT(grownApproachFrames, 30) << "a gate was approached at level 5";
    // The course and arena do come between (posts, walls): the fade was put to the test.
    EXPECT_GT(blockedAndFaded, 0);
}

INSTANTIATE_TEST_SUITE_P(Phones, CameraSight, ThreePhones(), PhoneName);

}  // namespace
}  // namespace forcerun::test
