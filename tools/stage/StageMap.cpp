#include "StageMap.h"

#include "engine/core/Assets.h"
#include "engine/core/Reflection.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Colliders.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/ui/text/Font.h"
#include "game/camera/StageBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorParam.h"
#include "game/course/CourseCreator.h"
#include "game/course/CourseManager.h"
#include "game/course/CourseParam.h"
#include "game/gimmicks/GimmickCreator.h"
#include "game/gimmicks/GimmickManager.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/gimmicks/GrowGate.h"
#include "game/gimmicks/GrowItem.h"
#include "game/gimmicks/ObjectCreator.h"
#include "game/gimmicks/ObjectManager.h"
#include "game/gimmicks/ObjectParam.h"
#include "game/player/ForceExperiencePoint.h"
#include "game/player/Player.h"
#include "game/player/PlayerParam.h"
#include "game/stage/StageManager.h"
#include "services/ColorList.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace forcerun::stagetool {

namespace {

using engine::Rgba32;
using engine::Vec2;
using engine::Vec3;
using ForceType = GameDefine::ForceType;
using PartsType = CourseParam::PartsType;

constexpr Rgba32 kPaper{255, 255, 255, 255};
constexpr Rgba32 kInk{28, 28, 32, 255};
constexpr Rgba32 kSoftInk{96, 96, 104, 255};
constexpr Rgba32 kLane{118, 118, 126, 255};
constexpr Rgba32 kWhite{255, 255, 255, 255};

// Page layout, in pixels: the title above the drawing, the legend below it.
constexpr float kMargin = 60.0f;
constexpr float kTitleBottom = 150.0f;
constexpr float kLegendTop = kStageMapHeight - 210.0f;
// Room around the drawing (the labels beside the road are fitted in with the course).
constexpr float kDrawingPadding = 12.0f;

constexpr int kTitleSize = 46;
constexpr int kSubtitleSize = 24;
constexpr int kLabelSize = 21;
constexpr int kLegendSize = 21;
constexpr int kSmallSize = 16;

// Sideways distance from the centre line at which labels start: past the straight piece's road
// (10 wide) and its edge strips (0.4), so a label never covers a doorway or an item.
constexpr float kLabelOffset = 5.6f;
// Half the road's width: where the start bar, the goal's chequers and the labels' ticks end.
constexpr float kRoadEdge = 5.0f;
// Doorways are thin panes (0.6 deep); on a page they are drawn at least this deep (world units)
// so their colour reads. Their width and place are the trigger box's own.
constexpr float kMinDoorwayDepth = 1.6f;
// Items are drawn no smaller than this radius (pixels).
constexpr float kMinItemRadius = 6.0f;
// How much of the run-up behind the start the page makes room for (world units).
constexpr float kRunUpShown = 8.0f;
// Course distance between path samples (world units).
constexpr float kPathStep = 0.5f;

const ForceType kForces[] = {ForceType::Fire, ForceType::Dark,  ForceType::Fairy,
                             ForceType::Poison, ForceType::Robot, ForceType::Monster};

/// The course is drawn in greys (its materials' brightness), so the only hues on the page are
/// the forces'.
Rgba32 Grey(const engine::Vec4& color) {
    const float luma = 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
    const float lighter = luma + (1.0f - luma) * 0.25f;
    const auto v = static_cast<std::uint8_t>(std::lround(std::clamp(lighter, 0.0f, 1.0f) * 255.0f));
    return Rgba32{v, v, v, 255};
}

/// One laid surface, seen from above: its mesh's triangles in world space and its grey.
struct Surface {
    std::vector<std::array<Vec3, 3>> triangles;
    Rgba32 color;
    float top = 0.0f;  // highest world y: higher surfaces are drawn over lower ones
};

struct Doorway {
    std::array<Vec3, 4> corners;  // footprint, world
    ForceType forceType = ForceType::Nomal;
};

struct Item {
    Vec3 center{0.0f};
    float radius = 0.0f;  // world
    ForceType forceType = ForceType::Nomal;
};

/// A point of the course as the runner meets it: the centre line and the runner's right there.
struct CoursePoint {
    Vec3 center{0.0f};
    Vec3 side{1.0f, 0.0f, 0.0f};
};

/// The laid stage, as the map reads it back.
struct LaidStage {
    std::shared_ptr<const CourseCreator::CourseDataList> pieces;
    std::vector<Surface> surfaces;
    std::vector<Doorway> doorways;
    std::vector<Item> items;
    std::set<int> lanes;
    std::size_t gates = 0;

