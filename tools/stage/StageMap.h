#pragma once
// The stage map: a top-down page of one stage as the game lays it, for designers to print. The
// stage is laid in the running world by the game's own assembly (StageManager with the course,
// gate and item builders on the shipped parameters); the map reads back what was laid (the
// pieces' meshes, the move paths and lanes, the doorways' trigger boxes with their forces, the
// items), draws the solver's best and worst runs over it with the level after every gate, and
// lets the stage go again.

#include "MapCanvas.h"

#include "data/TimeTable.h"
#include "engine/core/Math.h"
#include "game/solver/StageSolver.h"

#include <optional>
#include <string>

namespace forcerun::stagetool {

struct StageMapInput {
    const TimeTable::Data* record = nullptr;  // the stage's time-table record
    StageSolver::Result solved;               // StageSolver::Solve(*record), already computed
};

/// A page: A4 portrait at 150 dpi.
inline constexpr int kStageMapWidth = 1240;
inline constexpr int kStageMapHeight = 1754;

/// Where the map puts the world: seen from above and scaled to fit. The page's up is the
/// course's first heading (+z, so the runner's left and right are the page's at the start) or,
/// when the course lies wider than tall, a quarter turn from it, whichever draws it larger.
struct MapProjection {
    float scale = 1.0f;               // pixels per world unit
    engine::Vec2 right{1.0f, 0.0f};   // world (x, z) direction drawn to the page's right
    engine::Vec2 up{0.0f, 1.0f};      // world (x, z) direction drawn up the page
    engine::Vec2 pageMin{0.0f};       // (right, up) coordinates of the drawing's left, bottom corner
    engine::Vec2 pixelMin{0.0f};      // the pixel it lands on
    /// A world point in the page's (right, up) units, before scaling.
    engine::Vec2 ToPage(const engine::Vec3& world) const {
        const engine::Vec2 xz{world.x, world.z};
        return {glm::dot(xz, right), glm::dot(xz, up)};
    }
    /// A point in the page's (right, up) units, in pixels.
    engine::Vec2 PageToPixel(engine::Vec2 page) const {
        return {pixelMin.x + (page.x - pageMin.x) * scale, pixelMin.y - (page.y - pageMin.y) * scale};
    }
    engine::Vec2 ToPixel(const engine::Vec3& world) const { return PageToPixel(ToPage(world)); }
};

struct StageMapPicture {
    MapCanvas canvas;
    MapProjection projection;
};

/// Lays the stage in the running world, draws its page and removes the laid objects (at the end
/// of the frame). nullopt with a one-line reason in `error` when the input is incomplete or the
/// shipped parameters or font cannot be read.
std::optional<StageMapPicture> DrawStageMap(const StageMapInput& input, std::string* error);

/// Draws the stage's top-down map as PNG at `outPath`. False with a one-line reason in `error`
/// (naming the path) when it cannot be written. Must run inside the tool's headless application.
bool WriteStageMap(const StageMapInput& input, const std::string& outPath, std::string* error);

}  // namespace forcerun::stagetool
