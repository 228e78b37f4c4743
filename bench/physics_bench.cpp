// Physics step cost on a stretch of course: 300 dynamic convex pieces (extruded outlines, as a
// wall break makes) fall on the ground among 200 trigger volumes (gates and items), while one
// kinematic capsule (the runner) moves through the triggers at 10 units a second. Each
// iteration is one headless frame: the physics step with its reports (nothing else runs), so
// the time per iteration is the mean step time over the run. Goal: under 2 ms.

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Colliders.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Mesh.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <random>

namespace {

using namespace engine;

constexpr int kPieces = 300;
constexpr int kTriggerRows = 50;  // four triggers a row
constexpr float kRunSpeed = 10.0f;

class TriggerCount : public Component {
public:
    static inline long long s_Count = 0;

protected:
    void OnTriggerEnter(Collider&) override { ++s_Count; }
    void OnTriggerExit(Collider&) override { ++s_Count; }
};

// An outline of 3 to 7 corners around the origin in x-z, extruded 0.2 along y.
std::shared_ptr<Mesh> PieceMesh(std::mt19937& random) {
    std::uniform_int_distribution<int> corners(3, 7);
    std::uniform_real_distribution<float> radius(0.15f, 0.45f);
    const int n = corners(random);
    std::vector<Vec3> points;
    for (float y : {0.1f, -0.1f}) {
        for (int i = 0; i < n; ++i) {
            const float angle =
                2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / static_cast<float>(n);
            const float r = radius(random);
            points.emplace_back(r * std::cos(angle), y, r * std::sin(angle));
        }
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetPositions(std::move(points));
    return mesh;
}

struct Course {
    std::unique_ptr<Application> app;
    SceneObject* runner = nullptr;
};

Course MakeCourse() {
    Course course;
    AppSettings settings;
    settings.headless = true;
    settings.assetsRoot = FORCERUN_BENCH_ASSETS_DIR;
    settings.logLevel = LogLevel::Error;
    course.app = std::make_unique<Application>(settings);
    AttachPhysics(*course.app);

    SceneObject* ground = SceneObject::Create("Ground");
    ground->GetTransform().SetPosition({0, -0.5f, 25});
    ground->AddComponent<BoxCollider>()->SetSize({20, 1, 70});

    for (int row = 0; row < kTriggerRows; ++row) {
        for (int lane = 0; lane < 4; ++lane) {
            SceneObject* trigger = SceneObject::Create("Trigger");
            trigger->GetTransform().SetPosition(
                {-1.5f + static_cast<float>(lane), 1, 2 + static_cast<float>(row)});
            auto* box = trigger->AddComponent<BoxCollider>();
            box->SetSize({0.8f, 2, 0.4f});
            box->SetTrigger(true);
            trigger->AddComponent<TriggerCount>();
        }
    }

    std::mt19937 random(6);
    std::uniform_real_distribution<float> x(-6, 6);
    std::uniform_real_distribution<float> z(0, 50);
    std::uniform_real_distribution<float> height(0.5f, 4);
    std::uniform_real_distribution<float> angle(0, 360);
    for (int i = 0; i < kPieces; ++i) {
        SceneObject* piece = SceneObject::Create("Piece");
        piece->GetTransform().SetPosition({x(random), height(random), z(random)});
        piece->GetTransform().SetLocalEulerAngles({angle(random), angle(random), angle(random)});
        piece->AddComponent<Rigidbody>()->SetMass(0.2f);
        piece->AddComponent<MeshCollider>()->SetMesh(PieceMesh(random));
    }

    course.runner = SceneObject::Create("Runner");
    course.runner->GetTransform().SetPosition({0, 1, 0});
    course.runner->AddComponent<Rigidbody>()->SetKinematic(true);
    course.runner->AddComponent<CapsuleCollider>();
    return course;
}

void BM_PhysicsCourse(benchmark::State& state) {
    Course course = MakeCourse();
    TriggerCount::s_Count = 0;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        course.runner->GetTransform().SetPosition(
            {0, 1, kRunSpeed * PhysicsWorld::kFixedStep * static_cast<float>(frame)});
        course.app->Step(1);
    }
    int awake = 0;
    for (std::size_t i = 0; i < course.app->GetWorld().ActiveScene().RootCount(); ++i)
        if (auto* body = course.app->GetWorld().ActiveScene().Root(i).GetComponent<Rigidbody>())
            awake += body->IsKinematic() || body->IsSleeping() ? 0 : 1;
    state.counters["trigger_reports"] = static_cast<double>(TriggerCount::s_Count);
    state.counters["awake_at_end"] = awake;
}
// The first second holds the whole fall; five seconds take the runner through every trigger.
BENCHMARK(BM_PhysicsCourse)
    ->Name("BM_PhysicsCourse/first_60_steps")
    ->Iterations(60)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsCourse)
    ->Name("BM_PhysicsCourse/1200_steps")
    ->Iterations(1200)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PhysicsCourse)
    ->Name("BM_PhysicsCourse/300_steps")
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