    float Length() const {
        float total = 0.0f;
        for (const auto& piece : *pieces)
            total += piece.Length();
        return total;
    }

    /// The centre-line point `distance` into the course, as the runner's mover finds it; past
    /// the last piece, its end.
    Vec3 CenterAt(float distance) const {
        if (const auto center = CourseCreator::CenterAt(*pieces, distance))
            return *center;
        return pieces->empty() ? Vec3{0.0f} : pieces->back().GetPosition(pieces->back().Length());
    }

    /// The mover's offset lies across its direction of travel, taken between frames; here between
    /// two samples half a step around the point.
    CoursePoint At(float distance) const {
        const float half = kPathStep * 0.5f;
        const float from = std::max(0.0f, distance - half);
        const Vec3 a = CenterAt(from);
        const Vec3 b = CenterAt(from + kPathStep);
        CoursePoint point;
        point.center = CenterAt(distance);
        if (glm::length(b - a) > 1e-5f)
            point.side = engine::math::LookRotation(b - a, engine::math::Up) * engine::math::Right;
        return point;
    }
};

template <class T>
std::shared_ptr<T> LoadAsset(const char* path, std::string* error) {
    std::string why;
    auto asset = engine::World::Current()->Assets().Load<T>(path, &why);
    if (!asset && error != nullptr)
        *error = fmt::format("the stage map cannot read {}: {}", path, why);
    return asset;
}

/// Builds the stage's assembly under `root` the way the main game scene wires it, and lays it.
bool LayStage(engine::SceneObject& root, const TimeTable::Data& record, std::string* error) {
    auto playerParam = LoadAsset<PlayerParam>("params/PlayerParam", error);
    auto courseParam = playerParam ? LoadAsset<CourseParam>("params/CourseParam", error) : nullptr;
    auto gimmickParam = courseParam ? LoadAsset<GimmickParam>("params/GimmickParam", error) : nullptr;
    auto objectParam = gimmickParam ? LoadAsset<ObjectParam>("params/ObjectParam", error) : nullptr;
    auto colorParam = objectParam
                          ? LoadAsset<StageBackgroundColorParam>("params/StageBackgroundColorParam", error)
                          : nullptr;
    if (!colorParam)
        return false;

    engine::SceneObject* courseNode = engine::SceneObject::Create("Course", &root);
    auto* creator = courseNode->AddComponent<CourseCreator>();
    creator->SetCourseParam(courseParam);
    creator->SetPlayerParam(playerParam);
    auto* course = courseNode->AddComponent<CourseManager>();
    course->SetCourseCreator(creator);

    engine::SceneObject* gimmickNode = engine::SceneObject::Create("Gimmicks", &root);
    auto* gateCreator = gimmickNode->AddComponent<GimmickCreator>();
    gateCreator->SetGimmickParam(gimmickParam);
    auto* gimmicks = gimmickNode->AddComponent<GimmickManager>();
    gimmicks->SetGimmickParam(gimmickParam);
    gimmicks->SetGimmickCreator(gateCreator);

    // The items follow a runner's level; the map's runner stays at level 1, so they show their
    // first model, as at the start of a stage.
    auto* runner = engine::SceneObject::Create("Runner", &root)->AddComponent<ForceExperiencePoint>();
    engine::SceneObject* itemNode = engine::SceneObject::Create("Items", &root);
    auto* itemCreator = itemNode->AddComponent<ObjectCreator>();
    itemCreator->SetObjectParam(objectParam);
    itemCreator->SetLevelSource(runner);
    auto* items = itemNode->AddComponent<ObjectManager>();
    items->SetObjectParam(objectParam);
    items->SetObjectCreator(itemCreator);

    auto* colorChanger = root.AddComponent<StageBackgroundColorChanger>();
    auto* stage = root.AddComponent<StageManager>();
    stage->SetPlayerParam(playerParam);
    stage->SetStageColorParam(colorParam);
    // No background models: they stand beside the course and would only hide it from above.
    stage->SetManagers(course, gimmicks, items, nullptr, colorChanger);
    stage->Init(&record);
    stage->Create();
    return true;
}

LaidStage ReadBack(engine::SceneObject& root) {
    LaidStage laid;
    auto* stage = root.GetComponent<StageManager>();
    laid.pieces = stage->GetCourseData();
    if (!laid.pieces)
        laid.pieces = std::make_shared<const CourseCreator::CourseDataList>();
    for (const ObjectCreateData& order : stage->ObjectCreateDatas())
        laid.lanes.insert(order.LaneIndex());

    // Every piece's meshes as laid (the run-up included), from above.
    CourseManager* course = stage->GetCourseManager();
    for (auto* renderer : course->GetSceneObject().GetComponentsInChildren<engine::MeshRenderer>()) {
        const auto* filter = renderer->GetSceneObject().GetComponent<engine::MeshFilter>();
        const engine::Material* material = renderer->ActiveMaterial();
        if (filter == nullptr || !filter->GetMesh())
            continue;
        const engine::Mesh& mesh = *filter->GetMesh();
        const engine::Transform& t = renderer->GetTransform();
        Surface surface;
        surface.color = Grey(material != nullptr ? material->Color() : engine::Vec4(1.0f));
        surface.top = -1e9f;
        std::vector<Vec3> world;
        world.reserve(mesh.Positions().size());
        for (const Vec3& p : mesh.Positions()) {
            world.push_back(t.TransformPoint(p));
            surface.top = std::max(surface.top, world.back().y);
        }
        const auto& indices = mesh.Indices();
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            if (indices[i] >= world.size() || indices[i + 1] >= world.size() || indices[i + 2] >= world.size())
                continue;
            surface.triangles.push_back({world[indices[i]], world[indices[i + 1]], world[indices[i + 2]]});
        }
        if (!surface.triangles.empty())
            laid.surfaces.push_back(std::move(surface));
    }
    std::stable_sort(laid.surfaces.begin(), laid.surfaces.end(),
                     [](const Surface& a, const Surface& b) { return a.top < b.top; });

