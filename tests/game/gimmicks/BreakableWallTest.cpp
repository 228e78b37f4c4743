// The breakable wall: the extruded mesh of an outline, the normal draws behind the scatter, and
// walls built from a small template in a headless world: the list of slabs across breaks,
// re-breaks and expiry, the pieces' areas, masses and push, the slabs too small to break, bad
// data that must leave a slab whole, and a piece the character runs into.

#include "GimmickTestSupport.h"

#include "engine/core/Layers.h"
#include "engine/core/Random.h"
#include "engine/core/Resources.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/gimmicks/BreakableSurface.h"
#include "game/gimmicks/GimmickWall.h"
#include "game/player/Player.h"

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace forcerun::test {
namespace {

using engine::Vec2;
using engine::Vec3;
using ::testing::HasSubstr;

// ---- the mesh ------------------------------------------------------------------------------

struct OutlineCase {
    const char* name;
    std::vector<Vec2> outline;
};

// Each outline passed in must be convex and counter-clockwise. The test measures "outward" from
// the mean of the corners, which is sure to lie inside only for a convex shape, and it expects the
// front cap to face +z.
class MeshFromPolygonCase : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(MeshFromPolygonCase, CapsAndSidesHaveFlatOutwardNormalsThatTheirWindingAgreesWith) {
    const std::vector<Vec2>& outline = GetParam().outline;
    const std::size_t n = outline.size();
    const float thickness = 0.4f;
    const auto mesh = BreakableSurface::MeshFromPolygon(outline, thickness);
    // Each cap has n vertices of its own and each side has four, so no vertex is shared across a
    // hard edge: 2n + 4n = 6n. The caps are fans of n - 2 triangles and each side is two
    // triangles, so the indices are 2 * 3(n - 2) + 6n = 12n - 12. A square gives 24 vertices and
    // 36 indices.
    ASSERT_EQ(mesh->VertexCount(), 6 * n);
    ASSERT_EQ(mesh->Indices().size(), 12 * n - 12);
    EXPECT_TRUE(mesh->Uvs().empty());

    // The mean of the corners serves as an inside point, the reference for telling an outward side
    // normal from an inward one further down.
    Vec2 centre(0.0f);
    for (const Vec2& p : outline)
        centre += p / static_cast<float>(n);
    const auto& positions = mesh->Positions();
    const auto& normals = mesh->Normals();
    // The caps fill the first 2n vertices, front then back, both in outline order. The outline
    // lies in the middle of the thickness, so 0.4 puts the caps at z = 0.2 and z = -0.2.
    for (std::size_t i = 0; i < n; ++i) {
        EXPECT_EQ(positions[i], Vec3(outline[i], 0.2f)) << "front " << i;
        EXPECT_EQ(normals[i], Vec3(0, 0, 1));
        EXPECT_EQ(positions[n + i], Vec3(outline[i], -0.2f)) << "back " << i;
        EXPECT_EQ(normals[n + i], Vec3(0, 0, -1));
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The sides' vertices follow the two caps in blocks of four. For a square, side 0 starts
        // at vertex 8 and side 3 at vertex 20; the modulo closes the ring, so side 3 runs from the
        // last corner back to the first.
        const std::size_t b = 2 * n + 4 * i;
        const Vec2& from = outline[i];
        const Vec2& to = outline[(i + 1) % n];
        EXPECT_EQ(positions[b], Vec3(from, 0.2f));
        EXPECT_EQ(positions[b + 1], Vec3(from, -0.2f));
        EXPECT_EQ(positions[b + 2], Vec3(to, -0.2f));
        EXPECT_EQ(positions[b + 3], Vec3(to, 0.2f));
        const Vec3 normal = normals[b];
        EXPECT_NEAR(glm::length(normal), 1.0f, 1e-6f);
        EXPECT_FLOAT_EQ(normal.z, 0.0f);
        EXPECT_NEAR(glm::dot(Vec2(normal), to - from), 0.0f, 1e-6f) << "side " << i << " stands on its edge";
        // The vector from the inside point to the edge's midpoint points out of a convex outline,
        // so a positive dot product rules out a normal that is flipped although it is
        // perpendicular to the edge.
        EXPECT_GT(glm::dot(Vec2(normal), (from + to) * 0.5f - centre), 0.0f) << "side " << i << " faces out";
        for (std::size_t k = 1; k < 4; ++k)
            EXPECT_EQ(normals[b + k], normal) << "one normal for the whole side";
    }
    // Every triangle's corners share one normal, and the triangle turns the way the engine draws
    // front faces seen from that side (the cross product of its edges points along the normal).
    const auto& indices = mesh->Indices();
    for (std::size_t t = 0; t < indices.size(); t += 3) {
        const Vec3 &a = positions[indices[t]], &b = positions[indices[t + 1]], &c = positions[indices[t + 2]];
        const Vec3 normal = normals[indices[t]];
        EXPECT_EQ(normals[indices[t + 1]], normal) << "triangle " << t / 3;
        EXPECT_EQ(normals[indices[t + 2]], normal) << "triangle " << t / 3;
        // The comparison is strict, so a triangle with no area fails as well as one wound the
        // wrong way.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), normal), 0.0f) << "triangle " << t / 3;
    }
    EXPECT_EQ(std::vector<std::uint32_t>(indices.begin(), indices.begin() + 3),
              (std::vector<std::uint32_t>{0, 1, 2}))
        << "the front fan comes first";
}

// Three, four and five corners check that the counts follow the formulas: 18, 24 and 30 vertices,
// with 24, 36 and 48 indices.
INSTANTIATE_TEST_SUITE_P(
    Outlines, MeshFromPolygonCase,
    ::testing::Values(OutlineCase{"Triangle", {{0, 0}, {1, 0}, {0, 1}}},
                      OutlineCase{"Square", {{-1, -0.5f}, {1, -0.5f}, {1, 0.5f}, {-1, 0.5f}}},
                      OutlineCase{"Pentagon",
                                  {{0, -1}, {1, -0.3f}, {0.6f, 0.8f}, {-0.6f, 0.8f}, {-1, -0.3f}}}),
    [](const auto& test) { return std::string(test.param.name); });

// Too few points must still give a mesh object, since it is dereferenced here, but one with no
// vertices or triangles.
TEST(MeshFromPolygon, AnOutlineOfFewerThanThreePointsGivesAnEmptyMesh) {
    for (const std::vector<Vec2>& outline : {std::vector<Vec2>{}, std::vector<Vec2>{{0, 0}, {1, 0}}}) {
        const auto mesh = BreakableSurface::MeshFromPolygon(outline, 1.0f);
        EXPECT_EQ(mesh->VertexCount(), 0u);
        EXPECT_EQ(mesh->TriangleCount(), 0u);
    }
}

// ---- the normal draws ----------------------------------------------------------------------

struct DrawCase {
    const char* name;
    std::vector<float> uniforms;  // what the generator returns, in order
    float expected;
};

// The generator is passed in as a callable, so each row can feed chosen uniforms and compare the
// result with a number worked out by hand.
class NormalizedRandomCase : public ::testing::TestWithParam<DrawCase> {};

TEST_P(NormalizedRandomCase, DrawsTheRadiusFirstAndNeverGoesInfinite) {
    // Counts the draws as the lambda hands them out. Exactly two must be used per value, since a
    // different number would shift everything drawn later from the same sequence.
    std::size_t next = 0;
    const auto& uniforms = GetParam().uniforms;
    const float value = BreakableSurface::NormalizedRandom(0.5f, 0.5f, [&] { return uniforms[next++]; });
    EXPECT_EQ(next, 2u) << "two draws";
    EXPECT_TRUE(std::isfinite(value));
    EXPECT_NEAR(value, GetParam().expected, 1e-4f);
}

// The expected values fit mean + spread * sqrt(-2 ln u1) * sin(2 pi u2). With u1 = 0.5 and u2 =
// 0.25 the root is 1.17741 and the sine is 1. Swapping the draws would give sin(pi) = 0 and a
// plain 0.5, so the Half/Quarter rows pin the order. A first draw of 1 makes the radius 0, which
// leaves the mean.
INSTANTIATE_TEST_SUITE_P(
    Draws, NormalizedRandomCase,
    ::testing::Values(
        // A first draw of 0 reads as the generator's smallest step, 2^-24: sqrt(48 ln 2) = 5.7682.
        DrawCase{"ZeroThenQuarter", {0.0f, 0.25f}, 0.5f + 0.5f * 5.76815f},
        DrawCase{"ZeroThenZero", {0.0f, 0.0f}, 0.5f},
        DrawCase{"HalfThenQuarter", {0.5f, 0.25f}, 0.5f + 0.5f * 1.17741f},
        DrawCase{"QuarterThenHalf", {0.25f, 0.5f}, 0.5f}, DrawCase{"OneThenQuarter", {1.0f, 0.25f}, 0.5f}),
    [](const auto& test) { return std::string(test.param.name); });

// The seed is fixed, so the run repeats exactly. With 20000 draws of spread 0.5 the standard error
// of the mean is about 0.0035, so the 0.02 tolerance is wide enough for sampling noise yet still
// catches a wrong mean or spread.
TEST(NormalizedRandom, TheEngineSequenceGivesTheAskedMeanAndSpread) {
    engine::Random::Seed(7);
    double sum = 0.0;
    double squares = 0.0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const double v = BreakableSurface::NormalizedRandom(0.5f, 0.5f);
        ASSERT_TRUE(std::isfinite(v));
        sum += v;
        squares += v * v;
    }
    const double mean = sum / kDraws;
    EXPECT_NEAR(mean, 0.5, 0.02);
    // The spread is the root of the mean square less the squared mean. For the asked values that
    // is sqrt(0.5 - 0.25) = 0.5.
    EXPECT_NEAR(std::sqrt(squares / kDraws - mean * mean), 0.5, 0.02);
}

// ---- walls in a world ----------------------------------------------------------------------

/// A wall with one slab per entry of `slabs` (each an object entry's position, scale and fields).
struct SlabSpec {
    // The defaults describe a slab 2 wide, 1 high and 0.2 thick, so its area is 2. Many numbers in
    // the tests below rest on that area.
    Vec3 position{0.0f, 1.0f, 0.0f};
    Vec3 scale{2.0f, 1.0f, 0.2f};
    float mass = 1.0f;
    // Extra keys for the slab's BreakableSurface entry; they are merged last, so they override a
    // key that MakeWall sets itself.
    nlohmann::json fields = nlohmann::json::object();
};

// Builds walls from JSON rather than from a shipped template, so each test sets only the slab
// fields it cares about. ListIsExact compares with every slab in the world, so it holds only while
// a single wall exists.
class WallWorld : public GimmickWorld {
protected:
    // Writes the template, instantiates it, poses the wall and then calls Init, which turns each
    // slab's scale into an outline, a thickness and a mesh. The slabs are listed in the order of
    // the argument, and tests rely on that when they index Slabs(wall).
    GimmickWall& MakeWall(const std::vector<SlabSpec>& slabs, const Vec3& position = Vec3(0.0f),
                          const Vec3& euler = Vec3(0.0f)) {
        nlohmann::json root = {{"name", "Wall"}, {"children", nlohmann::json::array()}};
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = 0; i < slabs.size(); ++i) {
            const std::string name = "Slab" + std::to_string(i);
            const std::string path = "Wall/" + name;
            // The three references are paths from the template's root, and they point back at the
            // slab's own object, which carries the body, the collider and the filter.
            nlohmann::json surface = {{"type", "BreakableSurface"},
                                      {"m_Rigidbody", path},
                                      {"m_MeshCollider", path},
                                      {"m_Filter", path}};
            // A row that writes {} for its fields yields a JSON null, not an empty object, and
            // update() throws on anything but an object.
            if (slabs[i].fields.is_object())
                surface.update(slabs[i].fields);
            const Vec3 p = slabs[i].position;
            const Vec3 s = slabs[i].scale;
            // The body starts frozen and without gravity, and its collider is disabled, so a slab
            // stands still until something breaks it.
            root["children"].push_back({{"name", name},
                                        {"position", {p.x, p.y, p.z}},
                                        {"scale", {s.x, s.y, s.z}},
                                        {"components",
                                         {{{"type", "Rigidbody"},
                                           {"m_UseGravity", false},
                                           {"m_Constraints", "FreezeAll"},
                                           {"m_Mass", slabs[i].mass}},
                                          {{"type", "MeshCollider"}, {"enabled", false}},
                                          {{"type", "MeshFilter"}},
                                          {{"type", "MeshRenderer"}},
                                          surface}}});
            list.push_back(path);
        }
        // The component is added after the loop because the list is copied into the JSON here and
        // must already hold every slab's path.
        root["components"] = {{{"type", "GimmickWall"}, {"m_BreakableSurfaces", list}}};
        std::string error;
        m_Template = engine::Template::FromJson(root, "Wall.json", &error);
        EXPECT_TRUE(m_Template) << error;
        engine::SceneObject* wall = engine::Instantiate(*m_Template);
        wall->GetTransform().SetPosition(position);
        wall->GetTransform().SetEulerAngles(euler);
        auto* component = wall->GetComponent<GimmickWall>();
        component->Init();
        return *component;
    }

    // Returns a snapshot of plain pointers in list order. Once a frame has removed a slab, its old
    // pointer may only be compared, not dereferenced; an entry whose slab is gone comes back as
    // null.
    static std::vector<BreakableSurface*> Slabs(const GimmickWall& wall) {
        std::vector<BreakableSurface*> out;
        for (const auto& ref : wall.BreakableSurfaces())
            out.push_back(ref.Get());
        return out;
    }
    /// Every slab that exists in the world, listed or not.
    static std::set<BreakableSurface*> SlabsInWorld() {
        std::set<BreakableSurface*> out;
        engine::World* world = engine::World::Current();
        for (engine::Scene* scene : {&world->ActiveScene(), &world->PersistentScene()})
            for (std::size_t i = 0; i < scene->RootCount(); ++i)
                for (BreakableSurface* s : scene->Root(i).GetComponentsInChildren<BreakableSurface>(true))
                    out.insert(s);
        return out;
    }
    /// The wall's list holds every slab of the world once, and nothing else.
    static ::testing::AssertionResult ListIsExact(const GimmickWall& wall) {
        // Duplicates are tested first by comparing sizes. Two dead entries are both null and
        // collapse into one set element, so they are reported as "listed twice" rather than
        // "gone".
        const std::vector<BreakableSurface*> listed = Slabs(wall);
        const std::set<BreakableSurface*> unique(listed.begin(), listed.end());
        if (unique.size() != listed.size())
            return ::testing::AssertionFailure() << "a slab is listed twice";
        if (unique.count(nullptr) != 0)
            return ::testing::AssertionFailure() << "a listed slab is gone";
        if (unique != SlabsInWorld())
            return ::testing::AssertionFailure()
                   << listed.size() << " listed, " << SlabsInWorld().size() << " in the world";
        return ::testing::AssertionSuccess();
    }

    /// `frames` frames of play: the wall's frame work, then the engine's frame.
    void Play(GimmickWall& wall, int frames) {
        for (int i = 0; i < frames; ++i) {
            wall.ManagedUpdate();
            App().Step();
        }
    }

    std::shared_ptr<engine::Template> m_Template;
};

