#include "engine/render/Mesh.h"

#include "engine/render/Primitives.h"
#include "engine/render/Shader.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace engine {

namespace {

// Interleaved on upload: one buffer, one layout for every shader.
struct GpuVertex {
    Vec3 position;
    Vec3 normal;
    Vec2 uv;
    Vec4 color;
};

using json = nlohmann::json;

// Holds references to the JSON and the file name, so a reader must not outlive either. A failed
// check writes one message and returns false, and the caller then gives up on the whole mesh.
struct MeshReader {
    const json& j;
    const std::string& file;
    std::string* error;

    // The result is false in every case, so a check can report and leave with a single `return
    // Fail(...)`. A null `error` drops the message but still fails.
    bool Fail(const std::string& what) const {
        if (error != nullptr)
            *error = fmt::format("{}: {}", file, what);
        return false;
    }

    // A missing key counts as success and leaves the caller's default in `out`. On a range failure
    // `out` already holds the refused value, so it must not be used after false.
    bool Number(const char* key, float& out, float min) const {
        if (!j.contains(key))
            return true;
        if (!j[key].is_number())
            return Fail(fmt::format("'{}' must be a number", key));
        out = j[key].get<float>();
        // NaN compares false with everything and would slip past `out < min`, hence the separate
        // finite test. The minimum itself is accepted.
        if (!std::isfinite(out) || out < min)
            return Fail(fmt::format("'{}' must be at least {}", key, min));
        return true;
    }

    bool Count(const char* key, int& out, int min, int max) const {
        if (!j.contains(key))
            return true;
        // This looks at how the number was parsed, not at its value: 24 passes, 24.0 is refused.
        if (!j[key].is_number_integer())
            return Fail(fmt::format("'{}' must be a whole number", key));
        out = j[key].get<int>();
        if (out < min || out > max)
            return Fail(fmt::format("'{}' must be from {} to {}", key, min, max));
        return true;
    }

    // Replaces whatever `out` held. An empty list succeeds with an empty result; a bad item stops
    // the loop with the earlier items still in `out`.
    template <int N>
    bool Vectors(const json& list, const char* key, std::vector<glm::vec<N, float>>& out) const {
        if (!list.is_array())
            return Fail(fmt::format("'{}' must be an array of [{} numbers]", key, N));
        out.clear();
        out.reserve(list.size());
        for (std::size_t i = 0; i < list.size(); ++i) {
            const json& item = list[i];
            if (!item.is_array() || item.size() != N ||
                !std::all_of(item.begin(), item.end(), [](const json& v) { return v.is_number(); }))
                return Fail(fmt::format("'{}'[{}] must be an array of {} numbers", key, i, N));
            glm::vec<N, float> v;
            for (int c = 0; c < N; ++c)
                v[c] = item[static_cast<std::size_t>(c)].get<float>();
            out.push_back(v);
        }
        return true;
    }
};

}  // namespace

Bounds Bounds::Transformed(const Mat4& m) const {
    // The w of 1 lets the translation move the centre. Dropping the resulting w assumes an affine
    // matrix, not a projection.
    const Vec3 c = Vec3(m * Vec4(center, 1.0f));
    // With absolute matrix entries, each world axis sums the largest reach of the three half
    // sizes, which avoids transforming eight corners. Half sizes of 1 turned 45 degrees about Y
    // give 0.707 + 0.707 = 1.414 along x and z.
    const Mat4 a(glm::abs(m[0]), glm::abs(m[1]), glm::abs(m[2]), glm::abs(m[3]));
    const Vec3 e = Vec3(a * Vec4(extents, 0.0f));
    return Bounds{c, e};
}

// The GL names and the dirty flag are left out on purpose and keep their member defaults (0 and
// true), so the copy's first Bind creates and fills its own buffers. Sharing the names would make
// both destructors delete the same objects.
Mesh::Mesh(const Mesh& other)
    : Asset(),
      m_Positions(other.m_Positions),
      m_Normals(other.m_Normals),
      m_Uvs(other.m_Uvs),
      m_Colors(other.m_Colors),
      m_Indices(other.m_Indices),
      m_Bounds(other.m_Bounds) {
}

Mesh::~Mesh() {
    Release();
}

void Mesh::Release() {
    if (m_Vao != 0)
        gl::ReleaseIn(m_Generation, [vao = m_Vao, vbo = m_Vbo, ibo = m_Ibo] {
            glDeleteVertexArrays(1, &vao);
            glDeleteBuffers(1, &vbo);
            glDeleteBuffers(1, &ibo);
        });
    m_Vao = m_Vbo = m_Ibo = 0;
    m_Generation = 0;
}

