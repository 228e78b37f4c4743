// Laying the scenery: runs of straights and cliffs closed by a curve or the goal, pairs every
// model depth, the left copy mirrored. Records come from move paths placed in code; the model is
// the "Marker" template (scale (1, 2, 1), a child "Post").
#include "CameraTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/render/Shader.h"
#include "game/camera/BackgroundManager.h"
#include "game/course/CourseCreator.h"
#include "game/course/CourseMovePath.h"

#include <gtest/gtest.h>

#include <vector>

namespace forcerun {
namespace {

using engine::Quat;
using engine::Vec3;
using engine::math::ApproxEqual;
using PartsType = CourseParam::PartsType;
using CourseData = CourseCreator::CourseData;

// Fixture that reads the manager's result from the scene: the models it lays become children of
// one holder object, so a test calls Create and then counts or measures those children. With a
// depth of 10, a closed run gets its length divided by 10, rounded down, in pairs.
class BackgroundTest : public test::StageLookTest {
protected:
    BackgroundTest() {
        m_Holder = engine::SceneObject::Create("Background");
        m_Manager = m_Holder->AddComponent<BackgroundManager>();
        m_Manager->SetBackgroundModel(engine::Resources::LoadTemplate("Marker"));
        m_Manager->SetBackgroundModelDepth(10.0f);
    }

    /// A record of a piece whose unit-long path starts at `position` facing `rotation`:
    /// straights and cliffs are stretched to `length`, other pieces take it as their path length.
    CourseData Piece(PartsType type, const Vec3& position, const Quat& rotation, float length) {
        engine::SceneObject* piece = engine::SceneObject::Create("Piece");
        piece->GetTransform().SetPositionAndRotation(position, rotation);
        auto* path = piece->AddComponent<CourseMovePath>();
        // A straight or cliff has a path of length 1 and carries its length as the record's scale;
        // other types carry it in the path with a scale of 1. A straight of 20 is 1 × 20 and a
        // curve of 8 is 8 × 1.
        const bool stretched = type == PartsType::Straight || type == PartsType::Cliff;
        path->SetLength(stretched ? 1.0f : length);
        return CourseData(type, *path, stretched ? length : 1.0f);
    }
    CourseData Piece(PartsType type, float z, float length) {
        return Piece(type, Vec3(0.0f, 0.0f, z), engine::math::Identity(), length);
    }

    // Children in the order they were laid. The right copy of a pair comes before the left, so
    // index 2i is the right model of pair i and 2i + 1 its left.
    std::vector<engine::SceneObject*> Models() const {
        std::vector<engine::SceneObject*> out;
        for (std::size_t i = 0; i < m_Holder->ChildCount(); ++i)
            out.push_back(&m_Holder->Child(i));
        return out;
    }