    // Doorways: each one's trigger box, where the runner changes force.
    laid.gates = stage->GetGimmickManager()->GimmickDatas().size();
    for (const GimmickManager::GimmickData& gate : stage->GetGimmickManager()->GimmickDatas()) {
        if (gate.Obj() == nullptr)
            continue;
        for (GrowGate* door : gate.Obj()->GetComponentsInChildren<GrowGate>()) {
            const auto* box = door->GetSceneObject().GetComponent<engine::BoxCollider>();
            if (box == nullptr)
                continue;
            const engine::Transform& t = door->GetTransform();
            const Vec3 c = box->Center();
            const Vec3 half = box->Size() * 0.5f;
            // Thickened about its centre when thinner on the page than a readable bar.
            const float scaleZ = std::abs(t.LossyScale().z);
            const float halfDepth =
                scaleZ > 0.0f ? std::max(half.z, kMinDoorwayDepth * 0.5f / scaleZ) : half.z;
            Doorway doorway;
            doorway.forceType = door->ForceType();
            doorway.corners = {t.TransformPoint(c + Vec3(-half.x, 0.0f, -halfDepth)),
                               t.TransformPoint(c + Vec3(half.x, 0.0f, -halfDepth)),
                               t.TransformPoint(c + Vec3(half.x, 0.0f, halfDepth)),
                               t.TransformPoint(c + Vec3(-half.x, 0.0f, halfDepth))};
            laid.doorways.push_back(doorway);
        }
    }

    // Items: each one's pick-up sphere.
    for (const ObjectManager::ObjectData& data : stage->GetObjectManager()->ObjectDatas()) {
        engine::SceneObject* obj = data.Obj();
        const auto* grow = obj != nullptr ? obj->GetComponent<GrowItem>() : nullptr;
        const auto* sphere = obj != nullptr ? obj->GetComponentInChildren<engine::SphereCollider>() : nullptr;
        if (grow == nullptr || sphere == nullptr)
            continue;
        const engine::Transform& t = sphere->GetTransform();
        const Vec3 scale = t.LossyScale();
        laid.items.push_back(Item{t.TransformPoint(sphere->Center()),
                                  sphere->Radius() * std::max(std::abs(scale.x), std::abs(scale.z)),
                                  grow->ForceType()});
    }
    return laid;
}

