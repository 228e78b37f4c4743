// Keeping the subjects in sight, on small scenes built in code: the framing fit (tight, inside
// off-centre windows), the thick segment against turned boxes, the fader on a wall, a post beside
// the line and a disc at the lens, and the controller's pull-back and framing views.

#include "CameraTestSupport.h"

#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/Primitives.h"
#include "engine/render/Renderer.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraParam.h"
#include "game/camera/OcclusionFader.h"
#include "game/camera/SubjectFraming.h"

#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include <optional>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Bounds;
using engine::Quat;
using engine::Vec3;
using engine::math::FromEulerDegrees;

/// A box of `size` drawn at `position` (turned by `euler`), a root of the scene or under `parent`.
engine::MeshRenderer* Block(const char* name, Vec3 position, Vec3 size, Vec3 euler = Vec3(0.0f),
                            engine::SceneObject* parent = nullptr) {
    engine::SceneObject* o = engine::SceneObject::Create(name, parent);
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetEulerAngles(euler);
    o->AddComponent<engine::MeshFilter>()->SetMesh(engine::primitives::Box(size));
    auto* renderer = o->AddComponent<engine::MeshRenderer>();
    renderer->SetSharedMaterial(std::make_shared<engine::Material>());
    return renderer;
}

// ---- the fit ------------------------------------------------------------------------------

struct FitCase {
    const char* name;
    std::vector<Bounds> boxes;
    Vec3 euler;  // the camera's turn
    FrameWindow window;
};

TEST(SubjectFraming, TheFitShowsEveryBoxInsideTheWindowAndNoNearerPlaceDoes) {
    const FitCase cases[] = {
        {"one box, straight on", {{{0, 1, 10}, {0.5f, 1, 0.5f}}}, {0, 0, 0}, {-0.3f, 0.3f, -0.5f, 0.5f}},
        {"two apart, looking down", {{{-3, 1, 10}, {0.5f, 1, 0.5f}}, {{3, 3, 14}, {2, 3, 1.5f}}}, {28, -65, 0},
         {-0.25f, 0.25f, -0.44f, 0.44f}},
        // A notched phone's safe area lies off the middle: the window is lopsided.
        {"off-centre window", {{{0, 1, 0}, {1, 1, 1}}, {{0, 3, 5}, {2, 3, 1.5f}}}, {13, 180, 0},
         {-0.2f, 0.3f, -0.35f, 0.5f}},
        {"landscape", {{{-2, 1, 0}, {0.6f, 1.2f, 0.4f}}, {{2, 3, 2}, {2, 3, 1.5f}}}, {24, 30, 0},
         {-0.9f, 0.9f, -0.45f, 0.45f}},
    };
    for (const FitCase& c : cases) {
        const Quat turn = FromEulerDegrees(c.euler);
        const Vec3 origin(5.0f, 0.0f, -2.0f);
        const auto fit = FitCamera(c.boxes, turn, origin, c.window, 0.3f);
        ASSERT_TRUE(fit) << c.name;
        const Vec3 at = origin + turn * *fit;
        // The fit is tight: the outermost corners lie on the window's edges, give or take rounding.
        const float e = 1e-4f;
        const FrameWindow rounded{c.window.left - e, c.window.right + e, c.window.bottom - e, c.window.top + e};
        EXPECT_TRUE(ShowsInside(c.boxes, turn, at, rounded)) << c.name;
        // A step towards the subjects, along the camera's own axis, cuts something off.
        EXPECT_FALSE(ShowsInside(c.boxes, turn, at + turn * Vec3(0, 0, 0.2f), c.window)) << c.name;
    }
    EXPECT_FALSE(FitCamera({}, Quat(1, 0, 0, 0), Vec3(0.0f), FrameWindow{}, 0.3f)) << "nothing to frame";
}

// ---- the thick segment against a box ------------------------------------------------------