TEST_F(WallWorld, ATemplateSlabTakesItsOutlineAndThicknessFromItsScale) {
    GimmickWall& wall = MakeWall({SlabSpec{}});
    BreakableSurface& slab = *Slabs(wall).front();
    EXPECT_THAT(slab.Polygon(),
                ::testing::ElementsAre(Vec2(-1, -0.5f), Vec2(1, -0.5f), Vec2(1, 0.5f), Vec2(-1, 0.5f)));
    EXPECT_FLOAT_EQ(slab.Thickness(), 0.2f);
    EXPECT_FLOAT_EQ(slab.Area(), 2.0f);
    // Init moves the size into the vertices and resets the scale to 1. If the scale stayed at (2,
    // 1, 0.2), the size would be applied twice.
    EXPECT_EQ(slab.GetTransform().LocalScale(), Vec3(1.0f)) << "the mesh carries the size";
    ASSERT_NE(slab.Filter()->GetMesh(), nullptr);
    EXPECT_EQ(slab.Filter()->GetMesh()->VertexCount(), 24u);
    EXPECT_EQ(slab.Collider()->GetMesh(), slab.Filter()->GetMesh());
    EXPECT_FALSE(slab.Collider()->IsEnabled()) << "a standing slab keeps its collider off";
    EXPECT_FALSE(slab.IsBroken());
}

