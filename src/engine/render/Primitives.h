#pragma once
// Generated meshes. Every primitive is centred on its origin, with outward normals, uvs in 0..1
// and white vertex colours; cylinders and capsules stand along +y, quads face -z (towards a
// camera that looks along +z), strips lie flat with their up side towards +y.

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

#include <memory>
#include <vector>

namespace engine::primitives {

std::shared_ptr<Mesh> Box(const Vec3& size = Vec3(1.0f));
std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 24, int rings = 16);
std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 24);
/// `height` is the whole length, caps included (at least 2 × radius).
std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 24, int rings = 8);
std::shared_ptr<Mesh> Quad(const Vec2& size = Vec2(1.0f));
/// A flat band of `width` swept along `path`, turned about `up`; v runs along the path in world
/// units (so a texture repeats once per unit), u across it. Fewer than two points give an empty mesh.
std::shared_ptr<Mesh> Strip(const std::vector<Vec3>& path, float width, const Vec3& up = math::Up);

}  // namespace engine::primitives
