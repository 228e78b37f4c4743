#pragma once
// What the benchmarks on the game's shipped data share: a headless application on the shipped
// assets with nothing in its world, and a course of a stage's length.

#include "engine/core/Application.h"
#include "game/course/CourseCreateData.h"

#include "ShippedAssets.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace forcerun::bench {

/// Started on the shipped assets, its first scene empty; by default only warnings and errors are
/// logged.
inline std::unique_ptr<engine::Application> StartShippedApp(
    std::optional<std::uint64_t> seed = {}, engine::LogLevel logLevel = engine::LogLevel::Warning) {
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = test::ShippedAssetsWithEmptyScene();
    settings.seed = seed;
    settings.logLevel = logLevel;
    auto app = std::make_unique<engine::Application>(settings);
    app->Start();
    return app;
}

/// 59 pieces in a repeating pattern of a stage, then the goal.
inline std::vector<CourseCreateData> SixtyPieces() {
    using PartsType = CourseParam::PartsType;
    const CourseCreateData pattern[] = {
        {PartsType::Straight, 40.0f}, {PartsType::LeftCurve, 0.0f}, {PartsType::Straight, 25.0f},
        {PartsType::Cliff, 8.0f},     {PartsType::Straight, 30.0f}, {PartsType::RightCurve, 0.0f},
    };
    std::vector<CourseCreateData> pieces;
    for (int i = 0; i < 59; ++i)
        pieces.push_back(pattern[i % 6]);
    pieces.emplace_back(PartsType::Goal, 1.0f);
    return pieces;
}

}  // namespace forcerun::bench