TEST_F(WallWorld, TheListFollowsEveryBreakReBreakAndExpiry) {
    engine::Random::Seed(11);
    GimmickWall& wall = MakeWall({SlabSpec{}, SlabSpec{.position = {3, 1, 0}}});
    BreakableSurface* first = Slabs(wall)[0];
    wall.BreakAll(10.0f);
    // Checked before the frame runs: the shattered slabs are still in the world and still listed
    // beside their new pieces. The next Step removes them from both.
    EXPECT_TRUE(ListIsExact(wall)) << "pieces are listed as they are made";
    App().Step();
    EXPECT_TRUE(ListIsExact(wall)) << "the broken slabs are gone from the list";
    EXPECT_THAT(Slabs(wall), ::testing::Not(::testing::Contains(first)));
    const std::size_t pieces = wall.BreakableSurfaces().size();
    EXPECT_GT(pieces, 2u);
    EXPECT_LE(pieces, 20u) << "at most one piece per point";
    for (BreakableSurface* piece : Slabs(wall))
        EXPECT_TRUE(piece->IsBroken());

    // A piece broken again half-way through its life makes pieces with a fresh life time.
    Play(wall, 60);
    const std::vector<BreakableSurface*> listed = Slabs(wall);
    // The largest piece is the best candidate for being above the least area; the assertion below
    // makes sure it is, as a smaller one would only fall.
    BreakableSurface* reBroken =
        *std::ranges::max_element(listed, {}, [](BreakableSurface* s) { return s->Area(); });
    ASSERT_GT(reBroken->Area(), reBroken->MinBreakArea());
    reBroken->Break(Vec2(0.0f), 10.0f);
    App().Step();
    EXPECT_TRUE(ListIsExact(wall));
    EXPECT_THAT(Slabs(wall), ::testing::Not(::testing::Contains(reBroken)));
    // Only the pieces made by the second break still have a life time of exactly 0, because no
    // ManagedUpdate has run since. The older ones have aged for 60 frames.
    std::vector<BreakableSurface*> young;
    for (BreakableSurface* s : Slabs(wall))
        if (s->CurrentLifeTime() == 0.0f)
            young.push_back(s);

    // ManagedUpdate ages them: the first pieces go at 2 s, the re-broken ones a second later.
    Play(wall, 70);
    EXPECT_TRUE(ListIsExact(wall));
    EXPECT_THAT(Slabs(wall), ::testing::UnorderedElementsAreArray(young));
    Play(wall, 60);
    EXPECT_TRUE(wall.BreakableSurfaces().empty());
    EXPECT_TRUE(SlabsInWorld().empty());
}