/// Words beside the road: a level label in its box, or a marker's name.
struct Label {
    enum class Style { Best, Worst, Plain };
    CoursePoint point;
    float side = 1.0f;  // the runner's left -1, its right +1
    std::string text;
    int size = kLabelSize;
    Style style = Style::Plain;
};

/// Half the label's size on the page, its box included.
Vec2 LabelHalf(const MapCanvas& canvas, const Label& label) {
    const float width = canvas.TextWidth(label.text, label.size);
    if (label.style == Label::Style::Plain)
        return {width * 0.5f, canvas.CapHeight(label.size) * 0.5f};
    return {width * 0.5f + 8.0f, static_cast<float>(label.size) * 0.5f + 6.0f};
}

/// Where a label's centre goes, in the page's (right, up) units of `projection`: past the road's
/// side at the label's point, pushed out until a box of half size `half` (pixels) clears it.
Vec2 LabelCenter(const MapProjection& projection, const Label& label, Vec2 half) {
    const Vec2 edge = projection.ToPage(label.point.center + label.point.side * (label.side * kLabelOffset));
    Vec2 away =
        projection.ToPage(label.point.center + label.point.side * (label.side * (kLabelOffset + 1.0f))) - edge;
    away = glm::length(away) > 1e-4f ? glm::normalize(away) : Vec2(label.side, 0.0f);
    const float reach = std::abs(away.x) * half.x + std::abs(away.y) * half.y;
    return edge + away * ((reach + 4.0f) / projection.scale);
}

MapProjection Fit(const LaidStage& laid, const MapCanvas& canvas, const std::vector<Label>& labels) {
    std::vector<Vec3> points;
    // The run-up lies wholly behind the start; the page shows only its end, where the runner
    // comes from, and gives the room to the course.
    const CoursePoint start = laid.At(0.0f);
    const Vec3 ahead = glm::normalize(glm::cross(start.side, engine::math::Up));
    const auto behind = [&](const Vec3& p) { return glm::dot(p - start.center, ahead) < 0.01f; };
    for (const Surface& surface : laid.surfaces) {
        bool isRunUp = true;
        for (const auto& triangle : surface.triangles)
            for (const Vec3& p : triangle)
                isRunUp = isRunUp && behind(p);
        if (isRunUp)
            continue;
        for (const auto& triangle : surface.triangles)
            points.insert(points.end(), triangle.begin(), triangle.end());
    }
    points.push_back(start.center - ahead * kRunUpShown);
    for (const Doorway& doorway : laid.doorways)
        points.insert(points.end(), doorway.corners.begin(), doorway.corners.end());
    for (const Item& item : laid.items)
        points.push_back(item.center);

    const float left = kMargin + kDrawingPadding;
    const float right = kStageMapWidth - kMargin - kDrawingPadding;
    const float top = kTitleBottom + kDrawingPadding;
    const float bottom = kLegendTop - kDrawingPadding;
    MapProjection best;
    best.scale = 0.0f;
    // The first heading up, or a quarter turn either way; a turn must gain a tenth to be taken.
    const std::array<std::pair<Vec2, Vec2>, 3> orientations{{
        {{1.0f, 0.0f}, {0.0f, 1.0f}},
        {{0.0f, -1.0f}, {1.0f, 0.0f}},
        {{0.0f, 1.0f}, {-1.0f, 0.0f}},
    }};
    for (std::size_t i = 0; i < orientations.size(); ++i) {
        MapProjection projection;
        projection.right = orientations[i].first;
        projection.up = orientations[i].second;
        // Labels keep their size in pixels while the course scales, so the fit is found in a few
        // rounds: the course alone, then with the labels placed at the last round's scale.
        for (int round = 0; round < 4; ++round) {
            Vec2 lo{1e9f};
            Vec2 hi{-1e9f};
            const auto grow = [&](Vec2 page) {
                lo = glm::min(lo, page);
                hi = glm::max(hi, page);
            };
            for (const Vec3& p : points)
                grow(projection.ToPage(p));
            if (round > 0)
                for (const Label& label : labels) {
                    const Vec2 half = LabelHalf(canvas, label) / projection.scale;
                    const Vec2 center = LabelCenter(projection, label, half * projection.scale);
                    grow(center - half);
                    grow(center + half);
                }
            if (!(lo.x <= hi.x)) {
                lo = Vec2(-10.0f);
                hi = Vec2(10.0f);
            }
            const Vec2 size = glm::max(hi - lo, Vec2(1.0f));
            projection.scale = std::min((right - left) / size.x, (bottom - top) / size.y);
            // Centred in the room left over.
            const Vec2 drawn = size * projection.scale;
            projection.pageMin = lo;
            projection.pixelMin =
                Vec2(left + (right - left - drawn.x) * 0.5f, bottom - (bottom - top - drawn.y) * 0.5f);
        }
        bool better = i == 0;
        if (i > 0 && best.up == orientations[0].second) {
            better = projection.scale > best.scale * 1.1f;
        } else if (i > 0) {
            // Of the two quarter turns (the same size), the one that puts the start lower.
            better = projection.scale > best.scale * 1.001f ||
                     (projection.scale >= best.scale * 0.999f &&
                      projection.ToPixel(start.center).y > best.ToPixel(start.center).y);
        }
        if (better)
            best = projection;
    }
    return best;
}

