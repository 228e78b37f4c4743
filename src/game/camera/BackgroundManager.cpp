#include "game/camera/BackgroundManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(BackgroundManager)

using engine::Quat;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

namespace {

// The ground's largest quad side, world units: its fog is interpolated between corners, and over
// 10 units that is within a shade of the per-pixel fog.
constexpr double kGroundCell = 10.0;
// A stage's ground is a few thousand cells; past this the course is not one a stage lays.
constexpr double kMaxGroundCells = 250000.0;

bool IsStretchPiece(PartsType type) {
    return type == PartsType::Straight || type == PartsType::Cliff;
}

/// A rectangle on the ground plane: x and z ranges.
struct Area {
    float minX, maxX, minZ, maxZ;
    /// Around nothing yet: the first point included makes it that point.
    static Area Empty() {
        return {std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest()};
    }
    void Include(const Vec3& p) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minZ = std::min(minZ, p.z);
        maxZ = std::max(maxZ, p.z);
    }
    bool Contains(float x, float z) const { return x > minX && x < maxX && z > minZ && z < maxZ; }
};

/// The sorted, distinct edges of the holes along one axis that fall inside [lo, hi], with lo and hi.
std::vector<float> Cuts(float lo, float hi, const std::vector<Area>& holes, bool alongX) {
    std::vector<float> cuts{lo, hi};
    for (const Area& h : holes) {
        const float edges[2] = {alongX ? h.minX : h.minZ, alongX ? h.maxX : h.maxZ};
        for (float c : edges)
            if (c > lo && c < hi)
                cuts.push_back(c);
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    return cuts;
}

/// The cuts with more between them wherever two lie further apart than kGroundCell.
std::vector<float> Subdivided(const std::vector<float>& cuts) {
    std::vector<float> out;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        const int parts =
            std::max(1, static_cast<int>(std::ceil(static_cast<double>(cuts[i + 1] - cuts[i]) / kGroundCell)));
        for (int k = 0; k < parts; ++k)
            out.push_back(cuts[i] + (cuts[i + 1] - cuts[i]) * static_cast<float>(k) / static_cast<float>(parts));
    }
    if (!cuts.empty())
        out.push_back(cuts.back());
    return out;
}

}  // namespace

void BackgroundManager::Create(const CourseCreator::CourseDataList& courseDatas) {
    bool inRun = false;
    Vec3 runPosition{0.0f};
    Quat runRotation = engine::math::Identity();
    float runLength = 0.0f;
    for (const CourseCreator::CourseData& data : courseDatas) {
        if (IsStretchPiece(data.PartsType())) {
            if (!inRun) {
                inRun = true;
                runPosition = data.StartPosition();
                runRotation = data.Rotation();
                runLength = 0.0f;
            }
            runLength += data.Length();
        } else if (inRun) {
            inRun = false;
            CreateBackgroundModels(runPosition, runRotation, kCourseWidth, runLength);
        }
    }
    // A run the list leaves open ends at no curve or goal: it gets nothing.

    if (!m_Ground)
        return;
    std::shared_ptr<engine::Mesh> mesh = BuildGroundMesh(courseDatas);
    if (mesh->VertexCount() == 0)
        return;
    engine::SceneObject* ground = engine::Instantiate(*m_Ground, Vec3(0.0f), engine::math::Identity(),
                                                      &GetSceneObject());
    auto* filter = ground != nullptr ? ground->GetComponent<engine::MeshFilter>() : nullptr;
    if (filter == nullptr) {
        engine::Log::Error("BackgroundManager '{}': m_Ground has no MeshFilter", GetSceneObject().Path());
        return;
    }
    // The vertices are world positions: the ground must not inherit this node's placement.
    ground->GetTransform().SetPositionAndRotation(Vec3(0.0f), engine::math::Identity());
    ground->GetTransform().SetLocalScale(Vec3(1.0f));
    filter->SetMesh(std::move(mesh));
}

