/*
 * Checks mesh geometry from generated primitives, JSON and direct edits, without an Application or
 * a GL context. Winding is tested through the cross product of two triangle edges, which under the
 * engine's clockwise rule points out of the visible side. Sizes are tested through the local
 * bounds, which hold a centre and half sizes. The later tests cover how bad input is refused or
 * trimmed and how bounds behave under rotation.
 */
#include "engine/render/Mesh.h"
#include "engine/render/Primitives.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace engine::test {
namespace {

// One solid with the full size its bounds must have along x, y and z.
struct Named {
    const char* name;
    std::shared_ptr<Mesh> mesh;
    Vec3 size;
};

// Expected sizes follow from the arguments: radius 0.5 gives 1 across, and the capsule's 3.0 is
// its whole height with the round ends included, not the straight part.
std::vector<Named> Solids() {
    return {
        {"box", primitives::Box({2, 3, 4}), {2, 3, 4}},
        {"sphere", primitives::Sphere(0.5f, 16, 8), {1, 1, 1}},
        {"cylinder", primitives::Cylinder(0.5f, 2.0f, 16), {1, 2, 1}},
        {"capsule", primitives::Capsule(0.5f, 3.0f, 16, 6), {1, 3, 1}},
    };
}

TEST(Primitives, SolidsFaceOutwardClockwiseWithUnitNormalsAndTheirSize) {
    for (const Named& s : Solids()) {
        SCOPED_TRACE(s.name);
        const Mesh& m = *s.mesh;
        ASSERT_GT(m.TriangleCount(), 0u);
        ASSERT_EQ(m.Normals().size(), m.VertexCount());
        ASSERT_EQ(m.Uvs().size(), m.VertexCount());
        for (std::size_t i = 0; i < m.Indices().size(); i += 3) {
            const Vec3 a = m.Positions()[m.Indices()[i]];
            const Vec3 b = m.Positions()[m.Indices()[i + 1]];
            const Vec3 c = m.Positions()[m.Indices()[i + 2]];
            // The length is twice the triangle's area and the direction is its facing. For
            // (0,0,0), (0,1,0), (1,0,0) it is (0,0,-1), the side from which the corners run
            // clockwise.
            const Vec3 face = glm::cross(b - a, c - a);
            // A triangle squeezed to a line has no direction, and its dot product of about 0 would
            // fail the strict test below.
            if (glm::length(face) < 1e-9f)
                continue;  // the poles of round shapes
            // Convex and centred: an outward face points away from the origin.
            ASSERT_GT(glm::dot(face, (a + b + c) / 3.0f), 0.0f) << "triangle " << i / 3;
        }
        for (const Vec3& n : m.Normals())
            ASSERT_NEAR(glm::length(n), 1.0f, 1e-4f);
        // Extents are half sizes: the 2 × 3 × 4 box has (1, 1.5, 2), doubled here to compare.
        EXPECT_NEAR(glm::length(m.LocalBounds().extents * 2.0f - s.size), 0.0f, 1e-4f);
        EXPECT_NEAR(glm::length(m.LocalBounds().center), 0.0f, 1e-4f);
    }
}

TEST(Primitives, QuadFacesMinusZAndStripFollowsItsPath) {
    const auto quad = primitives::Quad({2, 1});
    for (const Vec3& n : quad->Normals())
        EXPECT_EQ(n, Vec3(0, 0, -1));
    EXPECT_EQ(quad->LocalBounds().extents, Vec3(1, 0.5f, 0));

    // An L-shaped path: along +z, then +x; the band is 2 wide and lies flat, facing up.
    const auto strip = primitives::Strip({{0, 0, 0}, {0, 0, 10}, {5, 0, 10}}, 2.0f);
    // Each of the 3 path points gives a left and a right vertex, and each of the 2 stretches
    // between them gives 2 triangles.
    ASSERT_EQ(strip->VertexCount(), 6u);
    EXPECT_EQ(strip->TriangleCount(), 4u);
    // The path starts along +z, so half the width lies to either side in x, with the left vertex
    // first.
    EXPECT_NEAR(strip->Positions()[0].x, -1.0f, 1e-5f);
    EXPECT_NEAR(strip->Positions()[1].x, 1.0f, 1e-5f);
    // Vertex 5 belongs to the last point, 10 units along +z and then 5 along +x from the start.
    EXPECT_NEAR(strip->Uvs()[5].y, 15.0f, 1e-5f) << "v counts world units along the path";
    for (const Vec3& n : strip->Normals())
        EXPECT_NEAR(n.y, 1.0f, 1e-5f);
    for (std::size_t i = 0; i < strip->Indices().size(); i += 3) {
        const auto& p = strip->Positions();
        const auto& idx = strip->Indices();
        EXPECT_GT(glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]).y, 0.0f)
            << "seen from above";
    }
    // Built directly, a path too short for a band gives an empty mesh; the JSON loader refuses the
    // same path with an error.
    EXPECT_EQ(primitives::Strip({{0, 0, 0}}, 1.0f)->VertexCount(), 0u);
}