    engine::SceneObject* m_Holder = nullptr;
    BackgroundManager* m_Manager = nullptr;
};

// The cliff does not close the run that the straight began: 20 + 10 gives 30, which at a depth of
// 10 is three pairs, or six models.
TEST_F(BackgroundTest, StraightAndCliffMakeOneStretchClosedByTheCurve) {
    const CourseCreator::CourseDataList course = {
        Piece(PartsType::Straight, 0.0f, 20.0f),
        Piece(PartsType::Cliff, 20.0f, 10.0f),
        Piece(PartsType::LeftCurve, 30.0f, 8.0f),
    };
    m_Manager->Create(course);

    const auto models = Models();
    ASSERT_EQ(models.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE("pair " + std::to_string(i));
        const engine::Transform& right = models[2 * i]->GetTransform();
        const engine::Transform& left = models[2 * i + 1]->GetTransform();
        const float z = 10.0f * static_cast<float>(i);
        // The pair stands half of 5.5 to either side of the centre line, hence 2.75, and z
        // advances by one depth per pair: 0, 10, 20.
        EXPECT_TRUE(ApproxEqual(right.Position(), Vec3(2.75f, 0.0f, z)));
        EXPECT_TRUE(ApproxEqual(left.Position(), Vec3(-2.75f, 0.0f, z)));
        EXPECT_TRUE(ApproxEqual(right.LocalScale(), Vec3(1.0f, 2.0f, 1.0f)));
        EXPECT_TRUE(ApproxEqual(left.LocalScale(), Vec3(-1.0f, 2.0f, 1.0f)));
        // The mirror carries the model's own parts across: its post stands outside the left edge.
        EXPECT_TRUE(ApproxEqual(models[2 * i]->FindChild("Post")->GetTransform().Position(),
                                Vec3(5.75f, 0.0f, z + 5.0f)));
        // The post is 3 out and 5 along from the model's origin, so 2.75 + 3 = 5.75 on the right.
        // On the left the negative x scale turns the 3 into −3, giving −5.75; a copy merely moved
        // across would have its post at 0.25.
        EXPECT_TRUE(ApproxEqual(models[2 * i + 1]->FindChild("Post")->GetTransform().Position(),
                                Vec3(-5.75f, 0.0f, z + 5.0f)));
    }
}

TEST_F(BackgroundTest, StretchesThatGetNoModels) {
    struct Case {
        const char* what;
        float depth;
        std::vector<std::pair<PartsType, float>> pieces;
    };
    // A run of 9.9 holds no whole depth of 10. A depth of zero or below must end without laying
    // anything, although 40 units of road are there to fill. Curves and goals close a run but add
    // no length to it, even at 30.
    const std::vector<Case> cases = {
        {"shorter than one depth", 10.0f, {{PartsType::Straight, 9.9f}, {PartsType::Goal, 5.0f}}},
        {"depth 0", 0.0f, {{PartsType::Straight, 40.0f}, {PartsType::RightCurve, 8.0f}}},
        {"negative depth", -10.0f, {{PartsType::Straight, 40.0f}, {PartsType::RightCurve, 8.0f}}},
        {"open at the end", 10.0f, {{PartsType::LeftCurve, 8.0f}, {PartsType::Straight, 40.0f}}},
        {"curves and goal only", 10.0f, {{PartsType::LeftCurve, 30.0f}, {PartsType::Goal, 30.0f}}},
        {"empty course", 10.0f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_Manager->SetBackgroundModelDepth(c.depth);
        CourseCreator::CourseDataList course;
        float z = 0.0f;
        for (const auto& [type, length] : c.pieces) {
            course.push_back(Piece(type, z, length));
            z += length;
        }
        m_Manager->Create(course);
        EXPECT_EQ(m_Holder->ChildCount(), 0u);
    }
}

TEST_F(BackgroundTest, EachClosedRunStartsItsOwnPairs) {
    // 25 → two pairs (the 5 left over gets none), a curve, 12 + 3 → one pair, the goal,
    // then an open straight of 50 that gets nothing.
    const CourseCreator::CourseDataList course = {
        Piece(PartsType::Straight, 0.0f, 25.0f),   Piece(PartsType::RightCurve, 25.0f, 8.0f),
        Piece(PartsType::Straight, 100.0f, 12.0f), Piece(PartsType::Straight, 112.0f, 3.0f),
        Piece(PartsType::Goal, 115.0f, 10.0f),     Piece(PartsType::Straight, 200.0f, 50.0f),
    };
    m_Manager->Create(course);
    std::vector<float> rightZ;
    for (engine::SceneObject* model : Models()) {
        const Vec3 p = model->GetTransform().Position();
        // The course runs along +z at x = 0, so a positive x picks the right-hand copies, one per
        // pair.
        if (p.x > 0.0f)
            rightZ.push_back(p.z);
    }
    // The second run counts from its own first piece at z = 100. The 5 left over from the first
    // run is not carried into it, or 5 + 15 = 20 would make two pairs there.
    EXPECT_EQ(rightZ, (std::vector<float>{0.0f, 10.0f, 100.0f}));
    EXPECT_EQ(m_Holder->ChildCount(), 6u);
}

TEST_F(BackgroundTest, TurnedStretchFollowsItsStartRotation) {
    // A run starting at (5, 1, 40) heading +x: forward is +x, right is −z.
    const Quat turned = engine::math::AngleAxisDegrees(90.0f, engine::math::Up);
    const Vec3 start(5.0f, 1.0f, 40.0f);
    const CourseCreator::CourseDataList course = {
        Piece(PartsType::Straight, start, turned, 15.0f),
        Piece(PartsType::Cliff, start + Vec3(15.0f, 0.0f, 0.0f), turned, 5.0f),
        Piece(PartsType::Goal, start + Vec3(20.0f, 0.0f, 0.0f), turned, 10.0f),
    };
    m_Manager->Create(course);

    const auto models = Models();
    ASSERT_EQ(models.size(), 4u);
    // Right is −z here, so the right copy stands at 40 − 2.75 = 37.25 and the left at 42.75. The
    // run is 15 + 5 = 20 long, which gives a second pair 10 further along +x.
    const Vec3 expected[] = {
        {5.0f, 1.0f, 37.25f}, {5.0f, 1.0f, 42.75f}, {15.0f, 1.0f, 37.25f}, {15.0f, 1.0f, 42.75f}};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE("model " + std::to_string(i));
        EXPECT_TRUE(ApproxEqual(models[i]->GetTransform().Position(), expected[i]));
        EXPECT_TRUE(ApproxEqual(models[i]->GetTransform().Rotation(), turned));
    }
}

TEST_F(BackgroundTest, StretchUnderAMovedManagerIsPlacedInTheWorld) {
    // The records are world placements; the manager's own node may sit anywhere.
    m_Holder->GetTransform().SetPosition(Vec3(100.0f, 0.0f, 0.0f));
    // Called directly with a width of 2 and a length of 10: one pair at half the width, x = 1 and
    // −1. Positions taken as local to the holder would come out at 101 and 99.
    m_Manager->CreateBackgroundModels(Vec3(0.0f), engine::math::Identity(), 2.0f, 10.0f);
    const auto models = Models();
    ASSERT_EQ(models.size(), 2u);
    EXPECT_TRUE(ApproxEqual(models[0]->GetTransform().Position(), Vec3(1.0f, 0.0f, 0.0f)));
    EXPECT_TRUE(ApproxEqual(models[1]->GetTransform().Position(), Vec3(-1.0f, 0.0f, 0.0f)));
}

TEST_F(BackgroundTest, MissingModelIsLoggedAndLaysNothing) {
    m_Manager->SetBackgroundModel(nullptr);
    engine::LogCapture log;
    // A length of 30 would be three pairs at depth 10, yet the log must hold a single error, not
    // one for every pair.
    m_Manager->CreateBackgroundModels(Vec3(0.0f), engine::math::Identity(), 5.5f, 30.0f);
    EXPECT_EQ(m_Holder->ChildCount(), 0u);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error),
              (std::vector<std::string>{"BackgroundManager 'Background' has no m_BackgroundModel"}));
}