TEST(SegmentMeetsBox, TurnedAndScaledBoxesAreMetAlongTheSegmentOnly) {
    const Bounds unit{Vec3(0.0f), Vec3(0.5f)};
    const auto place = [](Vec3 at, Vec3 euler, Vec3 scale) {
        return glm::translate(engine::Mat4(1.0f), at) * glm::mat4_cast(FromEulerDegrees(euler)) *
               glm::scale(engine::Mat4(1.0f), scale);
    };
    struct Case {
        const char* name;
        Vec3 a, b;
        float radius;
        engine::Mat4 model;
        bool meets;
    } cases[] = {
        {"through the middle", {0, 1, -5}, {0, 1, 5}, 0.0f, place({0, 1, 0}, {0, 0, 0}, {1, 1, 1}), true},
        {"stops short", {0, 1, -5}, {0, 1, -1}, 0.0f, place({0, 1, 0}, {0, 0, 0}, {1, 1, 1}), false},
        {"passes beside", {2, 1, -5}, {2, 1, 5}, 0.0f, place({0, 1, 0}, {0, 0, 0}, {1, 1, 1}), false},
        {"grazes within the radius", {1.2f, 1, -5}, {1.2f, 1, 5}, 0.8f, place({0, 1, 0}, {0, 0, 0}, {1, 1, 1}),
         true},
        {"turned post", {2.5f, 1, -5}, {2.5f, 1, 5}, 0.0f, place({0, 1, 0}, {0, 45, 0}, {8, 1, 0.2f}), true},
        {"scaled flat under the line", {0, 2, -5}, {0, 2, 5}, 0.0f, place({0, 0, 0}, {0, 0, 0}, {20, 1, 20}),
         false},
        {"a point inside", {0, 1, 0}, {0, 1, 0}, 0.0f, place({0, 1, 0}, {0, 0, 0}, {1, 1, 1}), true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SegmentMeetsBox(c.a, c.b, c.radius, unit, c.model), c.meets) << c.name;

    // Alongside a turned post, a unit off its axis: inside the post's world-aligned box, yet clear
    // of the post itself, until the radius reaches it.
    const engine::Mat4 post = place({0, 1, 0}, {0, 45, 0}, {8, 1, 0.2f});
    const Vec3 axis = glm::normalize(Vec3(post[0]));
    const Vec3 side(-axis.z, 0.0f, axis.x);
    const Vec3 a = Vec3(0, 1, 0) + side - axis * 2.0f, b = Vec3(0, 1, 0) + side + axis * 2.0f;
    EXPECT_FALSE(SegmentMeetsBox(a, b, 0.0f, unit, post));
    EXPECT_TRUE(SegmentMeetsBox(a, b, 1.0f, unit, post));
}

// ---- the fader and the controller on a small course ------------------------------------

class CameraSightWorld : public StageLookTest {
protected:
    CameraSightWorld() {
        engine::Screen::SetSize(720, 1280);
        m_Rig = engine::SceneObject::Create("Camera Rig");
        m_Node = engine::SceneObject::Create("Main Camera", m_Rig);
        m_Camera = m_Node->AddComponent<engine::Camera>();
        m_Controller = m_Rig->AddComponent<CameraController>();
        m_Fader = m_Rig->AddComponent<OcclusionFader>();
        m_Controller->SetRig(m_Rig, m_Node, m_Camera, nullptr);
        m_Controller->SetOcclusionFader(m_Fader);
        m_View = std::make_shared<CameraParam>();
        m_View->SetPosition({0.0f, 4.0f, -8.0f});
        m_View->SetSelfRotation({20.0f, 0.0f, 0.0f});
        m_Controller->SetCameraParam(m_View);
        m_Runner = engine::SceneObject::Create("Runner");
        m_Body = Block("Body", {0.0f, 1.0f, 0.0f}, {0.8f, 2.0f, 0.6f}, Vec3(0.0f), m_Runner);
    }
    ~CameraSightWorld() override { engine::Screen::SetSafeAreaOverride(std::nullopt); }

    Vec3 Eye() const { return m_Node->GetTransform().Position(); }

    engine::SceneObject* m_Rig = nullptr;
    engine::SceneObject* m_Node = nullptr;
    engine::Camera* m_Camera = nullptr;
    CameraController* m_Controller = nullptr;
    OcclusionFader* m_Fader = nullptr;
    std::shared_ptr<CameraParam> m_View;
    engine::SceneObject* m_Runner = nullptr;
    engine::MeshRenderer* m_Body = nullptr;
};

TEST_F(CameraSightWorld, WhatStandsInTheWayOrAtTheLensFadesAndComesBackOnceClear) {
    m_Controller->SetFollowTargetTransform(m_Runner);
    // Camera at (0, 4, -8) looking at the runner's middle (0, 1, 0).
    engine::MeshRenderer* wall = Block("Wall", {0.0f, 2.5f, -4.0f}, {4.0f, 1.0f, 0.3f});
    engine::MeshRenderer* beside = Block("Post", {4.0f, 2.0f, -4.0f}, {0.3f, 4.0f, 0.3f});
    engine::MeshRenderer* disc = Block("Disc", {1.0f, 4.0f, -7.5f}, {0.6f, 0.05f, 0.6f});
    Step(3);
    EXPECT_FLOAT_EQ(wall->Fade(), m_Fader->FadedAlpha()) << "the wall between them";
    EXPECT_FLOAT_EQ(disc->Fade(), m_Fader->FadedAlpha()) << "a disc beside the lens would fill the screen";
    EXPECT_FLOAT_EQ(beside->Fade(), 1.0f) << "a post off the line";
    EXPECT_FLOAT_EQ(m_Body->Fade(), 1.0f) << "the runner itself";
    EXPECT_TRUE(m_Fader->IsBlocking(*wall));

    // The wall moves out of the way: it is drawn whole again.
    wall->GetTransform().SetPosition({10.0f, 2.5f, -4.0f});
    Step(2);
    EXPECT_FLOAT_EQ(wall->Fade(), 1.0f);
    EXPECT_FALSE(m_Fader->IsBlocking(*wall));

    // Disabling the fader leaves nothing see-through behind.
    m_Fader->SetEnabled(false);
    EXPECT_FLOAT_EQ(disc->Fade(), 1.0f);
}

TEST_F(CameraSightWorld, PiecesCarriedByPhysicsAreFollowedIntoTheLine) {
    m_Controller->SetFollowTargetTransform(m_Runner);
    // Two pieces under one falling body (a pane's pieces share their parent), and a shelf under a
    // kinematic one: only the pieces can be carried, so only their spheres are taken every frame.
    engine::SceneObject* pieces = engine::SceneObject::Create("Pieces");
    pieces->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    engine::MeshRenderer* a = Block("PieceA", {6.0f, 2.5f, -4.0f}, {1.0f, 1.0f, 0.3f}, Vec3(0.0f), pieces);
    engine::MeshRenderer* b = Block("PieceB", {7.5f, 2.5f, -4.0f}, {1.0f, 1.0f, 0.3f}, Vec3(0.0f), pieces);
    engine::SceneObject* rack = engine::SceneObject::Create("Rack");
    rack->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    engine::MeshRenderer* shelf = Block("Shelf", {-6.0f, 2.5f, -4.0f}, {1.0f, 1.0f, 0.3f}, Vec3(0.0f), rack);
    Step(3);
    for (const engine::MeshRenderer* r : {a, b, shelf})
        EXPECT_FLOAT_EQ(r->Fade(), 1.0f) << r->GetSceneObject().Name() << " starts off the line";

    // The body carries both pieces across the line; each fades where it is now.
    pieces->GetTransform().SetPosition({-6.0f, 0.0f, 0.0f});
    Step(3);
    EXPECT_FLOAT_EQ(a->Fade(), m_Fader->FadedAlpha()) << "a piece carried into the line";
    pieces->GetTransform().SetPosition({-7.5f, 0.0f, 0.0f});
    Step(3);
    EXPECT_FLOAT_EQ(b->Fade(), m_Fader->FadedAlpha()) << "its sibling, carried there next";
}

TEST_F(CameraSightWorld, TheCameraBacksOffByTheGrowthOffsetForEveryUnitTheTargetOutgrowsTheReference) {
    m_View->SetGrowthReferenceHeight(2.0f);
    m_View->SetGrowthOffset({0.0f, 1.0f, -2.0f});
    m_Controller->SetFollowTargetTransform(m_Runner);
    EXPECT_TRUE(glm::length(m_Node->GetTransform().LocalPosition() - Vec3(0.0f, 4.0f, -8.0f)) < 1e-4f)
        << "at the reference height the view's own place";

    // Grown to 3.5 units: 1.5 above the reference, snapped by the next view change.
    m_Body->GetTransform().SetLocalScale({1.0f, 1.75f, 1.0f});
    m_View->Apply();
    const Vec3 grown = m_Node->GetTransform().LocalPosition();
    EXPECT_NEAR(grown.y, 4.0f + 1.5f, 1e-3f);
    EXPECT_NEAR(grown.z, -8.0f - 3.0f, 1e-3f);
}

TEST_F(CameraSightWorld, AFramingViewKeepsBothSubjectsInsideANotchedSafeAreaAsTheyMove) {
    engine::Screen::SetSize(1080, 2400);
    engine::Screen::SetSafeAreaOverride(engine::ScreenRect{0, 90, 1080, 2190});
    engine::SceneObject* boss = engine::SceneObject::Create("Boss");
    boss->GetTransform().SetPosition({0.0f, 0.0f, 4.0f});
    Block("Boss Body", {0.0f, 3.0f, 4.0f}, {4.0f, 6.0f, 3.0f}, Vec3(0.0f), boss);
    m_View->SetFOV(55.0f);
    m_View->SetRotation({0.0f, -65.0f, 0.0f});
    m_View->SetSelfRotation({28.0f, 0.0f, 0.0f});
    m_View->SetFollowSpeed(0.2f);
    m_View->SetFrameSubjects(true);
    m_Controller->SetSubjects({boss});
    m_Controller->SetFollowTargetTransform(m_Runner);

    const engine::ScreenRect safe = engine::Screen::SafeArea();
    for (int frame = 0; frame < 30; ++frame) {
        // The boss is knocked back and to the side; the camera keeps up.
        boss->GetTransform().SetPosition({0.1f * static_cast<float>(frame), 0.0f, 4.0f + 0.2f * static_cast<float>(frame)});
        Step(1);
        const auto view = m_Camera->CurrentProjection();
        for (engine::SceneObject* subject : {m_Runner, boss}) {
            const auto box = m_Controller->Subjects().BoundsOf(subject == m_Runner ? 0 : 1);
            ASSERT_TRUE(box);
            const auto shown = view.WorldBoundsToScreenRect(*box);
            ASSERT_TRUE(shown) << subject->Name();
            EXPECT_GE(shown->x, safe.x - 0.5f) << subject->Name() << " frame " << frame;
            EXPECT_GE(shown->y, safe.y - 0.5f) << subject->Name() << " frame " << frame;
            EXPECT_LE(shown->x + shown->width, safe.x + safe.width + 0.5f) << subject->Name() << " frame " << frame;
            EXPECT_LE(shown->y + shown->height, safe.y + safe.height + 0.5f) << subject->Name() << " frame " << frame;
        }
    }
}

}  // namespace
}  // namespace forcerun::test