class Page {
public:
    Page(MapCanvas& canvas, const MapProjection& projection, const ColorList& colors)
        : m_Canvas(canvas), m_Projection(projection), m_Colors(colors) {}

    Vec2 P(const Vec3& world) const { return m_Projection.ToPixel(world); }

    Rgba32 ForceColor(ForceType force) const {
        const Rgba32* color = m_Colors[static_cast<std::size_t>(force)];
        return color != nullptr ? Rgba32{color->r, color->g, color->b, 255} : kSoftInk;
    }

    void Course(const LaidStage& laid) {
        for (const Surface& surface : laid.surfaces)
            for (const auto& triangle : surface.triangles)
                m_Canvas.FillPolygon({P(triangle[0]), P(triangle[1]), P(triangle[2])}, surface.color);
    }

    void Lanes(const LaidStage& laid) {
        // The lanes this stage's items stand on, and the centre line, by the course's own lane
        // rule (which keeps a curve's entry axis through the curve).
        std::set<int> lanes = laid.lanes;
        lanes.insert(9);
        for (int lane : lanes) {
            for (const auto& piece : *laid.pieces) {
                if (piece.PartsType() == PartsType::Goal || !(piece.Length() > 0.0f))
                    continue;
                std::vector<Vec2> line;
                const int steps = std::max(2, static_cast<int>(std::ceil(piece.Length() / 1.0f)));
                for (int i = 0; i <= steps; ++i)
                    line.push_back(P(piece.GetPosition(lane, piece.Length() * static_cast<float>(i) / steps)));
                m_Canvas.Polyline(line, 1.4f, kLane, 5.0f, 5.0f);
            }
        }
    }

    std::vector<Vec2> Path(const LaidStage& laid, const StageSolver::Plan& plan) const {
        std::vector<Vec2> line;
        const float length = laid.Length();
        for (float s = 0.0f;; s += kPathStep) {
            const float at = std::min(s, length);
            const CoursePoint point = laid.At(at);
            line.push_back(P(point.center + point.side * plan.AimAt(at)));
            if (at >= length)
                break;
        }
        return line;
    }

    // The best run solid and wider than the worst's dashes, so where both share the road the
    // dashes show on the solid line, and on the road where the worst goes alone.
    void BestLine(const std::vector<Vec2>& line) { m_Canvas.Polyline(line, 8.0f, kInk); }
    void WorstLine(const std::vector<Vec2>& line) {
        m_Canvas.Polyline(line, 5.5f, kInk, 14.0f, 9.0f);
        m_Canvas.Polyline(line, 2.5f, kWhite, 14.0f, 9.0f);
    }

    void Doorways(const LaidStage& laid) {
        for (const Doorway& doorway : laid.doorways) {
            std::vector<Vec2> outline;
            for (const Vec3& corner : doorway.corners)
                outline.push_back(P(corner));
            m_Canvas.FillPolygon(outline, ForceColor(doorway.forceType));
            m_Canvas.StrokePolygon(outline, 1.5f, kInk);
        }
    }

