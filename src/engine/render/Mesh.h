#pragma once
// Meshes: positions, normals, uvs and colours per vertex, and triangles as index triples. The
// data stays on the CPU (code may build and change meshes, as the fracture geometry does) and is
// uploaded on first draw after a change.
//
// JSON form ("meshes/Box.json"): a generated primitive with its sizes,
//   { "primitive": "box", "size": [1, 1, 1] }
//   { "primitive": "sphere", "radius": 0.5, "segments": 24, "rings": 16 }
//   { "primitive": "cylinder", "radius": 0.5, "height": 2, "segments": 24 }
//   { "primitive": "capsule", "radius": 0.5, "height": 2, "segments": 24, "rings": 8 }
//   { "primitive": "quad", "size": [1, 1] }
//   { "primitive": "strip", "path": [[0,0,0], [0,0,10]], "width": 2 }
// or explicit data: { "positions": [[x,y,z], ...], "indices": [0, 1, 2, ...],
//                     "normals": [...], "uvs": [[u,v], ...], "colors": [[r,g,b,a], ...] }
// (normals are computed when left out; colours are 0..255).

#include "engine/core/Assets.h"
#include "engine/core/Math.h"
#include "engine/render/Gl.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

/// An axis-aligned box.
struct Bounds {
    Vec3 center{0.0f};
    Vec3 extents{0.0f};  // half sizes

    Vec3 Min() const { return center - extents; }
    Vec3 Max() const { return center + extents; }
    /// The box around this one after `matrix` (rotations grow it, as they must).
    Bounds Transformed(const Mat4& matrix) const;
};

class Mesh final : public Asset {
public:
    Mesh() = default;
    ~Mesh() override;
    /// A copy has the same data and GL objects of its own.
    Mesh(const Mesh& other);
    Mesh& operator=(const Mesh&) = delete;

    template <class Self>
    static std::shared_ptr<Asset> LoadAs(std::string_view resourcePath, std::string* error) {
        return LoadJsonAsset<Mesh>(resourcePath, error);
    }
    /// nullptr with the reason (naming `file`) when the description is broken.
    static std::shared_ptr<Mesh> FromJson(const nlohmann::json& json, const std::string& file,
                                          std::string* error);

    const std::vector<Vec3>& Positions() const { return m_Positions; }
    const std::vector<Vec3>& Normals() const { return m_Normals; }
    const std::vector<Vec2>& Uvs() const { return m_Uvs; }
    const std::vector<Vec4>& Colors() const { return m_Colors; }
    const std::vector<std::uint32_t>& Indices() const { return m_Indices; }

    /// Setting positions keeps the other channels only when they still match in length.
    void SetPositions(std::vector<Vec3> positions);
    void SetNormals(std::vector<Vec3> normals);
    void SetUvs(std::vector<Vec2> uvs);
    void SetColors(std::vector<Vec4> colors);
    /// Index triples; indices past the last vertex are dropped with their triangle.
    void SetIndices(std::vector<std::uint32_t> indices);
    /// Smooth normals from the triangles (area weighted).
    void RecalculateNormals();
    void RecalculateBounds();

    std::size_t VertexCount() const { return m_Positions.size(); }
    std::size_t TriangleCount() const { return m_Indices.size() / 3; }
    const Bounds& LocalBounds() const { return m_Bounds; }

    /// Uploads when needed and binds the vertex array (instance attributes are the caller's).
    /// False for an empty mesh.
    bool Bind();
    GLuint VertexArray() const { return m_Vao; }

private:
    void Release();
    void MarkDirty() { m_Dirty = true; }

    std::vector<Vec3> m_Positions;
    std::vector<Vec3> m_Normals;
    std::vector<Vec2> m_Uvs;
    std::vector<Vec4> m_Colors;
    std::vector<std::uint32_t> m_Indices;
    Bounds m_Bounds;

    bool m_Dirty = true;
    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    GLuint m_Ibo = 0;
    std::uint32_t m_Generation = 0;
};

}  // namespace engine