TEST_F(WallWorld, PiecesTheCharacterRunsIntoBreakAsFarAsTheFramesShareOfBreaksReaches) {
    struct Case {
        int breaksPerFrame;
        std::vector<int> brokenByFrame;  // of three pieces hit in one frame
    };
    for (const Case& c : {Case{1, {1, 2, 3}}, Case{2, {2, 3, 3}}, Case{0, {3, 3, 3}}}) {
        SCOPED_TRACE(c.breaksPerFrame);
        engine::Random::Seed(5);
        GimmickWall& wall = MakeWall({SlabSpec{.scale = {4.0f, 3.0f, 0.2f}}});
        wall.SetBreaksPerFrame(c.breaksPerFrame);
        wall.BreakAll(10.0f);
        App().Step();
        std::vector<engine::Ref<BreakableSurface>> hit;
        for (BreakableSurface* piece : Slabs(wall))
            if (hit.size() < 3 && piece->Area() > piece->MinBreakArea())
                hit.emplace_back(piece);
        ASSERT_EQ(hit.size(), 3u);
        // Three hits in one frame's physics, as when the character runs into the shower.
        for (const auto& piece : hit)
            piece->OnBreakRequested.Invoke(*piece, 10.0f);
        for (std::size_t frame = 0; frame < c.brokenByFrame.size(); ++frame) {
            if (frame > 0)
                App().Step();
            wall.ManagedUpdate();
            const auto broken = std::ranges::count_if(hit, [](const auto& p) { return !p || p->IsShattered(); });
            EXPECT_EQ(broken, c.brokenByFrame[frame]) << "frame " << frame;
        }
        EXPECT_EQ(wall.PendingBreaks(), 0u);
    }
}