    void Items(const LaidStage& laid) {
        for (const Item& item : laid.items)
            ItemMark(P(item.center), std::max(item.radius * m_Projection.scale, kMinItemRadius),
                     ForceColor(item.forceType));
    }

    void ItemMark(Vec2 at, float radius, Rgba32 color) {
        m_Canvas.FillCircle(at, radius + 1.5f, kInk);
        m_Canvas.FillCircle(at, radius, color);
    }

    void Draw(const Label& label) {
        const Vec2 half = LabelHalf(m_Canvas, label);
        const Vec2 center = m_Projection.PageToPixel(LabelCenter(m_Projection, label, half));
        if (label.style == Label::Style::Plain) {
            TextIn(label.text, center, label.size, kInk);
            return;
        }
        // A tick from the road's edge: a leader across the road would cover the doorways.
        m_Canvas.Line(P(label.point.center + label.point.side * (label.side * kRoadEdge)), center, 1.5f, kInk);
        const bool best = label.style == Label::Style::Best;
        Box(center, half, best);
        TextIn(label.text, center, label.size, best ? kWhite : kInk);
    }

    void Box(Vec2 center, Vec2 half, bool filled) {
        const std::vector<Vec2> box{center - half, {center.x + half.x, center.y - half.y}, center + half,
                                    {center.x - half.x, center.y + half.y}};
        m_Canvas.FillPolygon(box, filled ? kInk : kWhite);
        m_Canvas.StrokePolygon(box, 2.0f, kInk);
    }

    void TextIn(const std::string& text, Vec2 center, int size, Rgba32 color) {
        m_Canvas.Text(text, center.x - m_Canvas.TextWidth(text, size) * 0.5f,
                      center.y + m_Canvas.CapHeight(size) * 0.5f, size, color);
    }

    void Text(const std::string& text, Vec2 at, int size, Rgba32 color) { m_Canvas.Text(text, at.x, at.y, size, color); }
    float TextWidth(const std::string& text, int size) const { return m_Canvas.TextWidth(text, size); }
    MapCanvas& Canvas() { return m_Canvas; }

private:
    MapCanvas& m_Canvas;
    const MapProjection& m_Projection;
    const ColorList& m_Colors;
};

std::string ForceName(ForceType force) {
    return engine::EnumToString(force);
}

/// Where a plan goes through a gate, and the level it has after it.
struct GateCrossing {
    float distance = 0.0f;
    int level = 1;
    ForceType forceType = ForceType::Nomal;
};

std::vector<GateCrossing> Crossings(const StageSolver::Result& solved, const StageSolver::Plan& plan) {
    std::vector<GateCrossing> crossings;
    for (const StageSolver::Step& step : plan.steps) {
        if (step.choice < 0 || static_cast<std::size_t>(step.choice) >= solved.choices.size())
            continue;
        const StageSolver::Choice& choice = solved.choices[static_cast<std::size_t>(step.choice)];
        if (step.option < 0 || static_cast<std::size_t>(step.option) >= choice.options.size())
            continue;
        for (int t : choice.options[static_cast<std::size_t>(step.option)].touches) {
            if (t < 0 || static_cast<std::size_t>(t) >= choice.things.size())
                continue;
            const StageSolver::Thing& thing = choice.things[static_cast<std::size_t>(t)];
            if (thing.isDoorway)
                crossings.push_back(GateCrossing{thing.distance, step.levelAfter, step.forceAfter});
        }
    }
    return crossings;
}

std::string PlanSummary(const StageSolver::Plan& plan) {
    if (!plan.isFound)
        return "no run found";
    return fmt::format("Lv {} {}", plan.level, ForceName(plan.forceType));
}

