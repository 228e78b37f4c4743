// Laying a stage's scenery: the shipped background model along a 60-piece course, alone and
// together with laying the course itself (piece templates built here from the engine's
// primitives, the shipped course and background assets).
#include "engine/core/Application.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "game/camera/BackgroundManager.h"
#include "game/course/CourseCreator.h"
#include "game/course/CourseParam.h"
#include "game/player/PlayerParam.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace forcerun;
using PartsType = CourseParam::PartsType;

std::unique_ptr<engine::Application> MakeApp() {
    engine::AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = engine::Application::DefaultAssetsRoot();
    settings.logLevel = engine::LogLevel::Error;
    return std::make_unique<engine::Application>(settings);
}

// Returns a template or throws, never null. Malformed JSON throws from the parser itself; text
// that parses but makes no template throws with the message FromJson left in `error`.
std::shared_ptr<engine::Template> PieceTemplate(const char* json) {
    std::string error;
    auto t = engine::Template::FromJson(nlohmann::json::parse(json), "bench piece", &error);
    if (!t)
        throw std::runtime_error(error);
    return t;
}

// Pieces shaped like the shipped ones: a surface box each, a straight stretched by its shaper, a
// curve turning 90 degrees after 8 units.
std::shared_ptr<CourseParam> MakeCourseParam() {
    auto param = std::make_shared<CourseParam>();
    auto& list = param->PartsList();
    // The slots are assigned by index below, so they must exist first. Slot 0 gets no template; 1
    // to 5 take the straight, the two curves, the cliff and the goal.
    list.resize(6);
    // Everything is one unit long, path and surface alike, so that stretching by a piece's length
    // gives that length. The surface is centred at z 0.5 to span 0 to 1, and at y -0.25 with a
    // thickness of 0.5 to put its top at height 0. The reference paths begin with the template's
    // own name, so renaming a node means changing them too.
    list[1].m_Template = PieceTemplate(R"({ "name": "Straight", "components": [
        { "type": "CourseStraight", "m_ShapeGroup": "Straight", "m_Renderer": "Straight/Body/Surface" },
        { "type": "CourseShapeGroup", "m_StraightShapers": ["Straight/Body"] },
        { "type": "CourseMovePath", "m_Length": 1, "m_MovePaths": [ { "m_EndPosition": [0, 0, 1],
          "m_StartTangent": [0, 0, 0.333], "m_EndTangent": [0, 0, 0.667], "m_Length": 1 } ] } ],
      "children": [ { "name": "Body", "components": [ { "type": "CourseStraightShaper" } ], "children": [
        { "name": "Surface", "position": [0, -0.25, 0.5], "scale": [10, 0.5, 1], "components": [
          { "type": "MeshFilter", "m_Mesh": "meshes/Box" },
          { "type": "MeshRenderer", "m_Material": "materials/Course" } ] } ] } ] })");
    // A quarter circle of radius 8: its length is 8 × π / 2, about 12.6, and 4.4 with 3.6 (8 -
    // 4.4) are the usual cubic control distances for such an arc. The Exit node stands at the
    // path's end point, [8, 0, 8]; move both together or the next piece will not meet the path.
    const char* curve = R"({ "name": "Curve", "components": [
        { "type": "CourseCurve", "m_ConnecttionPoint": "Curve/Exit", "m_AddDirectionOfTravel": [0, 90, 0] },
        { "type": "CourseMovePath", "m_Length": 12.6, "m_MovePaths": [ { "m_EndPosition": [8, 0, 8],
          "m_StartTangent": [0, 0, 4.4], "m_EndTangent": [3.6, 0, 8], "m_Length": 12.6 } ] } ],
      "children": [ { "name": "Exit", "position": [8, 0, 8] },
        { "name": "Surface", "position": [2, -0.25, 4], "scale": [10, 0.5, 10], "components": [
          { "type": "MeshFilter", "m_Mesh": "meshes/Box" },
          { "type": "MeshRenderer", "m_Material": "materials/Course" } ] } ] })";
    list[2].m_Template = PieceTemplate(curve);
    list[3].m_Template = PieceTemplate(curve);
    // No children and no renderer: a cliff is only a path of unit length.
    list[4].m_Template = PieceTemplate(R"({ "name": "Cliff", "components": [ { "type": "CourseCliff" },
        { "type": "CourseMovePath", "m_Length": 1, "m_MovePaths": [ { "m_EndPosition": [0, 0, 1],
          "m_Length": 1 } ] } ] })");
    // The arena is 20 deep and centred at z 10, so it covers the path from 0 to 20.
    list[5].m_Template = PieceTemplate(R"({ "name": "Goal", "components": [ { "type": "CourseGoal" },
        { "type": "CourseMovePath", "m_Length": 20, "m_MovePaths": [ { "m_EndPosition": [0, 0, 20],
          "m_Length": 20 } ] } ],
      "children": [ { "name": "Arena", "position": [0, -0.25, 10], "scale": [20, 0.5, 20], "components": [
          { "type": "MeshFilter", "m_Mesh": "meshes/Box" },
          { "type": "MeshRenderer", "m_Material": "materials/Course" } ] } ] })");
    return param;
}

