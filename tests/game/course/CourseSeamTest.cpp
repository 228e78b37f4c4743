// Where two course pieces meet, the road runs on without a crack: seen from the play camera's
// height and angle, every pixel across a join has the colour of the surface before it or of the
// surface after it, never a third one (the sky, the ground or an end face showing through).
//
// FORCERUN_TEST_SCREENSHOT_DIR=<folder> writes each join's frame there.

#include "CourseTestSupport.h"

#include "engine/core/Transform.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderTarget.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace forcerun::test {
namespace {

using engine::Rgba32;
using engine::Vec3;
using PartsType = CourseParam::PartsType;

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// A sky no surface has, so that anything seen through a crack stands out.
constexpr Rgba32 kSky{255, 0, 255, 255};
// Two shades of one surface differ by less: the road's faint slab lines are 10 levels apart
// per channel, a crack shows a colour a hundred levels away.
constexpr int kTolerance = 60;

int Difference(Rgba32 a, Rgba32 b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

class SeamView : public CourseWorld {
public:
    explicit SeamView(engine::IFrameHost* host) : CourseWorld(host) {}
    void TestBody() override {}
    using CourseWorld::App;
    using CourseWorld::Lay;
};

TEST(CourseSeam, RoadColourIsContinuousAcrossEveryKindOfJoin) {
    std::string error;
    auto host = engine::OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
    ASSERT_TRUE(host) << error;
    host->SetRenderEveryFrame(true);
    SeamView view(host.get());
    // Every join the time table can make: straight to straight (a gimmick's cut), into and out of
    // both curves, into and out of a cliff, and into the goal.
    const auto& course = view.Lay({{PartsType::Straight, 30.0f},
                                   {PartsType::Straight, 23.7f},
                                   {PartsType::RightCurve, 0.0f},
                                   {PartsType::Straight, 20.0f},
                                   {PartsType::Cliff, 8.0f},
                                   {PartsType::Straight, 21.3f},
                                   {PartsType::LeftCurve, 0.0f},
                                   {PartsType::Straight, 30.0f},
                                   {PartsType::Goal, 1.0f}});
    ASSERT_EQ(course.size(), 9u);

    engine::SceneObject* eye = engine::SceneObject::Create("Eye");
    auto* camera = eye->AddComponent<engine::Camera>();
    camera->SetFieldOfView(60.0f);
    camera->SetFarClipPlane(200.0f);
    camera->SetBackgroundColor(kSky);
    camera->SetMain(true);
    engine::SceneObject::Create("Sun")->AddComponent<engine::Light>()->GetTransform().SetEulerAngles(
        {50, -30, 0});

    // From the play camera's height and angle, with the join 4 to 12 units ahead of the runner: a
    // crack one pixel thin comes and goes with the distance, so three distances are looked at.
    struct View {
        float behind;
        float height;
        float pitch;
    };
    const View views[] = {{12.0f, 5.5f, 24.0f}, {16.0f, 5.5f, 24.0f}, {20.0f, 5.5f, 24.0f}};
    const char* dir = std::getenv("FORCERUN_TEST_SCREENSHOT_DIR");
    for (std::size_t i = 1; i < course.size(); ++i) {
        for (const View& v : views) {
            const auto& piece = course[i];
            SCOPED_TRACE(testing::Message() << "join into piece " << i << " (kind "
                                            << static_cast<int>(piece.PartsType()) << ") from " << v.behind
                                            << " behind");
            const Vec3 join = piece.StartPosition();
            const Vec3 forward = piece.Rotation() * engine::math::Forward;
            const Vec3 right = piece.Rotation() * engine::math::Right;
            eye->GetTransform().SetPositionAndRotation(
                join - forward * v.behind + engine::math::Up * v.height,
                piece.Rotation() * engine::math::FromEulerDegrees({v.pitch, 0, 0}));
            view.App().Step();
            if (dir != nullptr)
                engine::WritePng(std::filesystem::path(dir) / ("seam-" + std::to_string(i) + "-" +
                                                               std::to_string(static_cast<int>(v.behind)) + ".png"),
                                 kWidth, kHeight, host->LastFrame(), nullptr);

            int checked = 0;
            int cracked = 0;
            std::string first;
            auto onScreen = [](const Vec3& p) {
                return p.z > 0.0f && p.x >= 0.0f && p.y >= 0.0f && p.x < kWidth && p.y < kHeight;
            };
            // Across the road, clear of its side lines (±4.4) and its centre line (±0.25).
            for (float across = -4.0f; across <= 4.0f; across += 0.125f) {
                if (std::abs(across) < 0.5f)
                    continue;
                const Vec3 a = camera->WorldToScreenPoint(join + right * across - forward * 0.4f);
                const Vec3 b = camera->WorldToScreenPoint(join + right * across + forward * 0.4f);
                if (!onScreen(a) || !onScreen(b))
                    continue;
                const Rgba32 before = host->PixelAt(static_cast<int>(a.x), static_cast<int>(a.y));
                const Rgba32 after = host->PixelAt(static_cast<int>(b.x), static_cast<int>(b.y));
                ASSERT_GT(Difference(before, kSky), kTolerance) << "no surface before the join at " << across;
                ASSERT_GT(Difference(after, kSky), kTolerance) << "no surface after the join at " << across;
                // Every pixel on the screen line from a to b, which crosses the join.
                const int steps =
                    static_cast<int>(std::ceil(std::max(std::abs(b.x - a.x), std::abs(b.y - a.y))));
                for (int s = 1; s < steps; ++s) {
                    const float t = static_cast<float>(s) / static_cast<float>(steps);
                    const Rgba32 c = host->PixelAt(static_cast<int>(a.x + (b.x - a.x) * t),
                                                   static_cast<int>(a.y + (b.y - a.y) * t));
                    ++checked;
                    if (Difference(c, before) > kTolerance && Difference(c, after) > kTolerance &&
                        cracked++ == 0)
                        first = testing::PrintToString(std::vector<int>{static_cast<int>(a.x), s, c.r, c.g, c.b});
                }
            }
            EXPECT_GT(checked, 100);
            EXPECT_EQ(cracked, 0) << "pixels of neither surface at the join; first (x, step, r, g, b): "
                                  << first;
        }
    }
}

}  // namespace
}  // namespace forcerun::test