void Markers(Page& page, const LaidStage& laid) {
    MapCanvas& canvas = page.Canvas();
    if (laid.pieces->empty())
        return;
    // Start: a bar across the road where the course's distance 0 lies.
    const CoursePoint start = laid.At(0.0f);
    canvas.Line(page.P(start.center - start.side * kRoadEdge), page.P(start.center + start.side * kRoadEdge), 5.0f,
                kInk);

    for (const auto& piece : *laid.pieces) {
        const Vec3 forward = piece.Rotation() * engine::math::Forward;
        const Vec3 right = piece.Rotation() * engine::math::Right;
        if (piece.PartsType() == PartsType::Goal) {
            // A chequered band across the goal's entrance, the word on its floor.
            const int squares = 10;
            const float cell = 2.0f * kRoadEdge / squares;
            for (int row = 0; row < 2; ++row)
                for (int i = 0; i < squares; ++i) {
                    const Vec3 a = piece.StartPosition() + right * (-kRoadEdge + cell * i) + forward * (cell * row);
                    const std::vector<Vec2> square{page.P(a), page.P(a + right * cell),
                                                   page.P(a + right * cell + forward * cell),
                                                   page.P(a + forward * cell)};
                    canvas.FillPolygon(square, (i + row) % 2 == 0 ? kInk : kWhite);
                }
            page.TextIn("GOAL", page.P(piece.StartPosition() + forward * 12.0f), 40, kInk);
        }
    }
}

/// The words beside the road: the start, each cliff, and the level after each gate on both runs
/// (the best run's on the runner's left, the worst's on its right).
std::vector<Label> Labels(const LaidStage& laid, const StageSolver::Result& solved) {
    std::vector<Label> labels;
    if (laid.pieces->empty())
        return labels;
    labels.push_back(Label{laid.At(0.0f), -1.0f, "START", kLabelSize + 2, Label::Style::Plain});
    float distance = 0.0f;
    for (const auto& piece : *laid.pieces) {
        if (piece.PartsType() == PartsType::Cliff)
            labels.push_back(
                Label{laid.At(distance + piece.Length() * 0.5f), 1.0f, "cliff", kLabelSize, Label::Style::Plain});
        distance += piece.Length();
    }
    const auto add = [&](const StageSolver::Plan& plan, float side, Label::Style style) {
        if (!plan.isFound)
            return;
        for (const GateCrossing& crossing : Crossings(solved, plan))
            labels.push_back(Label{laid.At(crossing.distance), side,
                                   fmt::format("Lv {} {}", crossing.level, ForceName(crossing.forceType)),
                                   kLabelSize, style});
    };
    add(solved.best, -1.0f, Label::Style::Best);
    add(solved.worst, 1.0f, Label::Style::Worst);
    return labels;
}

void Legend(Page& page, const LaidStage& laid, const StageSolver::Result& solved) {
    MapCanvas& canvas = page.Canvas();
    float y = kLegendTop + 34.0f;
    canvas.Line({kMargin, kLegendTop}, {kStageMapWidth - kMargin, kLegendTop}, 1.5f, kSoftInk);

    // The forces: a doorway bar and an item in each colour.
    float x = kMargin;
    const float column = (kStageMapWidth - 2.0f * kMargin) / 6.0f;
    for (ForceType force : kForces) {
        const Rgba32 color = page.ForceColor(force);
        const std::vector<Vec2> bar{{x, y - 8.0f}, {x + 34.0f, y - 8.0f}, {x + 34.0f, y + 2.0f}, {x, y + 2.0f}};
        canvas.FillPolygon(bar, color);
        canvas.StrokePolygon(bar, 1.5f, kInk);
        page.ItemMark({x + 48.0f, y - 3.0f}, kMinItemRadius + 1.0f, color);
        page.Text(ForceName(force), {x + 62.0f, y + 4.0f}, kLegendSize, kInk);
        x += column;
    }
    std::string lanes;
    for (int lane : laid.lanes)
        lanes += (lanes.empty() ? "" : ", ") + std::to_string(lane);
    page.Text(fmt::format("bar: a gate's doorway of that force   dot: an item   dashes: the item lanes "
                          "({} from the runner's left) and the centre line",
                          lanes.empty() ? "none" : lanes),
              {kMargin, y + 36.0f}, kSmallSize, kSoftInk);

    // The runs.
    y += 84.0f;
    x = kMargin;
    page.BestLine({{x, y - 6.0f}, {x + 70.0f, y - 6.0f}});
    x += 84.0f;
    const std::string best = "best run: " + PlanSummary(solved.best);
    page.Text(best, {x, y}, kLegendSize, kInk);
    x += page.TextWidth(best, kLegendSize) + 40.0f;
    page.WorstLine({{x, y - 6.0f}, {x + 70.0f, y - 6.0f}});
    x += 84.0f;
    const std::string worst = "worst run: " + PlanSummary(solved.worst);
    page.Text(worst, {x, y}, kLegendSize, kInk);
    x += page.TextWidth(worst, kLegendSize) + 40.0f;
    const std::vector<Vec2> both{{x, y - 6.0f}, {x + 70.0f, y - 6.0f}};
    page.BestLine(both);
    page.WorstLine(both);
    page.Text("both", {x + 84.0f, y}, kLegendSize, kInk);

    y += 44.0f;
    x = kMargin;
    page.Box({x + 30.0f, y - 7.0f}, {30.0f, 14.0f}, true);
    page.TextIn("Lv", {x + 30.0f, y - 7.0f}, kSmallSize, kWhite);
    page.Box({x + 100.0f, y - 7.0f}, {30.0f, 14.0f}, false);
    page.TextIn("Lv", {x + 100.0f, y - 7.0f}, kSmallSize, kInk);
    page.Text(fmt::format("level and force after each gate: best run on the runner's left, worst on its right; "
                          "the boss is beaten at Lv {} or more",
                          Player::kWinLevel),
              {x + 146.0f, y}, kSmallSize, kInk);
}

}  // namespace

