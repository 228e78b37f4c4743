/*
 * Generates basic meshes on the CPU. Each generator fills a Builder with vertices and triangles,
 * then calls Finish(), which orients the triangles by their vertex normals and moves the arrays
 * into a new mesh. Spheres and capsules are stacks of latitude rows, boxes and quads are made of
 * separate faces, and a cylinder is a wall with two flat caps. Triangles may be added in either
 * winding, but the normals have to point outwards or faces come out inside out.
 */
#include "engine/render/Primitives.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace engine::primitives {

namespace {

// Collects one mesh. The three vertex arrays grow together in Add(), so one index addresses all of
// them. Finish() moves them out, so a builder serves for a single mesh.
struct Builder {
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Vec2> uvs;
    std::vector<std::uint32_t> indices;

    std::uint32_t Add(const Vec3& p, const Vec3& n, const Vec2& uv) {
        positions.push_back(p);
        normals.push_back(n);
        uvs.push_back(uv);
        return static_cast<std::uint32_t>(positions.size() - 1);
    }

    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
        indices.insert(indices.end(), {a, b, c});
    }

    /// A face of centre c, outward normal n, half sizes along u and v (u = n x v).
    void Face(const Vec3& c, const Vec3& n, const Vec3& v, float halfU, float halfV) {
        // With n = +x and v = +y, u is +z, which is why Box passes its z half size as halfU for
        // that face. n and v must be perpendicular unit vectors for the half sizes to hold.
        const Vec3 u = glm::cross(n, v);
        const std::uint32_t bl = Add(c - u * halfU - v * halfV, n, {0, 0});
        const std::uint32_t tl = Add(c - u * halfU + v * halfV, n, {0, 1});
        const std::uint32_t tr = Add(c + u * halfU + v * halfV, n, {1, 1});
        const std::uint32_t br = Add(c + u * halfU - v * halfV, n, {1, 0});
        Triangle(bl, tl, tr);
        Triangle(bl, tr, br);
    }

    /// Rows of vertices (segments + 1 each) joined by quads.
    void JoinRows(std::uint32_t firstRow, int rowCount, int segments) {
        // A row has one vertex more than it has segments, because the last repeats the first
        // position with u = 1 instead of 0. With 24 segments the vertex above index 5 is therefore
        // 30.
        const auto stride = static_cast<std::uint32_t>(segments + 1);
        for (int r = 0; r + 1 < rowCount; ++r) {
            for (int s = 0; s < segments; ++s) {
                const std::uint32_t a =
                    firstRow + static_cast<std::uint32_t>(r) * stride + static_cast<std::uint32_t>(s);
                Triangle(a, a + stride, a + stride + 1);
                Triangle(a, a + stride + 1, a + 1);
            }
        }
    }

    /// Front faces are clockwise seen from outside (the left-handed frame). Generators only say
    /// which side is out (the vertex normals); this turns every triangle to match.
    std::shared_ptr<Mesh> Finish() {
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            const Vec3& a = positions[indices[i]];
            const Vec3 face = glm::cross(positions[indices[i + 1]] - a, positions[indices[i + 2]] - a);
            const Vec3 out = normals[indices[i]] + normals[indices[i + 1]] + normals[indices[i + 2]];
            // The cross product has to point the same way as the summed normals; swapping two
            // corners reverses it. Triangles collapsed to zero area give 0 and stay as they are.
            if (glm::dot(face, out) < 0.0f)
                std::swap(indices[i + 1], indices[i + 2]);
        }
        auto mesh = std::make_shared<Mesh>();
        mesh->SetPositions(std::move(positions));
        mesh->SetNormals(std::move(normals));
        mesh->SetUvs(std::move(uvs));
        mesh->SetIndices(std::move(indices));
        return mesh;
    }
};

/// Latitude rows of a sphere of `radius`; each row is (angle from the equator, height offset).
void LatLongRows(Builder& b, float radius, int segments, const std::vector<std::pair<float, float>>& rows,
                 float minY, float maxY) {
    const std::uint32_t first = static_cast<std::uint32_t>(b.positions.size());
    for (const auto& [phi, offset] : rows) {
        for (int s = 0; s <= segments; ++s) {
            // s runs up to and including segments, so the seam gets two vertices at the same
            // place, with u = 0 and u = 1. Sharing one would squeeze the whole texture backwards
            // into the last segment.
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const Vec3 n(std::cos(phi) * std::sin(theta), std::sin(phi), std::cos(phi) * std::cos(theta));
            const Vec3 p = n * radius + Vec3(0.0f, offset, 0.0f);
            // v follows height, not angle, so a capsule's caps and wall share one continuous
            // scale. A shape without height gets 0 instead of a division by zero.
            const float v = maxY > minY ? (p.y - minY) / (maxY - minY) : 0.0f;
            b.Add(p, n, {static_cast<float>(s) / static_cast<float>(segments), v});
        }
    }
    b.JoinRows(first, static_cast<int>(rows.size()), segments);
}

}  // namespace

std::shared_ptr<Mesh> Box(const Vec3& size) {
    Builder b;
    const Vec3 h = size * 0.5f;
    // Each face has four vertices of its own, since a corner shared between faces could hold only
    // one normal and the edges would shade as if rounded.
    b.Face({h.x, 0, 0}, {1, 0, 0}, {0, 1, 0}, h.z, h.y);
    b.Face({-h.x, 0, 0}, {-1, 0, 0}, {0, 1, 0}, h.z, h.y);
    b.Face({0, 0, h.z}, {0, 0, 1}, {0, 1, 0}, h.x, h.y);
    b.Face({0, 0, -h.z}, {0, 0, -1}, {0, 1, 0}, h.x, h.y);
    b.Face({0, h.y, 0}, {0, 1, 0}, {0, 0, 1}, h.x, h.z);
    b.Face({0, -h.y, 0}, {0, -1, 0}, {0, 0, -1}, h.x, h.z);
    return b.Finish();
}

