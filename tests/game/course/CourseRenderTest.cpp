// A laid course seen from straight above: the road lies where the records say it does.

#include "CourseTestSupport.h"

#include "engine/core/Assets.h"
#include "engine/core/Transform.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

namespace forcerun::test {
namespace {

using engine::Rgba32;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

constexpr int kWidth = 360;
constexpr int kHeight = 640;
// Magenta stands for "nothing drawn here", so course materials must stay well away from it or the
// road would count as empty.
constexpr Rgba32 kClear{255, 0, 255, 255};

// May return null. GoogleTest's ASSERT macros cannot be used in a function that returns a value,
// so the failure is recorded here and the test itself stops on a null host.
std::unique_ptr<engine::OffscreenHost> MakeHost() {
    // Set FORCERUN_TEST_SCREENSHOT_DIR to look at the frame.
    std::filesystem::path file;
    if (const char* dir = std::getenv("FORCERUN_TEST_SCREENSHOT_DIR"))
        file = std::filesystem::path(dir) / "course-from-above.png";
    std::string error;
    auto host = engine::OffscreenHost::Create(kWidth, kHeight, file, 1, &error);
    EXPECT_TRUE(host) << error;
    if (host)
        host->SetRenderEveryFrame(true);
    return host;
}

class CourseFromAbove : public ::testing::Test {
protected:
    // Kept in the fixture so that it outlives the CourseView, a local of the test that is given a
    // raw pointer to it.
    std::unique_ptr<engine::OffscreenHost> m_Host = MakeHost();
};

// A fixture used as an ordinary object: TEST_F builds fixtures without arguments, but this world
// needs the host passed in. The using lines make App and Lay callable from the test.
class CourseView : public CourseWorld {
public:
    explicit CourseView(engine::IFrameHost* host) : CourseWorld(host) {}
    // Pure virtual in testing::Test, so the class could not be created without this empty body.
    void TestBody() override {}
    using CourseWorld::App;
    using CourseWorld::Lay;
};

// Sums the channel differences, which leaves room for small rounding: (250, 8, 250) differs by 18
// and counts as clear, while mid grey differs by 382 and counts as road.
bool IsClear(Rgba32 c) {
    return std::abs(c.r - kClear.r) + std::abs(c.g - kClear.g) + std::abs(c.b - kClear.b) < 30;
}

TEST_F(CourseFromAbove, ShowsTheRoadAlongThePathTheRecordsDescribe) {
    ASSERT_TRUE(m_Host);
    CourseView view(m_Host.get());
    const auto& course = view.Lay({{PartsType::Straight, 30.0f},
                                   {PartsType::LeftCurve, 0.0f},
                                   {PartsType::Straight, 20.0f},
                                   {PartsType::RightCurve, 0.0f},
                                   {PartsType::Straight, 30.0f},
                                   {PartsType::Cliff, 8.0f},
                                   {PartsType::Straight, 20.0f},
                                   {PartsType::Goal, 1.0f}});
    ASSERT_EQ(course.size(), 8u);
    // Seen from 140 units up the stage fog would swallow everything; this view is about shapes.
    for (const char* name :
         {"materials/Course", "materials/CourseEdge", "materials/CourseCliff", "materials/CourseGoal"})
        engine::Assets::Load<engine::Material>(name)->SetFloat("_FogEnd", 0.0f);

    engine::SceneObject* eye = engine::SceneObject::Create("Eye");
    eye->GetTransform().SetPositionAndRotation({-23, 140, 34}, engine::math::FromEulerDegrees({90, 0, 0}));
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    camera->SetFarClipPlane(400.0f);
    camera->SetBackgroundColor(kClear);
    camera->SetMain(true);
    engine::SceneObject::Create("Sun")->AddComponent<engine::Light>()->GetTransform().SetEulerAngles(
        {50, -30, 0});
    view.App().Step();

    auto pixel = [&](const Vec3& world) {
        const Vec3 s = camera->WorldToScreenPoint(world);
        return m_Host->PixelAt(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    };
    for (std::size_t i = 0; i < course.size(); ++i) {
        const auto& piece = course[i];
        const bool goal = piece.PartsType() == PartsType::Goal;
        for (float f : piece.PartsType() == PartsType::Cliff ? std::vector<float>{0.5f}
                                                             : std::vector<float>{0.1f, 0.5f, 0.9f}) {
            const float d = piece.Length() * f;
            SCOPED_TRACE(testing::Message() << "piece " << i << " at " << d);
            const Vec3 centre = piece.GetPosition(d);
            EXPECT_FALSE(IsClear(pixel(centre))) << "road on the centre line";
            EXPECT_FALSE(IsClear(pixel(piece.GetPosition(2, d)))) << "road on lane 2";
            EXPECT_FALSE(IsClear(pixel(piece.GetPosition(16, d)))) << "road on lane 16";
            if (goal)
                continue;  // the arena is wider than the road
            // Three units beyond either edge, across the path's own direction there. The cliff's pit
            // reaches 10.5 units either way, and its depth shows a few units around it from up here.
            const Vec3 ahead = glm::normalize(piece.GetPosition(d + 0.05f) - piece.GetPosition(d - 0.05f));
            const Vec3 across = glm::cross(engine::math::Up, ahead);
            const bool byThePit = std::any_of(course.begin(), course.end(), [&](const auto& other) {
                return other.PartsType() == PartsType::Cliff &&
                       glm::distance(other.GetPosition(other.Length() * 0.5f), centre) < 12.0f;
            });
            const float beside = byThePit ? 14.0f : 8.0f;
            EXPECT_TRUE(IsClear(pixel(centre + across * beside))) << "nothing right of the road";
            EXPECT_TRUE(IsClear(pixel(centre - across * beside))) << "nothing left of the road";
        }
    }
    EXPECT_FALSE(IsClear(pixel({0, 0, -20}))) << "the run-up";
    EXPECT_TRUE(IsClear(pixel({-10, 0, 20}))) << "inside the first turn";
}

}  // namespace
}  // namespace forcerun::test