std::shared_ptr<engine::Mesh> BackgroundManager::BuildGroundMesh(
    const CourseCreator::CourseDataList& courseDatas) const {
    auto mesh = std::make_shared<engine::Mesh>();
    if (courseDatas.empty())
        return mesh;

    // Bounds of the pieces' ends (a curve's corner lies between its ends, well within the margin).
    Area all = Area::Empty();
    float lowest = std::numeric_limits<float>::max();
    std::vector<Area> holes;
    for (const CourseCreator::CourseData& data : courseDatas) {
        const Vec3 start = data.StartPosition();
        const Vec3 end = data.GetPosition(data.Length());
        lowest = std::min(lowest, start.y);
        all.Include(start);
        all.Include(end);
        if (data.PartsType() != PartsType::Cliff)
            continue;
        // The pit between the cliff's ends (straight ahead, as the course generator advances past
        // it), as wide as its model; courses turn in quarter turns, so the box around the turned
        // rectangle is the rectangle itself.
        const Vec3 far = start + (data.Rotation() * engine::math::Forward) * data.Length();
        const Vec3 side = (data.Rotation() * engine::math::Right) * m_CliffGapHalfWidth;
        Area hole = Area::Empty();
        for (const Vec3& p : {start + side, start - side, far + side, far - side})
            hole.Include(p);
        holes.push_back(hole);
    }
    if (!std::isfinite(all.minX) || !std::isfinite(all.maxX) || !std::isfinite(all.minZ) ||
        !std::isfinite(all.maxZ) || !std::isfinite(m_GroundMargin)) {
        engine::Log::Error("BackgroundManager '{}': the course's extent is not finite; no ground is laid",
                           GetSceneObject().Path());
        return mesh;
    }
    const float margin = std::max(m_GroundMargin, 0.0f);
    all = {all.minX - margin, all.maxX + margin, all.minZ - margin, all.maxZ + margin};

    // The holes cut the rectangle into a grid of cells; every cell outside them is laid, in quads no
    // larger than kGroundCell a side, since the ground's shader fogs per vertex.
    std::vector<float> xs = Cuts(all.minX, all.maxX, holes, true);
    std::vector<float> zs = Cuts(all.minZ, all.maxZ, holes, false);
    const double cells = std::ceil(static_cast<double>(all.maxX - all.minX) / kGroundCell) *
                         std::ceil(static_cast<double>(all.maxZ - all.minZ) / kGroundCell);
    if (cells <= kMaxGroundCells) {
        xs = Subdivided(xs);
        zs = Subdivided(zs);
    } else {
        // A course this long is broken data; a coarse ground is still a ground.
        engine::Log::Warning("BackgroundManager '{}': the course spans {:.0f} ground cells; the ground is laid "
                             "uncut and its fog is coarse",
                             GetSceneObject().Path(), cells);
    }
    const float y = lowest + m_GroundLevel;
    const engine::Vec4 color = m_GroundColor.ToVec4();
    std::vector<Vec3> positions;
    std::vector<std::uint32_t> indices;
    for (std::size_t i = 0; i + 1 < xs.size(); ++i) {
        for (std::size_t k = 0; k + 1 < zs.size(); ++k) {
            const float cx = (xs[i] + xs[i + 1]) * 0.5f;
            const float cz = (zs[k] + zs[k + 1]) * 0.5f;
            if (std::any_of(holes.begin(), holes.end(), [&](const Area& h) { return h.Contains(cx, cz); }))
                continue;
            const auto base = static_cast<std::uint32_t>(positions.size());
            // Wound as the engine's own upward faces: (-x,-z), (-x,+z), (+x,+z), (+x,-z).
            positions.insert(positions.end(), {Vec3(xs[i], y, zs[k]), Vec3(xs[i], y, zs[k + 1]),
                                               Vec3(xs[i + 1], y, zs[k + 1]), Vec3(xs[i + 1], y, zs[k])});
            indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
        }
    }
    const std::size_t count = positions.size();
    mesh->SetPositions(std::move(positions));
    mesh->SetNormals(std::vector<Vec3>(count, engine::math::Up));
    mesh->SetUvs(std::vector<engine::Vec2>(count, engine::Vec2(0.0f)));
    mesh->SetColors(std::vector<engine::Vec4>(count, color));
    mesh->SetIndices(std::move(indices));
    mesh->RecalculateBounds();
    return mesh;
}

void BackgroundManager::CreateBackgroundModels(const Vec3& position, const Quat& rotation, float courseWidth,
                                               float courseLength) {
    // Zero, negative and NaN depths lay nothing (a division would give no usable count).
    if (!(m_BackgroundModelDepth > 0.0f))
        return;
    // Only whole models are laid, and the rest of the run stays bare. Pieces of 6 and 7 units make
    // a run of 13, which holds one model of depth 10; taken singly, neither would hold any.
    const float count = std::trunc(courseLength / m_BackgroundModelDepth);
    // Written as a negated comparison so that a NaN length also ends here.
    if (!(count >= 1.0f))
        return;
    // An endless or absurd length is broken course data; turning it into an int would be undefined.
    if (!(count <= static_cast<float>(std::numeric_limits<int>::max() / 2))) {
        engine::Log::Error("BackgroundManager '{}': stretch length {} cannot be laid",
                           GetSceneObject().Path(), courseLength);
        return;
    }
    if (!m_BackgroundModel) {
        engine::Log::Error("BackgroundManager '{}' has no m_BackgroundModel", GetSceneObject().Path());
        return;
    }

    const int n = static_cast<int>(count);
    const float halfWidth = courseWidth * 0.5f;
    const Vec3 forward = rotation * engine::math::Forward;
    const Vec3 side = (rotation * engine::math::Right) * halfWidth;
    engine::SceneObject* parent = &GetSceneObject();
    for (int i = 0; i < n; ++i) {
        const Vec3 base = position + forward * (m_BackgroundModelDepth * static_cast<float>(i));
        engine::Instantiate(*m_BackgroundModel, base + side, rotation, parent);
        engine::SceneObject* left = engine::Instantiate(*m_BackgroundModel, base - side, rotation, parent);
        if (left != nullptr) {
            engine::Transform& t = left->GetTransform();
            Vec3 scale = t.LocalScale();
            // Flipping the sign mirrors the model and keeps whatever size the template gave it;
            // writing -1 would lose that size.
            scale.x = -scale.x;
            t.SetLocalScale(scale);
        }
    }
}

}  // namespace forcerun