// 59 pieces and the goal, as a long stage lays them: straights of 30 to 70 units (the time
// table's 3 to 7 s at 10 units a second), a cliff now and then, curves either way.
std::vector<CourseCreateData> SixtyPieces() {
    std::vector<CourseCreateData> pieces;
    const PartsType pattern[] = {PartsType::Straight,  PartsType::Straight, PartsType::LeftCurve,
                                 PartsType::Straight,  PartsType::Cliff,    PartsType::Straight,
                                 PartsType::RightCurve};
    for (int i = 0; static_cast<int>(pieces.size()) < 59; ++i) {
        const PartsType type = pattern[i % 7];
        // The remainder runs from 0 to 40, which gives lengths of 30 to 70. For i = 1 it is 13, so
        // 43; for i = 3 it is 39, so 69. As 13 and 41 share no factor, 41 steps pass before a
        // remainder repeats. Curves get a length from the same formula; cliffs are fixed at 10.
        const float length = type == PartsType::Cliff ? 10.0f : 30.0f + static_cast<float>((i * 13) % 41);
        pieces.emplace_back(type, length);
    }
    // Added after the loop so that the goal is the last piece, the sixtieth.
    pieces.emplace_back(PartsType::Goal, 0.0f);
    return pieces;
}

// Members are initialised in the order they are declared, and that order matters: the application
// must exist before the objects are created, and the objects before their components. The raw
// pointers do not own anything; they are valid only while the application lives.
struct Stage {
    std::unique_ptr<engine::Application> app = MakeApp();
    engine::SceneObject* course = engine::SceneObject::Create("Course");
    engine::SceneObject* background = engine::SceneObject::Create("Background");
    CourseCreator* creator = course->AddComponent<CourseCreator>();
    BackgroundManager* manager = background->AddComponent<BackgroundManager>();

    Stage() {
        creator->SetCourseParam(MakeCourseParam());
        creator->SetPlayerParam(std::make_shared<PlayerParam>());
        manager->SetBackgroundModel(engine::Resources::LoadTemplate("Background"));
        manager->SetBackgroundModelDepth(10.0f);
    }

    // Empties both holders but keeps them and their components, so the same stage can be laid
    // again. The rising index relies on Destroy leaving the child list unchanged until the
    // end-of-frame phase; if children left the list at once, every second one would be skipped.
    void Clear() {
        for (engine::SceneObject* holder : {course, background}) {
            for (std::size_t i = 0; i < holder->ChildCount(); ++i)
                engine::Destroy(holder->Child(i));
        }
        app->GetWorld().RunEndOfFramePhase();
    }
};

// The course is laid once, before the loop, and its records are reused, so only placing the models
// is timed.
void BM_BackgroundAlongSixtyPieces(benchmark::State& state) {
    Stage stage;
    stage.creator->Init();
    stage.creator->Create(SixtyPieces());
    const auto records = stage.creator->GetCourseData();
    std::size_t models = 0;
    for (auto _ : state) {
        stage.manager->Create(*records);
        state.PauseTiming();
        // Read before the models are destroyed, as it is both the loop's bound and the reported
        // count, which is that of the last iteration.
        models = stage.background->ChildCount();
        for (std::size_t i = 0; i < models; ++i)
            engine::Destroy(stage.background->Child(i));
        stage.app->GetWorld().RunEndOfFramePhase();
        state.ResumeTiming();
    }
    state.counters["models"] = static_cast<double>(models);
}
BENCHMARK(BM_BackgroundAlongSixtyPieces)->Unit(benchmark::kMillisecond);

// The stage assembly's share: the course of 60 pieces and its background, together.
void BM_CourseAndBackgroundSixtyPieces(benchmark::State& state) {
    Stage stage;
    const auto pieces = SixtyPieces();
    std::size_t objects = 0;
    for (auto _ : state) {
        stage.creator->Init();
        stage.creator->Create(pieces);
        // Must follow the course's Create, because it places the models from the records of the
        // course just laid.
        stage.manager->Create(*stage.creator->GetCourseData());
        state.PauseTiming();
        // Counts the direct children of the two holders, not the objects below them, and has to
        // come before Clear.
        objects = stage.course->ChildCount() + stage.background->ChildCount();
        stage.Clear();
        state.ResumeTiming();
    }
    state.counters["roots"] = static_cast<double>(objects);
}
BENCHMARK(BM_CourseAndBackgroundSixtyPieces)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