void Mesh::SetPositions(std::vector<Vec3> positions) {
    m_Positions = std::move(positions);
    const std::size_t n = m_Positions.size();
    // Only the length is compared. Normals of an equal count survive even if the shape changed, so
    // call RecalculateNormals when they should follow the new positions.
    if (m_Normals.size() != n)
        m_Normals.clear();
    if (m_Uvs.size() != n)
        m_Uvs.clear();
    if (m_Colors.size() != n)
        m_Colors.clear();
    // Runs the mesh's own triangles through the filter again, since the vertex count may have
    // shrunk. Going from 4 vertices to 3 keeps triangle 0 1 2 and drops 0 2 3, which does not
    // return if the positions grow later.
    SetIndices(std::move(m_Indices));
    RecalculateBounds();
    MarkDirty();
}

// The length is not checked here: Bind fills in for missing entries and ignores surplus ones. The
// same holds for uvs and colours.
void Mesh::SetNormals(std::vector<Vec3> normals) {
    m_Normals = std::move(normals);
    MarkDirty();
}

void Mesh::SetUvs(std::vector<Vec2> uvs) {
    m_Uvs = std::move(uvs);
    MarkDirty();
}

void Mesh::SetColors(std::vector<Vec4> colors) {
    m_Colors = std::move(colors);
    MarkDirty();
}

void Mesh::SetIndices(std::vector<std::uint32_t> indices) {
    std::vector<std::uint32_t> kept;
    kept.reserve(indices.size());
    const auto n = static_cast<std::uint32_t>(m_Positions.size());
    // Writing the test as `i + 2 < size` avoids unsigned underflow on an empty list and drops an
    // incomplete tail: 7 indices give two triangles.
    for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
        if (indices[i] < n && indices[i + 1] < n && indices[i + 2] < n)
            kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
    }
    m_Indices = std::move(kept);
    MarkDirty();
}

void Mesh::RecalculateNormals() {
    std::vector<Vec3> normals(m_Positions.size(), Vec3(0.0f));
    for (std::size_t i = 0; i + 2 < m_Indices.size(); i += 3) {
        const Vec3& a = m_Positions[m_Indices[i]];
        const Vec3& b = m_Positions[m_Indices[i + 1]];
        const Vec3& c = m_Positions[m_Indices[i + 2]];
        // Clockwise triangles seen from the front, as in the left-handed frame.
        const Vec3 n = glm::cross(b - a, c - a);
        // The cross product is left unnormalized, its length being twice the triangle's area, so
        // large faces weigh more and degenerate ones add nothing. Indexing needs no check because
        // SetIndices has kept only valid vertices.
        for (std::size_t k = 0; k < 3; ++k)
            normals[m_Indices[i + k]] += n;
    }
    for (Vec3& n : normals) {
        const float length = glm::length(n);
        // A vertex used by no triangle, or whose faces cancel out, has a sum near zero; the
        // fallback avoids dividing by it.
        n = length > 1e-12f ? n / length : math::Up;
    }
    m_Normals = std::move(normals);
    MarkDirty();
}

void Mesh::RecalculateBounds() {
    if (m_Positions.empty()) {
        m_Bounds = Bounds{};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box. Points from x = 2 to x = 6 give
    // centre 4 and half size 2.
    Vec3 lo = m_Positions.front();
    Vec3 hi = lo;
    for (const Vec3& p : m_Positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    m_Bounds = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
}

bool Mesh::Bind() {
    if (m_Indices.empty() || m_Positions.empty())
        return false;
    if (m_Vao == 0 || !gl::IsLive(m_Generation)) {
        Release();
        glGenVertexArrays(1, &m_Vao);
        glGenBuffers(1, &m_Vbo);
        glGenBuffers(1, &m_Ibo);
        m_Generation = gl::Generation();
        m_Dirty = true;
    }
    glBindVertexArray(m_Vao);
    if (!m_Dirty)
        return true;
    m_Dirty = false;

    std::vector<GpuVertex> vertices(m_Positions.size());
    for (std::size_t i = 0; i < vertices.size(); ++i) {
        vertices[i].position = m_Positions[i];
        vertices[i].normal = i < m_Normals.size() ? m_Normals[i] : math::Up;
        vertices[i].uv = i < m_Uvs.size() ? m_Uvs[i] : Vec2(0.0f);
        vertices[i].color = i < m_Colors.size() ? m_Colors[i] : Vec4(1.0f);
    }
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(GpuVertex)),
                 vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_Ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_Indices.size() * sizeof(std::uint32_t)),
                 m_Indices.data(), GL_STATIC_DRAW);
    constexpr auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    auto attribute = [](GLuint location, GLint size, std::size_t offset) {
        glEnableVertexAttribArray(location);
        glVertexAttribPointer(location, size, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offset));  // NOLINT: GL takes offsets as pointers
    };
    attribute(kAttribPosition, 3, offsetof(GpuVertex, position));
    attribute(kAttribNormal, 3, offsetof(GpuVertex, normal));
    attribute(kAttribUv, 2, offsetof(GpuVertex, uv));
    attribute(kAttribColor, 4, offsetof(GpuVertex, color));
    return true;
}