std::shared_ptr<Mesh> Sphere(float radius, int segments, int rings) {
    // Fewer than 3 segments or 2 rings would enclose no volume.
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<std::pair<float, float>> rows;
    // Rows climb from the south pole (-pi/2) to the north pole; with 16 rings, row 8 lies on the
    // equator.
    for (int r = 0; r <= rings; ++r)
        rows.emplace_back(
            -glm::half_pi<float>() + glm::pi<float>() * static_cast<float>(r) / static_cast<float>(rings),
            0.0f);
    Builder b;
    LatLongRows(b, radius, segments, rows, -radius, radius);
    return b.Finish();
}

std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    const float h = height * 0.5f;
    const std::uint32_t side = static_cast<std::uint32_t>(b.positions.size());
    for (int row = 0; row < 2; ++row) {
        for (int s = 0; s <= segments; ++s) {
            const float t = static_cast<float>(s) / static_cast<float>(segments);
            const float theta = glm::two_pi<float>() * t;
            const Vec3 n(std::sin(theta), 0.0f, std::cos(theta));
            b.Add(n * radius + Vec3(0.0f, row == 0 ? -h : h, 0.0f), n, {t, static_cast<float>(row)});
        }
    }
    b.JoinRows(side, 2, segments);
    // The caps repeat the rim positions with vertical normals, which keeps the edge to the wall
    // sharp.
    for (const float y : {-h, h}) {
        const Vec3 n(0.0f, y < 0.0f ? -1.0f : 1.0f, 0.0f);
        const std::uint32_t centre = b.Add({0.0f, y, 0.0f}, n, {0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float theta = glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            const Vec2 d(std::sin(theta), std::cos(theta));
            b.Add({d.x * radius, y, d.y * radius}, n, d * 0.5f + 0.5f);
            // Rim vertex s sits at centre + 1 + s, so this joins rim vertices s - 1 and s to the
            // centre.
            if (s > 0)
                b.Triangle(centre, centre + static_cast<std::uint32_t>(s),
                           centre + static_cast<std::uint32_t>(s) + 1);
        }
    }
    return b.Finish();
}

std::shared_ptr<Mesh> Capsule(float radius, float height, int segments, int rings) {
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    // Half the length of the straight part: radius 0.5 and height 2 give 0.5. A height below two
    // radii gives 0, which leaves a sphere.
    const float middle = std::max(height * 0.5f - radius, 0.0f);
    std::vector<std::pair<float, float>> rows;
    for (int r = 0; r <= rings; ++r)
        rows.emplace_back(-glm::half_pi<float>() * (1.0f - static_cast<float>(r) / static_cast<float>(rings)),
                          -middle);
    // The lower half ended with an equator row at -middle and this one starts with another at
    // +middle. The quads joining those two rows form the straight wall.
    for (int r = 0; r <= rings; ++r)
        rows.emplace_back(glm::half_pi<float>() * static_cast<float>(r) / static_cast<float>(rings), middle);
    Builder b;
    LatLongRows(b, radius, segments, rows, -middle - radius, middle + radius);
    return b.Finish();
}

std::shared_ptr<Mesh> Quad(const Vec2& size) {
    Builder b;
    b.Face({0, 0, 0}, {0, 0, -1}, {0, 1, 0}, size.x * 0.5f, size.y * 0.5f);
    // Face() puts u along n x v, which for a -z normal runs towards -x; a quad reads left to right.
    for (Vec2& uv : b.uvs)
        uv.x = 1.0f - uv.x;
    return b.Finish();
}

std::shared_ptr<Mesh> Strip(const std::vector<Vec3>& path, float width, const Vec3& up) {
    Builder b;
    if (path.size() < 2)
        return b.Finish();
    float distance = 0.0f;
    for (std::size_t i = 0; i < path.size(); ++i) {
        // Inner points take their direction from both neighbours, so the band turns smoothly at a
        // bend; the end points use their single segment.
        const Vec3 ahead = path[std::min(i + 1, path.size() - 1)];
        const Vec3 behind = path[i == 0 ? 0 : i - 1];
        Vec3 tangent = ahead - behind;
        if (glm::length(tangent) < 1e-6f)
            tangent = math::Forward;
        tangent = glm::normalize(tangent);
        Vec3 right = glm::cross(up, tangent);
        // up x tangent vanishes when the path runs along up, and normalizing it would give NaN, so
        // a fixed side is used there.
        right = glm::length(right) < 1e-6f ? math::Right : glm::normalize(right);
        const Vec3 normal = glm::normalize(glm::cross(tangent, right));
        if (i > 0)
            distance += glm::length(path[i] - path[i - 1]);
        b.Add(path[i] - right * (width * 0.5f), normal, {0.0f, distance});
        b.Add(path[i] + right * (width * 0.5f), normal, {1.0f, distance});
    }
    for (std::uint32_t i = 0; i + 1 < path.size(); ++i) {
        const std::uint32_t a = i * 2;
        // Path point i owns vertices 2i (left) and 2i + 1 (right), so a segment spans a to a + 3.
        b.Triangle(a, a + 2, a + 3);
        b.Triangle(a, a + 3, a + 1);
    }
    return b.Finish();
}

}  // namespace engine::primitives