TEST(MeshJson, PrimitivesAndExplicitDataLoadAndMistakesNameTheFile) {
    std::string error;
    auto box = Mesh::FromJson(nlohmann::json::parse(R"({"primitive": "box", "size": [1, 2, 3]})"), "Box.json",
                              &error);
    ASSERT_TRUE(box) << error;
    EXPECT_EQ(box->LocalBounds().extents, Vec3(0.5f, 1.0f, 1.5f));

    auto tri = Mesh::FromJson(
        nlohmann::json::parse(
            R"({"positions": [[0,0,0],[0,1,0],[1,0,0]], "indices": [0,1,2], "colors": [[255,0,0,255],[0,255,0,255],[0,0,255,255]]})"),
        "Tri.json", &error);
    ASSERT_TRUE(tri) << error;
    EXPECT_EQ(tri->Normals()[0], Vec3(0, 0, -1)) << "computed, facing the clockwise side";
    // JSON colours are bytes: 255 becomes 1.0.
    EXPECT_EQ(tri->Colors()[1], Vec4(0, 1, 0, 1));

    // Each entry has one mistake. The index case has a single vertex, so 0 is the sole valid
    // number and the final 1 is refused; the 'uvs' case gives one entry for three vertices.
    const std::pair<const char*, const char*> broken[] = {
        {R"({"primitive": "torus"})", "unknown primitive 'torus'"},
        {R"({"primitive": "sphere", "segments": 2})", "'segments' must be from 3"},
        {R"({"positions": [[0,0,0]], "indices": [0, 0, 1]})", "not a vertex number below 1"},
        {R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0, 1]})", "whole triangles"},
        {R"({"positions": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2], "uvs": [[0,0]]})",
         "'uvs' has 1 entries"},
        {R"({"primitive": "strip", "path": [[0,0,0]]})", "at least two points"},
        {R"([1, 2])", "must be an object"},
    };
    for (const auto& [text, message] : broken) {
        error.clear();
        EXPECT_FALSE(Mesh::FromJson(nlohmann::json::parse(text), "Bad.json", &error)) << text;
        EXPECT_NE(error.find("Bad.json"), std::string::npos) << error;
        EXPECT_NE(error.find(message), std::string::npos) << error;
    }
}

TEST(MeshData, IndicesPastTheVerticesAreDroppedWithTheirTriangle) {
    Mesh mesh;
    mesh.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    // Index 7 is past the last vertex, 2, so the second triangle goes as a whole and the first
    // stays.
    mesh.SetIndices({0, 1, 2, 0, 1, 7});
    EXPECT_EQ(mesh.TriangleCount(), 1u);
    // Shrinking the vertices drops the triangles that no longer fit.
    mesh.SetPositions({{0, 0, 0}, {0, 1, 0}});
    EXPECT_EQ(mesh.TriangleCount(), 0u);
}

TEST(MeshBounds, TransformedBoxEnclosesTheTurnedBox) {
    const Bounds unit{Vec3(0.0f), Vec3(1.0f)};
    const Mat4 turned = glm::mat4_cast(glm::angleAxis(glm::radians(45.0f), Vec3(0, 1, 0)));
    const Bounds b = unit.Transformed(turned);
    // A half size of 1 on both x and z, turned by 45°, reaches cos 45° + sin 45° = 1.414 along x.
    // Height is untouched by a turn about y.
    EXPECT_NEAR(b.extents.x, std::sqrt(2.0f), 1e-5f);
    EXPECT_NEAR(b.extents.y, 1.0f, 1e-5f);
}

}  // namespace
}  // namespace engine::test