std::shared_ptr<Mesh> Mesh::FromJson(const json& j, const std::string& file, std::string* error) {
    MeshReader r{j, file, error};
    if (!j.is_object()) {
        r.Fail("a mesh description must be an object");
        return nullptr;
    }
    // A 'primitive' takes precedence; explicit vertex data beside it is not read.
    if (j.contains("primitive")) {
        if (!j["primitive"].is_string()) {
            r.Fail("'primitive' must be a name");
            return nullptr;
        }
        const std::string kind = j["primitive"].get<std::string>();
        float radius = 0.5f;
        float height = 2.0f;
        float width = 1.0f;
        int segments = 24;
        int rings = kind == "sphere" ? 16 : 8;
        // All five values are checked whatever the kind, so a box with "rings": 1 is refused
        // although it has no rings.
        if (!r.Number("radius", radius, 0.0f) || !r.Number("height", height, 0.0f) ||
            !r.Number("width", width, 0.0f) || !r.Count("segments", segments, 3, 1024) ||
            !r.Count("rings", rings, 2, 1024))
            return nullptr;
        if (kind == "box" || kind == "quad") {
            std::vector<Vec3> size3{Vec3(1.0f)};
            std::vector<Vec2> size2{Vec2(1.0f)};
            if (j.contains("size")) {
                // Wrapped in a one-item list so that Vectors can check it: [2, 1, 3] becomes [[2,
                // 1, 3]]. Success therefore leaves exactly one entry, and without a 'size' the
                // default entry stays, so index 0 below exists either way.
                const json list = json::array({j["size"]});
                if (kind == "box" ? !r.Vectors<3>(list, "size", size3) : !r.Vectors<2>(list, "size", size2))
                    return nullptr;
            }
            return kind == "box" ? primitives::Box(size3[0]) : primitives::Quad(size2[0]);
        }
        if (kind == "sphere")
            return primitives::Sphere(radius, segments, rings);
        if (kind == "cylinder")
            return primitives::Cylinder(radius, height, segments);
        if (kind == "capsule")
            return primitives::Capsule(radius, height, segments, rings);
        if (kind == "strip") {
            std::vector<Vec3> path;
            if (!j.contains("path")) {
                r.Fail("a strip needs a 'path'");
                return nullptr;
            }
            if (!r.Vectors<3>(j["path"], "path", path))
                return nullptr;
            if (path.size() < 2) {
                r.Fail("a strip's 'path' needs at least two points");
                return nullptr;
            }
            return primitives::Strip(path, width);
        }
        r.Fail(fmt::format("unknown primitive '{}' (box, sphere, cylinder, capsule, quad or strip)", kind));
        return nullptr;
    }

    auto mesh = std::make_shared<Mesh>();
    std::vector<Vec3> positions;
    if (!j.contains("positions")) {
        r.Fail("a mesh needs 'primitive' or 'positions'");
        return nullptr;
    }
    if (!r.Vectors<3>(j["positions"], "positions", positions))
        return nullptr;
    const std::size_t n = positions.size();
    mesh->SetPositions(std::move(positions));
    if (!j.contains("indices") || !j["indices"].is_array()) {
        r.Fail("'indices' must be an array of vertex numbers");
        return nullptr;
    }
    std::vector<std::uint32_t> indices;
    for (const json& index : j["indices"]) {
        // Compared at 64 bits before narrowing, as 4294967296 would otherwise turn into vertex 0.
        // Bad indices are reported here because SetIndices would drop their triangles silently.
        if (!index.is_number_unsigned() || index.get<std::uint64_t>() >= n) {
            r.Fail(fmt::format("'indices' holds {}, which is not a vertex number below {}", index.dump(), n));
            return nullptr;
        }
        indices.push_back(index.get<std::uint32_t>());
    }
    if (indices.size() % 3 != 0) {
        r.Fail("'indices' must hold whole triangles (a multiple of 3)");
        return nullptr;
    }
    mesh->SetIndices(std::move(indices));
    auto sameLength = [&](const char* key, std::size_t size) {
        return size == n || r.Fail(fmt::format("'{}' has {} entries for {} positions", key, size, n));
    };
    if (j.contains("normals")) {
        std::vector<Vec3> normals;
        if (!r.Vectors<3>(j["normals"], "normals", normals) || !sameLength("normals", normals.size()))
            return nullptr;
        mesh->SetNormals(std::move(normals));
    } else {
        // Needs the positions and indices already in place, hence its position after SetIndices.
        mesh->RecalculateNormals();
    }
    if (j.contains("uvs")) {
        std::vector<Vec2> uvs;
        if (!r.Vectors<2>(j["uvs"], "uvs", uvs) || !sameLength("uvs", uvs.size()))
            return nullptr;
        mesh->SetUvs(std::move(uvs));
    }
    if (j.contains("colors")) {
        std::vector<Vec4> colors;
        if (!r.Vectors<4>(j["colors"], "colors", colors) || !sameLength("colors", colors.size()))
            return nullptr;
        // Scales file colours to the range of Bind's white default: 255 becomes 1 and 51 becomes
        // 0.2.
        for (Vec4& c : colors)
            c /= 255.0f;
        mesh->SetColors(std::move(colors));
    }
    return mesh;
}

}  // namespace engine