std::optional<StageMapPicture> DrawStageMap(const StageMapInput& input, std::string* error) {
    if (input.record == nullptr) {
        if (error != nullptr)
            *error = "the stage map needs a stage record";
        return std::nullopt;
    }
    if (engine::World::Current() == nullptr) {
        if (error != nullptr)
            *error = "the stage map needs a running world to lay the stage in";
        return std::nullopt;
    }
    // The colours the game shows a force in (the status display's list, by force type), and
    // the font its UI writes with.
    auto colors = LoadAsset<ColorList>("params/StatusForceColors", error);
    auto font = colors ? LoadAsset<engine::Font>("fonts/IPAGothic", error) : nullptr;
    if (!font)
        return std::nullopt;

    engine::SceneObject* root = engine::SceneObject::Create("Stage Map");
    if (!LayStage(*root, *input.record, error)) {
        engine::Destroy(*root);
        return std::nullopt;
    }
    const LaidStage laid = ReadBack(*root);

    StageMapPicture picture{MapCanvas(kStageMapWidth, kStageMapHeight, kPaper), MapProjection{}};
    picture.canvas.SetFont(font);
    const std::vector<Label> labels = Labels(laid, input.solved);
    picture.projection = Fit(laid, picture.canvas, labels);
    Page page(picture.canvas, picture.projection, *colors);

    // The run-up reaches further back than the page makes room for: the drawing stops at the
    // title and the legend.
    picture.canvas.SetClip(static_cast<int>(kMargin), static_cast<int>(kTitleBottom),
                           static_cast<int>(kStageMapWidth - kMargin), static_cast<int>(kLegendTop) - 8);
    page.Course(laid);
    page.Lanes(laid);
    const std::vector<Vec2> bestLine = page.Path(laid, input.solved.best);
    const std::vector<Vec2> worstLine = page.Path(laid, input.solved.worst);
    if (input.solved.best.isFound)
        page.BestLine(bestLine);
    if (input.solved.worst.isFound)
        page.WorstLine(worstLine);
    page.Doorways(laid);
    page.Items(laid);
    Markers(page, laid);
    for (const Label& label : labels)
        page.Draw(label);

    picture.canvas.ResetClip();
    page.Text(fmt::format("Stage {}", input.record->StageId), {kMargin, 80.0f}, kTitleSize, kInk);
    page.Text(fmt::format("{} gates, {} items, a course {:.0f} units long; best run ends at {}, worst at {}", laid.gates,
                          laid.items.size(), laid.Length(), PlanSummary(input.solved.best),
                          PlanSummary(input.solved.worst)),
              {kMargin, 122.0f}, kSubtitleSize, kSoftInk);
    Legend(page, laid, input.solved);

    // The laid stage goes at the end of the frame; inactive until then, so it neither starts
    // nor reaches the physics step.
    root->SetActive(false);
    engine::Destroy(*root);
    return picture;
}

bool WriteStageMap(const StageMapInput& input, const std::string& outPath, std::string* error) {
    std::optional<StageMapPicture> picture = DrawStageMap(input, error);
    if (!picture)
        return false;
    return picture->canvas.WritePng(outPath, error);
}

}  // namespace forcerun::stagetool