TEST_F(BackgroundTest, ManagerLoadsItsFieldsFromATemplate) {
    engine::SceneObject& look = Make("StageLook");
    auto* manager = look.GetComponent<BackgroundManager>();
    ASSERT_NE(manager, nullptr);
    ASSERT_NE(manager->BackgroundModel(), nullptr);
    EXPECT_EQ(manager->BackgroundModel()->ResourcePath(), "templates/Marker");
    // Two pairs out of a length of 20 also check the depth read from the template: it must be more
    // than 6.67 and at most 10.
    manager->CreateBackgroundModels(Vec3(0.0f), engine::math::Identity(), 5.5f, 20.0f);
    EXPECT_EQ(look.ChildCount(), 1u + 4u);  // its camera and two pairs
}

/// Whether the ground's triangles cover the point (x, z) seen from above.
bool Covered(const engine::Mesh& mesh, float x, float z) {
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    auto edge = [&](const Vec3& a, const Vec3& b) { return (b.x - a.x) * (z - a.z) - (b.z - a.z) * (x - a.x); };
    for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vec3 &a = p[idx[i]], &b = p[idx[i + 1]], &c = p[idx[i + 2]];
        const float e0 = edge(a, b), e1 = edge(b, c), e2 = edge(c, a);
        if ((e0 >= 0 && e1 >= 0 && e2 >= 0) || (e0 <= 0 && e1 <= 0 && e2 <= 0))
            return true;
    }
    return false;
}

