#include "game/gimmicks/BreakableSurface.h"

#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "game/gimmicks/geometry/Geom.h"
#include "game/gimmicks/geometry/VoronoiCalculator.h"
#include "game/gimmicks/geometry/VoronoiClipper.h"
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <numbers>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(BreakableSurface)

namespace {

// A piece is never lighter than this, however small its share of the slab.
constexpr float kMinPieceMass = 0.01f;
// The layer pieces go on, where the layer table names it; it ignores itself.
constexpr std::string_view kPieceLayer = "BrokenPiece";
// The engine's uniform draws are multiples of 2^-24; a first draw of 0 reads as the next one up,
// so ln u1 stays finite and the point lands at about 5.8 standard deviations, not at infinity.
constexpr float kSmallestUniformStep = 1.0f / 16777216.0f;

}  // namespace

float BreakableSurface::NormalizedRandom(float mean, float stddev, const std::function<float()>& uniform01) {
    float u1 = uniform01();
    const float u2 = uniform01();
    // Written as a negation so that a NaN draw is replaced as well as a 0.
    if (!(u1 > 0.0f))
        u1 = kSmallestUniformStep;
    // With u1 = 0.6065 the radius is 1; with u2 = 0.25 the sine is 1, so a mean and deviation of
    // 0.5 give 1.0.
    const float radius = std::sqrt(-2.0f * std::log(u1));
    return radius * std::sin(2.0f * std::numbers::pi_v<float> * u2) * stddev + mean;
}

float BreakableSurface::NormalizedRandom(float mean, float stddev) {
    return NormalizedRandom(mean, stddev, [] { return engine::Random::Value(); });
}