TEST_F(WallWorld, ABudgetOfLivePiecesRetiresTheOldestFirst) {
    engine::Random::Seed(11);
    GimmickWall& wall = MakeWall({SlabSpec{}, SlabSpec{.position = {3, 1, 0}}});
    constexpr std::size_t kBudget = 6;
    wall.SetMaxLivePieces(static_cast<int>(kBudget));
    wall.BreakAll(10.0f);
    const std::vector<BreakableSurface*> listed = Slabs(wall);
    ASSERT_GT(listed.size(), kBudget + 2) << "both slabs and more pieces than the budget";
    std::vector<BreakableSurface*> live;
    for (BreakableSurface* s : listed)
        if (s->IsBroken() && !s->IsShattered())
            live.push_back(s);
    const std::vector<BreakableSurface*> newest(listed.end() - kBudget, listed.end());
    EXPECT_EQ(live, newest);
    App().Step();
    EXPECT_TRUE(ListIsExact(wall));
    EXPECT_EQ(Slabs(wall), newest) << "the retired pieces and the broken slabs are gone";
    EXPECT_EQ(wall.MaxLivePieces(), static_cast<int>(kBudget));
}

TEST_F(WallWorld, PiecesGoOnALayerOfTheirOwnThatPassesThroughItself) {
    const int pieces = engine::Layers::NameToLayer("BrokenPiece");
    ASSERT_GE(pieces, 0) << "the shipped layer table names it";
    EXPECT_FALSE(engine::Layers::Collide(pieces, pieces));
    EXPECT_TRUE(engine::Layers::Collide(pieces, engine::Layers::NameToLayer("Player"))) << "the runner still breaks them";
    EXPECT_TRUE(engine::Layers::Collide(pieces, 0)) << "they still land";
    engine::Random::Seed(5);
    GimmickWall& wall = MakeWall({SlabSpec{}});
    const int slabLayer = Slabs(wall).front()->GetSceneObject().Layer();
    wall.BreakAll(10.0f);
    App().Step();
    ASSERT_FALSE(wall.BreakableSurfaces().empty());
    for (BreakableSurface* piece : Slabs(wall))
        EXPECT_EQ(piece->GetSceneObject().Layer(), pieces);
    EXPECT_NE(slabLayer, pieces) << "standing slabs stay where the template put them";
}