TEST_F(BackgroundTest, GroundReachesTheMarginBeyondEveryPieceCurvesIncluded) {
    m_Manager->SetGroundMargin(50.0f);
    // A straight up +z, a turned stretch heading +x (a curve's place, laid as records), the goal.
    const Quat turned = engine::math::AngleAxisDegrees(90.0f, engine::math::Up);
    const CourseCreator::CourseDataList course = {
        Piece(PartsType::Straight, Vec3(0.0f, 2.0f, 0.0f), engine::math::Identity(), 30.0f),
        Piece(PartsType::RightCurve, Vec3(0.0f, 2.0f, 30.0f), engine::math::Identity(), 8.0f),
        Piece(PartsType::Straight, Vec3(10.0f, 2.0f, 40.0f), turned, 40.0f),
        Piece(PartsType::Goal, Vec3(50.0f, 2.0f, 40.0f), turned, 10.0f),
    };
    const auto mesh = m_Manager->BuildGroundMesh(course);
    ASSERT_GT(mesh->TriangleCount(), 0u);
    for (const Vec3& v : mesh->Positions())
        ASSERT_FLOAT_EQ(v.y, 2.0f - 0.05f) << "a hair under the road";
    for (const Vec3& n : mesh->Normals())
        ASSERT_TRUE(ApproxEqual(n, engine::math::Up));
    // The pieces span x 0..50 and z 0..40 (these records' paths have no segments: each ends
    // where it starts).
    struct Case {
        float x, z;
        bool covered;
    };
    for (const Case& c : std::vector<Case>{{0, 0, true},     {5, 35, true},     {50, 40, true},
                                           {-49, -49, true}, {99, 89, true},    {-51, 20, false},
                                           {101, 20, false}, {30, -51, false},  {30, 91, false}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.z << ")");
        EXPECT_EQ(Covered(*mesh, c.x, c.z), c.covered);
    }
    EXPECT_EQ(m_Manager->BuildGroundMesh({})->VertexCount(), 0u) << "no course, no ground";
}

TEST_F(BackgroundTest, CliffOpensAHoleInTheGroundOverItsPit) {
    m_Manager->SetCliffGapHalfWidth(10.0f);
    const Quat turned = engine::math::AngleAxisDegrees(-90.0f, engine::math::Up);
    const CourseCreator::CourseDataList course = {
        Piece(PartsType::Straight, 0.0f, 20.0f),
        Piece(PartsType::Cliff, 20.0f, 8.0f),  // z 20..28
        Piece(PartsType::Straight, 28.0f, 20.0f),
        // A second cliff heading -x from (0, 0, 60): x -12..0.
        Piece(PartsType::Cliff, Vec3(0.0f, 0.0f, 60.0f), turned, 12.0f),
    };
    const auto mesh = m_Manager->BuildGroundMesh(course);
    struct Case {
        float x, z;
        bool covered;
    };
    for (const Case& c : std::vector<Case>{{0, 24, false},   {9.5f, 21, false}, {-9.5f, 27, false},
                                           {10.5f, 24, true}, {-10.5f, 24, true}, {0, 19.5f, true},
                                           {0, 28.5f, true},  {-6, 51, false},   {-6, 69, false},
                                           {-6, 71, true},    {1, 60, true},     {-13, 60, true}}) {
        SCOPED_TRACE(testing::Message() << "(" << c.x << ", " << c.z << ")");
        EXPECT_EQ(Covered(*mesh, c.x, c.z), c.covered);
    }
}

TEST_F(BackgroundTest, CreateLaysTheGroundInWorldCoordinates) {
    m_Holder->GetTransform().SetPosition(Vec3(100.0f, 5.0f, 0.0f));
    const CourseCreator::CourseDataList course = {Piece(PartsType::Straight, 0.0f, 5.0f),
                                                  Piece(PartsType::Goal, 5.0f, 10.0f)};
    m_Manager->Create(course);
    EXPECT_EQ(m_Holder->ChildCount(), 0u) << "no template, no ground";

    m_Manager->SetGround(engine::Resources::LoadTemplate("Ground"));
    m_Manager->Create(course);
    ASSERT_EQ(m_Holder->ChildCount(), 1u);
    engine::SceneObject& ground = m_Holder->Child(0);
    EXPECT_TRUE(ApproxEqual(ground.GetTransform().Position(), Vec3(0.0f)));
    const auto& mesh = ground.GetComponent<engine::MeshFilter>()->GetMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_TRUE(Covered(*mesh, 0.0f, 2.0f));
    EXPECT_EQ(mesh->Colors().front(), m_Manager->GroundColor().ToVec4());
}