// Vertices lie in three runs: the front corners from 0, the back corners from n, then four per
// edge from 2n. Edges get their own copies of the corners because a shared vertex could hold only
// one normal. Init relies on the two cap runs coming first.
std::shared_ptr<engine::Mesh> BreakableSurface::MeshFromPolygon(std::span<const engine::Vec2> polygon,
                                                                float thickness) {
    auto mesh = std::make_shared<engine::Mesh>();
    const std::size_t n = polygon.size();
    if (n < 3)
        return mesh;
    const float h = thickness * 0.5f;
    std::vector<engine::Vec3> positions;
    std::vector<engine::Vec3> normals;
    positions.reserve(6 * n);
    normals.reserve(6 * n);
    for (const engine::Vec2& p : polygon) {
        positions.emplace_back(p.x, p.y, h);
        normals.emplace_back(0.0f, 0.0f, 1.0f);
    }
    for (const engine::Vec2& p : polygon) {
        positions.emplace_back(p.x, p.y, -h);
        normals.emplace_back(0.0f, 0.0f, -1.0f);
    }
    for (std::size_t i = 0; i < n; ++i) {
        const engine::Vec2& a = polygon[i];
        const engine::Vec2& b = polygon[i + 1 == n ? 0 : i + 1];
        // (b - a, 0) x (0, 0, 1): the outward side of a counter-clockwise outline.
        const engine::Vec2 d = b - a;
        const float length = std::sqrt(d.x * d.x + d.y * d.y);
        // For a bottom edge running along +x, d = (2, 0) gives (0, -1, 0), which points out of the
        // slab. Two equal corners in a row give a zero normal instead of a division by zero.
        const engine::Vec3 normal =
            length > 0.0f ? engine::Vec3(d.y / length, -d.x / length, 0.0f) : engine::Vec3(0.0f);
        positions.emplace_back(a.x, a.y, h);
        positions.emplace_back(a.x, a.y, -h);
        positions.emplace_back(b.x, b.y, -h);
        positions.emplace_back(b.x, b.y, h);
        normals.insert(normals.end(), 4, normal);
    }

    std::vector<std::uint32_t> indices;
    // Each cap has n - 2 triangles and each edge two, so 6(n - 2) + 6n indices; a square needs 36
    // for its 24 vertices.
    indices.reserve(12 * n - 12);
    const auto un = static_cast<std::uint32_t>(n);
    // A fan from corner 0, which fills the outline properly only when it is convex, as a rectangle
    // and its Voronoi cuts are.
    for (std::uint32_t e = 2; e < un; ++e)
        indices.insert(indices.end(), {0u, e - 1, e});
    // The same fan in reverse order, so that the back cap faces -z.
    for (std::uint32_t e = 2; e < un; ++e)
        indices.insert(indices.end(), {un, un + e, un + e - 1});
    for (std::uint32_t i = 0; i < un; ++i) {
        const std::uint32_t b = 2 * un + 4 * i;
        indices.insert(indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
    }
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

float BreakableSurface::Area() {
    // A counter-clockwise outline has no negative area, so a value below 0 can mean not computed
    // yet. Whatever changes m_Polygon must reset it, as SetPolygon does.
    if (m_Area < 0.0f)
        m_Area = Geom::Area(m_Polygon);
    return m_Area;
}

void BreakableSurface::SetPolygon(std::vector<engine::Vec2> polygon) {
    m_Polygon = std::move(polygon);
    m_Area = -1.0f;
}

void BreakableSurface::Init() {
    engine::Transform& t = GetTransform();
    // An empty outline marks a template slab; pieces arrive with theirs set and skip this. A
    // second Init skips it too, so the scale is read once.
    if (m_Polygon.empty()) {
        // Designers size a template slab by scaling it; the mesh carries the size from here on.
        const engine::Vec3 s = t.LocalScale();
        // A scale of (4, 3, 0.5) gives corners at x = -2 and 2 and y = -1.5 and 1.5, thickness 0.5
        // and area 12. The scale then goes back to 1, or it would be applied to the mesh a second
        // time.
        m_Polygon = {{-s.x / 2, -s.y / 2}, {s.x / 2, -s.y / 2}, {s.x / 2, s.y / 2}, {-s.x / 2, s.y / 2}};
        m_Area = -1.0f;
        m_Thickness = s.z;
        t.SetLocalScale(engine::Vec3(1.0f));
    }
    if (m_Polygon.size() < 3)
        engine::Log::Error(
            "BreakableSurface '{}' has an outline of {} points: it has no mesh and cannot break",
            GetSceneObject().Path(), m_Polygon.size());
    const std::shared_ptr<engine::Mesh> mesh = MeshFromPolygon(m_Polygon, m_Thickness);
    if (engine::MeshFilter* filter = m_Filter.Get())
        filter->SetMesh(mesh);
    if (engine::MeshCollider* collider = m_MeshCollider.Get()) {
        collider->SetMesh(mesh);
        // The outline's corners on both faces come first in the mesh and span its whole hull:
        // handing them over spares the physics a hull computation for every piece.
        const auto& positions = mesh->Positions();
        // Four corners give 8 hull points. The minimum covers an outline of 1 or 2 points, whose
        // mesh is empty while twice its size is not 0.
        const std::size_t corners = std::min(positions.size(), 2 * m_Polygon.size());
        collider->SetHullPoints(std::vector<engine::Vec3>(positions.begin(), positions.begin() + corners));
    }
}

void BreakableSurface::ManagedUpdate() {
    if (!m_IsBroken || m_IsShattered)
        return;
    m_CurrentLifeTime += engine::Time::DeltaTime();
    if (m_CurrentLifeTime >= m_LifeTime)
        Retire();
}

void BreakableSurface::Retire() {
    if (m_IsShattered)
        return;
    m_IsShattered = true;  // gone at the end of the frame: no further break or second destroy
    engine::Destroy(GetSceneObject());
}

const char* BreakableSurface::BadBreakInput(engine::Vec2 position, float power) const {
    if (m_Polygon.size() < 3)
        return "its outline has fewer than 3 points";
    if (m_DivideCount < 3)
        return "m_DivideCount is below 3";
    // The negated test also rejects a NaN thickness.
    if (!(m_Thickness > 0.0f))
        return "m_Thickness is not above 0";
    if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(power))
        return "the break position or power is not a finite number";
    return nullptr;
}

void BreakableSurface::Break(engine::Vec2 position, float power) {
    // Once shattered, the slab is only waiting for the end of the frame: a second break would
    // lay a second set of pieces over the first.
    if (m_IsShattered)
        return;
    if (const char* why = BadBreakInput(position, power)) {
        engine::Log::Error("BreakableSurface '{}' cannot break: {}; it stays whole", GetSceneObject().Path(),
                           why);
        return;
    }
    // Comes before the area test, so a slab too small to divide still gets gravity, and before the
    // copying, since MakePiece does not switch gravity on itself.
    if (engine::Rigidbody* body = m_Rigidbody.Get())
        body->SetUseGravity(true);
    const float slabArea = Area();
    // The area must be strictly above the limit: at the default 0.01, a slab of exactly 0.01 is
    // not divided.
    if (!(slabArea > m_MinBreakArea))
        return;

    // Every cell is cut before any piece is made, so geometry that fails leaves the slab as it was.
    std::vector<std::vector<engine::Vec2>> cells;
    // Up to the end of this block only local data is filled; gravity is the one thing already
    // changed on the slab.
    try {
        VoronoiCalculator calculator;
        VoronoiClipper clipper;
        std::vector<engine::Vec2> points;
        points.reserve(static_cast<std::size_t>(m_DivideCount));
        for (int i = 0; i < m_DivideCount; ++i) {
            // Distances centre on 0.5 local units and a negative draw is folded back, so -0.2
            // becomes 0.2. Points gather near the hit, which makes the pieces there smaller. They
            // may fall outside the outline, since only the cells are clipped.
            const float r = std::fabs(NormalizedRandom(0.5f, 0.5f));
            const float angle = engine::Random::Value() * 2.0f * std::numbers::pi_v<float>;
            points.push_back(position + engine::Vec2(r * std::cos(angle), r * std::sin(angle)));
        }
        const VoronoiDiagram diagram = calculator.CalculateDiagram(points);
        std::vector<engine::Vec2> clipped;
        for (int s = 0; s < m_DivideCount; ++s) {
            clipper.ClipSite(diagram, m_Polygon, s, clipped);
            // An empty result means the cell lies wholly outside the outline. The others are
            // copied, not moved, because the buffer is passed to ClipSite again for the next site.
            if (!clipped.empty())
                cells.push_back(clipped);
        }
    } catch (const std::exception& e) {
        engine::Log::Error(
            "BreakableSurface '{}' cannot break: the fracture geometry failed ({}); it stays whole",
            GetSceneObject().Path(), e.what());
        return;
    }
    if (cells.empty()) {
        engine::Log::Error(
            "BreakableSurface '{}' cannot break: no cell of the break covers its outline; it stays "
            "whole",
            GetSceneObject().Path());
        return;
    }

    // Set before the listeners are called, so one that calls Break on this slab again gets an
    // immediate return.
    m_IsShattered = true;
    // A piece that could not be made is skipped and leaves a gap; the slab goes all the same.
    // Listeners get each piece after its mesh, mass and push are set.
    for (std::vector<engine::Vec2>& cell : cells)
        if (BreakableSurface* piece = MakePiece(std::move(cell), power, slabArea))
            OnCreatedSurface.Invoke(*piece);
    engine::Destroy(GetSceneObject());
}

BreakableSurface* BreakableSurface::MakePiece(std::vector<engine::Vec2> cell, float power, float slabArea) {
    engine::SceneObject& slab = GetSceneObject();
    engine::Transform& t = GetTransform();
    engine::SceneObject* copy = engine::Instantiate(slab, slab.Parent());
    auto* piece = copy != nullptr ? copy->GetComponent<BreakableSurface>() : nullptr;
    if (piece == nullptr) {
        engine::Log::Error("BreakableSurface '{}': a piece could not be copied from it", slab.Path());
        if (copy != nullptr)
            engine::Destroy(*copy);
        return nullptr;
    }
    // Pieces pass through each other: a shattered pane is a cloud of convex hulls, and testing
    // every pair of them is most of a busy frame's physics. They still land and meet the runner.
    if (const int layer = engine::Layers::NameToLayer(kPieceLayer); layer >= 0)
        copy->SetLayer(layer);
    copy->GetTransform().SetLocalPosition(t.LocalPosition());
    copy->GetTransform().SetLocalRotation(t.LocalRotation());
    piece->m_Thickness = m_Thickness;
    piece->SetPolygon(std::move(cell));
    piece->m_IsBroken = true;
    if (engine::MeshCollider* collider = piece->m_MeshCollider.Get())
        collider->SetEnabled(true);
    engine::Rigidbody* body = piece->m_Rigidbody.Get();
    if (body != nullptr)
        body->SetConstraints(engine::RigidbodyConstraints::None);
    piece->Init();
    if (body != nullptr) {
        const float slabMass = m_Rigidbody ? m_Rigidbody->Mass() : body->Mass();
        body->SetMass(std::max(piece->Area() / slabArea * slabMass, kMinPieceMass));
        const engine::Quat rotation = t.Rotation();
        const float side = m_SideBrakeForcePowerRate * power;
        const engine::Vec3 push =
            rotation * engine::Vec3(0.0f, 0.0f, 1.0f) * (power * m_ForwardBrakeForcePowerRate) +
            rotation * engine::Vec3(1.0f, 0.0f, 0.0f) * engine::Random::Range(-side, side);
        body->AddForce(push, engine::ForceMode::VelocityChange);
    }
    return piece;
}

void BreakableSurface::OnCollisionEnter(const engine::Collision& collision) {
    if (!m_IsBroken)
        return;
    // The other body's object: the character's collider may sit below it.
    engine::SceneObject* other =
        collision.rigidbody != nullptr ? &collision.rigidbody->GetSceneObject() : collision.sceneObject;
    if (other == nullptr || other->Layer() != engine::Layers::NameToLayer("Player"))
        return;
    if (Player* player = other->GetComponent<Player>()) {
        const float power = player->CurrMoveSpeed() + 10.0f;
        if (OnBreakRequested.Empty())
            Break(engine::Vec2(0.0f), power);
        else
            OnBreakRequested.Invoke(*this, power);
    }
}

void BreakableSurface::OnDestroy() {
    // Raised whether the slab was shattered or its life time ran out.
    OnDestroySurface.Invoke(*this);
}

}  // namespace forcerun