TEST_F(WallWorld, PiecesCoverTheSlabAndTakeTheirShareOfItsMass) {
    engine::Random::Seed(3);
    // Light enough that the smallest pieces fall back on the least mass.
    GimmickWall& wall =
        MakeWall({SlabSpec{.position = {1, 2, 3}, .mass = 0.05f}}, Vec3(0.0f), Vec3(0, 30, 0));
    BreakableSurface& slab = *Slabs(wall).front();
    // Read before the break, since the slab no longer exists after the Step. Pieces share the
    // slab's parent, so local positions can be compared directly.
    const Vec3 slabPosition = slab.GetTransform().LocalPosition();
    slab.Break(Vec2(0.0f), 10.0f);
    App().Step();
    float area = 0.0f;
    bool someAtLeast = false;
    for (BreakableSurface* piece : Slabs(wall)) {
        area += piece->Area();
        EXPECT_GT(piece->Area(), 0.0f) << "counter-clockwise like the slab";
        EXPECT_FLOAT_EQ(piece->Thickness(), 0.2f);
        EXPECT_EQ(piece->GetSceneObject().Parent(), &wall.GetSceneObject());
        EXPECT_TRUE(piece->Collider()->IsEnabled());
        EXPECT_EQ(piece->Collider()->GetMesh(), piece->Filter()->GetMesh());
        EXPECT_EQ(piece->Filter()->GetMesh()->VertexCount(), 6 * piece->Polygon().size());
        engine::Rigidbody* body = piece->Body();
        EXPECT_TRUE(body->UseGravity());
        EXPECT_EQ(body->Constraints(), engine::RigidbodyConstraints::None);
        // The slab's area is 2 and its mass 0.05, so a piece of area 0.4 weighs exactly 0.01.
        // Smaller pieces are raised to that floor, which means the pieces' masses can add up to
        // more than the slab's.
        const float share = piece->Area() / 2.0f * 0.05f;
        EXPECT_FLOAT_EQ(body->Mass(), std::max(share, 0.01f));
        someAtLeast = someAtLeast || share < 0.01f;
    }
    EXPECT_NEAR(area, 2.0f, 1e-4f) << "the cells cut the whole outline, with no overlap";
    EXPECT_TRUE(someAtLeast) << "a piece below the least mass was made (else the seed shows nothing)";
    // Pieces start where the slab stood (one physics step has moved them a little).
    for (BreakableSurface* piece : Slabs(wall))
        EXPECT_LT(glm::distance(piece->GetTransform().LocalPosition(), slabPosition), 0.5f);
}

TEST_F(WallWorld, ThePushIsForwardAtTheForwardShareAndSidewaysWithinTheSideShare) {
    // A turned wall: forward and right are the slab's own axes in the world.
    const Vec3 forward(1, 0, 0);
    // A yaw of 90 degrees takes +z to +x and +x to -z, so a push along the world's axes instead of
    // the slab's would fail here.
    const Vec3 right(0, 0, -1);
    float lowest = 0.0f;
    float highest = 0.0f;
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        engine::Random::Seed(seed);
        GimmickWall& wall =
            MakeWall({SlabSpec{}}, Vec3(0, 0, 10.0f * static_cast<float>(seed)), Vec3(0, 90, 0));
        Slabs(wall).front()->Break(Vec2(0.0f), 10.0f);
        for (BreakableSurface* piece : Slabs(wall)) {
            // The shattered slab stays listed until the next Step and is not itself a piece, so it
            // is skipped.
            if (!piece->IsBroken())
                continue;
            // The velocity is read before any Step, so gravity and contacts have not changed it. A
            // power of 10 gives every piece 5 forward whatever its mass, and between -5 and 5
            // sideways.
            const Vec3 v = piece->Body()->Velocity();
            EXPECT_NEAR(glm::dot(v, forward), 5.0f, 1e-4f) << "seed " << seed;
            const float side = glm::dot(v, right);
            EXPECT_LE(std::fabs(side), 5.0f + 1e-4f) << "seed " << seed;
            EXPECT_NEAR(v.y, 0.0f, 1e-5f);
            lowest = std::min(lowest, side);
            highest = std::max(highest, side);
        }
        engine::Destroy(wall.GetSceneObject());
        App().Step();
    }
    // One break may happen to push to one side only, so the extremes are gathered over 40 seeds
    // before both directions are required.
    EXPECT_LT(lowest, -4.0f) << "the sideways push reaches both ways";
    EXPECT_GT(highest, 4.0f);
}

TEST_F(WallWorld, PiecesBreakUntilTheyAreTooSmallAndThenOnlyFall) {
    engine::Random::Seed(5);
    GimmickWall& wall = MakeWall({SlabSpec{.fields = {{"m_MinBreakArea", 0.3}}}});
    std::size_t before = 0;
    // Each round breaks whatever is still large enough, and the loop ends when a round leaves the
    // count unchanged. Starting from 0 lets the first round run, and the cap of 12 stops a wall
    // that never settles.
    for (int round = 0; round < 12 && wall.BreakableSurfaces().size() != before; ++round) {
        before = wall.BreakableSurfaces().size();
        wall.BreakAll(10.0f);
        App().Step();
        ASSERT_TRUE(ListIsExact(wall)) << "round " << round;
    }
    ASSERT_FALSE(wall.BreakableSurfaces().empty());
    for (BreakableSurface* piece : Slabs(wall)) {
        EXPECT_LE(piece->Area(), 0.3f) << "everything above the least area broke";
        EXPECT_TRUE(piece->Body()->UseGravity());
    }
    // The whole list is kept, not just its size, so a piece swapped for another one would also
    // show.
    const std::vector<BreakableSurface*> still = Slabs(wall);
    wall.BreakAll(10.0f);
    App().Step();
    EXPECT_EQ(Slabs(wall), still) << "too small: nothing breaks any more";
}