TEST(ShippedBackgroundTest, GroundOutreachesTheFogAndOpensOverTheCliffsPitWhichTheSceneryClears) {
    // Scenery is laid along cliffs too: nothing of it may hang over the pit.
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = engine::Application::DefaultAssetsRoot();
    engine::Application app(settings);
    const auto cliff = engine::Resources::LoadTemplate("CourseCliff");
    ASSERT_NE(cliff, nullptr);
    const engine::SceneObject* pit = cliff->Root().FindChild("Stretch")->FindChild("Pit");
    ASSERT_NE(pit, nullptr);
    const engine::Bounds pitBounds = pit->GetComponent<engine::MeshFilter>()->GetMesh()->LocalBounds();
    const float pitOuter = pitBounds.Max().x;  // the walls' outer faces

    const BackgroundManager defaults;
    // The fog has swallowed the ground before its edge, seen from a camera 20 units off the course.
    const auto material = engine::Assets::Load<engine::Material>("materials/Background");
    ASSERT_NE(material, nullptr);
    EXPECT_GT(defaults.GroundMargin(), material->GetFloat(engine::Shader::PropertyToID("_FogEnd")) + 20.0f);
    EXPECT_LT(defaults.CliffGapHalfWidth(), pitOuter) << "the ground's rim rests on the pit's walls";
    EXPECT_GT(defaults.CliffGapHalfWidth(), pitOuter - 1.0f);

    const auto scenery = engine::Resources::LoadTemplate("Background");
    ASSERT_NE(scenery, nullptr);
    const engine::Bounds b = scenery->Root().GetComponent<engine::MeshFilter>()->GetMesh()->LocalBounds();
    EXPECT_GE(b.Min().x + BackgroundManager::kCourseWidth * 0.5f, pitOuter);
}

TEST(ShippedBackgroundTest, ModelStaysOffTheRoadWithinItsDepth) {
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = engine::Application::DefaultAssetsRoot();
    engine::Application app(settings);
    const auto tmpl = engine::Resources::LoadTemplate("Background");
    ASSERT_NE(tmpl, nullptr);
    const engine::SceneObject& root = tmpl->Root();
    const engine::Mat4 toRoot = root.GetTransform().WorldToLocalMatrix();

    const auto renderers = root.GetComponentsInChildren<engine::MeshRenderer>(true);
    ASSERT_FALSE(renderers.empty());
    EXPECT_LE(renderers.size(), 4u) << "a course lays dozens of these";
    for (engine::MeshRenderer* renderer : renderers) {
        const engine::SceneObject& object = renderer->GetSceneObject();
        SCOPED_TRACE(object.Path());
        // One shared material, so the stage colour reaches every part at once.
        ASSERT_NE(renderer->GetSharedMaterial(), nullptr);
        EXPECT_EQ(renderer->GetSharedMaterial()->ResourcePath(), "materials/Background");
        const auto* filter = object.GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter != nullptr && filter->GetMesh() != nullptr);
        const engine::Bounds b =
            filter->GetMesh()->LocalBounds().Transformed(toRoot * object.GetTransform().LocalToWorldMatrix());
        // The origin sits 2.75 from the centre line and the road's edge at 5: stay beyond 2.5.
        EXPECT_GE(b.Min().x, 2.5f - 1e-4f);
        EXPECT_GE(b.Min().y, -0.05f - 1e-4f) << "stands on the ground, which the manager lays";
        EXPECT_GE(b.Min().z, -1e-4f);
        EXPECT_LE(b.Max().z, 10.0f + 1e-4f);
    }
}

}  // namespace
}  // namespace forcerun