TEST_F(WallWorld, ASlabOfExactlyTheLeastAreaOnlyStartsToFall) {
    // The slab measures 2 by 1, so its area equals the limit exactly. Breaking needs an area
    // strictly above m_MinBreakArea; at the limit, Break only turns gravity on.
    GimmickWall& wall = MakeWall({SlabSpec{.fields = {{"m_MinBreakArea", 2.0}}}});
    BreakableSurface* slab = Slabs(wall).front();
    EXPECT_FALSE(slab->Body()->UseGravity());
    slab->Break(Vec2(0.0f), 10.0f);
    App().Step();
    EXPECT_THAT(Slabs(wall), ::testing::ElementsAre(slab));
    EXPECT_TRUE(slab->Body()->UseGravity());
    EXPECT_TRUE(ListIsExact(wall));
}

struct BadCase {
    // One input that Break must refuse; mention is the part of the error text that names the
    // reason, so a row cannot pass by failing for another cause.
    const char* name;
    nlohmann::json fields;
    std::vector<Vec2> outline;  // replaces the slab's outline when not empty
    Vec2 position;
    float power;
    const char* mention;
};

class BadBreak : public WallWorld, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadBreak, IsLoggedOnceAndLeavesTheSlabWhole) {
    engine::Random::Seed(1);
    const BadCase& c = GetParam();
    GimmickWall& wall = MakeWall({SlabSpec{.fields = c.fields}});
    BreakableSurface* slab = Slabs(wall).front();
    // Init derives the outline from the scale, so a bad outline can only be put in afterwards, on
    // the live slab.
    if (!c.outline.empty())
        slab->SetPolygon(c.outline);
    // Capturing starts after the wall is built, so only messages from Break and the following
    // frame count towards the single error.
    engine::LogCapture log;
    slab->Break(c.position, c.power);
    App().Step();
    const auto errors = log.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_THAT(errors[0], HasSubstr("'Wall/Slab0'"));
    EXPECT_THAT(errors[0], HasSubstr(c.mention));
    EXPECT_THAT(errors[0], HasSubstr("it stays whole"));
    EXPECT_THAT(Slabs(wall), ::testing::ElementsAre(slab));
    EXPECT_TRUE(ListIsExact(wall));
    EXPECT_FALSE(slab->IsShattered());
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// At 1e30 neighbouring floats are about 7.6e22 apart, so offsets the size of a slab vanish when
// added. That position is still finite, so it passes the number check and fails later in the
// geometry, unlike the NaN and infinity rows.
INSTANTIATE_TEST_SUITE_P(
    Inputs, BadBreak,
    ::testing::Values(
        BadCase{"TwoPointOutline", {}, {{0, 0}, {1, 0}}, {0, 0}, 10.0f, "fewer than 3 points"},
        BadCase{"DivideCountTwo", {{"m_DivideCount", 2}}, {}, {0, 0}, 10.0f, "m_DivideCount is below 3"},
        BadCase{
            "DivideCountNegative", {{"m_DivideCount", -4}}, {}, {0, 0}, 10.0f, "m_DivideCount is below 3"},
        // Every point rounds to the same far-away place: the geometry finds no triangle.
        BadCase{"PointsOnOnePlace", {}, {}, {1e30f, 1e30f}, 10.0f, "the fracture geometry failed"},
        BadCase{"NaNPosition", {}, {}, {kNaN, 0}, 10.0f, "not a finite number"},
        BadCase{
            "InfinitePower", {}, {}, {0, 0}, std::numeric_limits<float>::infinity(), "not a finite number"}),
    [](const auto& test) { return std::string(test.param.name); });

// Thickness comes from the scale in Init, so the thickness cases set it on the live slab.
class BadThickness : public WallWorld, public ::testing::WithParamInterface<float> {};

// Zero is refused as well as negative values: a slab with no thickness would have its front and
// back caps in the same plane.
TEST_P(BadThickness, IsLoggedOnceAndLeavesTheSlabWhole) {
    GimmickWall& wall = MakeWall({SlabSpec{}});
    BreakableSurface* slab = Slabs(wall).front();
    slab->SetThickness(GetParam());
    engine::LogCapture log;
    slab->Break(Vec2(0.0f), 10.0f);
    App().Step();
    EXPECT_THAT(log.Texts(engine::LogLevel::Error),
                ::testing::ElementsAre(HasSubstr("'Wall/Slab0' cannot break: m_Thickness is not above 0")));
    EXPECT_THAT(Slabs(wall), ::testing::ElementsAre(slab));
    EXPECT_TRUE(ListIsExact(wall));
}

INSTANTIATE_TEST_SUITE_P(Values, BadThickness, ::testing::Values(0.0f, -1.0f));

TEST_F(WallWorld, ABreakOfAShatteredSlabInTheSameFrameMakesNoSecondSet) {
    engine::Random::Seed(2);
    GimmickWall& wall = MakeWall({SlabSpec{}});
    BreakableSurface* slab = Slabs(wall).front();
    slab->Break(Vec2(0.0f), 10.0f);
    // The list holds the new pieces plus the shattered slab, which leaves in the next Step; with
    // 10 pieces it has 11 entries. The count after the second Break and the Step must equal the
    // pieces alone.
    const std::size_t pieces = wall.BreakableSurfaces().size() - 1;
    slab->Break(Vec2(0.0f), 10.0f);
    App().Step();
    EXPECT_EQ(wall.BreakableSurfaces().size(), pieces);
    EXPECT_TRUE(ListIsExact(wall));
}

TEST_F(WallWorld, TheCharacterBreaksAPieceItRunsIntoButNotAStandingSlab) {
    engine::Random::Seed(9);
    GimmickWall& wall = MakeWall({SlabSpec{}, SlabSpec{.position = {6, 1, 0}}});
    auto tmpl = engine::Resources::LoadTemplate("Player");
    ASSERT_NE(tmpl, nullptr);
    // The character starts 40 units from the wall, so it touches nothing until the test places it.
    const Vec3 away(0, 0, -40);
    engine::SceneObject* character = engine::Instantiate(*tmpl, away, engine::Quat(1, 0, 0, 0));
    ASSERT_NE(character->GetComponent<Player>(), nullptr);
    engine::SceneObject& stranger = AddBody(away + Vec3(5, 0, 0), "", false);
    // With a step of 0 the body stays where the test puts it, so its contact with the piece does
    // not depend on its own movement.
    stranger.GetComponent<StraightRunner>()->step = 0.0f;

    // References are used for the two slabs that outlive a Step here, because they turn false when
    // the slab is destroyed; a plain pointer could not show that.
    engine::Ref<BreakableSurface> standing(Slabs(wall)[1]);
    Slabs(wall)[0]->Break(Vec2(0.0f), 10.0f);
    App().Step();
    std::vector<BreakableSurface*> pieces = Slabs(wall);
    std::erase(pieces, standing.Get());
    ASSERT_FALSE(pieces.empty());
    engine::Ref<BreakableSurface> target(
        *std::ranges::max_element(pieces, {}, [](BreakableSurface* s) { return s->Area(); }));
    // Where the middle of the piece is now (it falls and flies while the test goes on).
    auto middle = [](const BreakableSurface& s) {
        Vec2 centre(0.0f);
        for (const Vec2& p : s.Polygon())
            centre += p / static_cast<float>(s.Polygon().size());
        // The outline is in the slab's local space, and a piece's origin need not lie inside its
        // outline, so the mean corner is carried into the world to find where the piece really is.
        return s.GetTransform().TransformPoint(Vec3(centre, 0.0f));
    };

    // A body that is not the character passes through the piece's place: nothing breaks.
    stranger.GetTransform().SetPosition(middle(*target));
    App().Step(2);
    ASSERT_TRUE(target) << "only the character breaks pieces";
    EXPECT_THAT(Slabs(wall), ::testing::Contains(target.Get()));
    // Moved away again, so that the break checked next can only come from the character.
    stranger.GetTransform().SetPosition(away + Vec3(5, 0, 0));

    // The character runs into it, and into the standing slab, which stays.
    const std::size_t before = wall.BreakableSurfaces().size();
    // The character's origin is put 0.9 below the target point, so that its body, not its origin,
    // meets the piece. For the standing slab at height 1 this gives a height of 0.1.
    character->GetTransform().SetPosition(middle(*target) - Vec3(0, 0.9f, 0));
    App().Step(2);
    EXPECT_FALSE(target) << "the piece broke and is gone";
    character->GetTransform().SetPosition(standing->GetTransform().Position() - Vec3(0, 0.9f, 0));
    App().Step(2);
    EXPECT_TRUE(standing) << "a slab from the template is not broken by contact";
    EXPECT_FALSE(standing->IsShattered());
    // The target's removal takes one entry off the list and no piece can expire, as ManagedUpdate
    // is not called, so a larger count means that at least two new pieces were added.
    EXPECT_GT(wall.BreakableSurfaces().size(), before) << "its pieces took its place";
    EXPECT_TRUE(ListIsExact(wall));
}

}  // namespace
}  // namespace forcerun::test
