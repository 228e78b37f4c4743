// The stage colour: the fan-out to the three receivers, the fade frame by frame, and the
// receivers' own effects. Frames are 0.1 s.
#include "CameraTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "game/camera/BackgroundColorChanger.h"
#include "game/camera/CameraBackgroundColorChanger.h"
#include "game/camera/CourseBackgroundColorChanger.h"
#include "game/camera/StageBackgroundColorChanger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace forcerun {
namespace {

using engine::Rgba32;
using engine::Vec4;

constexpr Rgba32 kBlack{0, 0, 0, 255};
constexpr Rgba32 kWhite{255, 255, 255, 255};

// Receivers that note when they are reached, then do their real work.
template <class Base>
class Recording : public Base {
public:
    // The name is noted before the base class does its work. The order pointer is followed without
    // a null check, so it must be set before the first colour arrives.
    void SetColor(Rgba32 color) override {
        order->push_back(name);
        Base::SetColor(color);
    }
    std::vector<std::string>* order = nullptr;
    std::string name;
};
// Derived from the real receiver, so the changer can take it in the receiver's place and reach the
// override through the virtual call.
struct RecordingCamera : Recording<CameraBackgroundColorChanger> {
    RecordingCamera() { name = "camera"; }
};
struct RecordingCourse : Recording<CourseBackgroundColorChanger> {
    RecordingCourse() { name = "course"; }
};
struct RecordingBackground : Recording<BackgroundColorChanger> {
    RecordingBackground() { name = "background"; }
};

// Fixture around one live copy of the StageLook template, which carries the changer and its
// receivers already linked. It keeps the receivers' targets, so tests read the final effect: the
// camera's background and the colours in the materials.
class StageColorTest : public test::StageLookTest {
protected:
    StageColorTest() {
        m_Look = &Make("StageLook");
        m_Changer = m_Look->GetComponent<StageBackgroundColorChanger>();
        m_Camera = m_Look->FindChild("Camera")->GetComponent<engine::Camera>();
        auto* course = m_Look->GetComponent<CourseBackgroundColorChanger>();
        m_CourseA = course->Materials().at(0);
        m_CourseB = course->Materials().at(1);
        m_Scenery = m_Look->GetComponent<BackgroundColorChanger>()->GetMaterial();
    }

    Rgba32 CameraColor() const { return m_Camera->BackgroundColor(); }

    engine::SceneObject* m_Look = nullptr;
    StageBackgroundColorChanger* m_Changer = nullptr;
    engine::Camera* m_Camera = nullptr;
    std::shared_ptr<engine::Material> m_CourseA, m_CourseB, m_Scenery;
};

TEST_F(StageColorTest, InstantColourReachesCameraCourseAndBackground) {
    ASSERT_NE(m_CourseA, m_CourseB);
    const int id = engine::Material::BackgroundColorId();
    m_Changer->SetColor(Rgba32{51, 102, 204, 255});

    EXPECT_EQ(m_Changer->Color(), (Rgba32{51, 102, 204, 255}));
    EXPECT_EQ(CameraColor(), (Rgba32{51, 102, 204, 255}));
    for (const auto& material : {m_CourseA, m_CourseB}) {
        const Vec4 c = material->GetColor(id);
        EXPECT_FLOAT_EQ(c.r, 0.2f);
        EXPECT_FLOAT_EQ(c.g, 0.4f);
        EXPECT_FLOAT_EQ(c.b, 0.8f);
        EXPECT_FLOAT_EQ(c.a, 1.0f);
    }
    // The course keeps its own main colour; only the stage colour property changes.
    EXPECT_EQ(Rgba32::FromVec4(m_CourseA->Color()), (Rgba32{170, 180, 200, 255}));
    // 30% of the way to white: 0.2 → 0.44, 0.4 → 0.58, 0.8 → 0.86.
    const Vec4 s = m_Scenery->Color();
    EXPECT_NEAR(s.r, 0.44f, 1e-6f);
    EXPECT_NEAR(s.g, 0.58f, 1e-6f);
    EXPECT_NEAR(s.b, 0.86f, 1e-6f);
    EXPECT_NEAR(s.a, 1.0f, 1e-6f);
    // The scenery's fog fades to the sky itself, or far roofs keep the old colour on the horizon.
    EXPECT_EQ(Rgba32::FromVec4(m_Scenery->GetColor(id)), (Rgba32{51, 102, 204, 255}));
}

TEST(BackgroundColorChangerTest, LightensEveryChannelIncludingAlpha) {
    auto material = std::make_shared<engine::Material>();
    engine::SceneObject holder;  // a prototype: SetColor needs no running world
    auto* changer = holder.AddComponent<BackgroundColorChanger>();
    changer->SetMaterial(material);

    // A channel moves 30% of the way to 1, so 0 becomes 0.3 and an alpha already at 1 stays there.
    changer->SetColor(kBlack);
    const Vec4 black = material->Color();
    EXPECT_FLOAT_EQ(black.r, 0.3f);
    EXPECT_FLOAT_EQ(black.g, 0.3f);
    EXPECT_FLOAT_EQ(black.b, 0.3f);
    EXPECT_FLOAT_EQ(black.a, 1.0f);

    // Alpha goes through the same step as the colours: 0 becomes 0.3, so a fully transparent input
    // does not stay transparent.
    changer->SetColor(Rgba32{255, 0, 0, 0});
    const Vec4 clear = material->Color();
    EXPECT_FLOAT_EQ(clear.r, 1.0f);
    EXPECT_FLOAT_EQ(clear.g, 0.3f);
    EXPECT_FLOAT_EQ(clear.a, 0.3f);
}

TEST_F(StageColorTest, FadeStepsWithTheFrameDeltaThenStops) {
    m_Changer->SetColor(kBlack);
    // With a duration the colour is a goal, not an immediate change. Half a second is five frames
    // of 0.1 s, each covering a fifth of 255, so the channels step by 51.
    m_Changer->SetColor(kWhite, 0.5f);
    EXPECT_TRUE(m_Changer->IsChangingColor());
    EXPECT_EQ(CameraColor(), kBlack) << "a fade applies nothing before its first frame";

    std::vector<int> steps;
    for (int frame = 0; frame < 5; ++frame) {
        Step();
        const Rgba32 c = CameraColor();
        EXPECT_EQ(c.r, c.g);
        EXPECT_EQ(c.r, c.b);
        EXPECT_EQ(c.a, 255);
        EXPECT_EQ(m_Changer->Color(), c);
        steps.push_back(c.r);
    }
    EXPECT_EQ(steps, (std::vector<int>{51, 102, 153, 204, 255}));
    EXPECT_FALSE(m_Changer->IsChangingColor());

    // Idle: a colour set elsewhere is no longer overwritten.
    m_Camera->SetBackgroundColor(Rgba32{1, 2, 3, 4});
    Step(3);
    EXPECT_EQ(CameraColor(), (Rgba32{1, 2, 3, 4}));
}

TEST_F(StageColorTest, FadeTruncatesAndRunsDownwardsToo) {
    // Red falls from 200, green rises from 0 and blue is the same at both ends, so one fade covers
    // both directions and a channel that must not drift.
    m_Changer->SetColor(Rgba32{200, 0, 50, 255});
    m_Changer->SetColor(Rgba32{0, 100, 50, 255}, 0.3f);
    std::vector<Rgba32> steps;
    for (int frame = 0; frame < 3; ++frame) {
        Step();
        steps.push_back(CameraColor());
    }
    // t = 1/3 and 2/3: 133.3 → 133 and 33.3 → 33, then 66.7 → 66 both ways (rounding would give 67).
    EXPECT_EQ(steps, (std::vector<Rgba32>{{133, 33, 50, 255}, {66, 66, 50, 255}, {0, 100, 50, 255}}));
    EXPECT_FALSE(m_Changer->IsChangingColor());
}

TEST_F(StageColorTest, NewFadeStartsFromTheColourAppliedLast) {
    m_Changer->SetColor(kBlack);
    m_Changer->SetColor(kWhite, 0.5f);
    Step(2);  // 102
    m_Changer->SetColor(kBlack, 0.2f);
    Step();
    // Half way from 102 to black. Starting from the first fade's goal of 255 would give 127.
    EXPECT_EQ(CameraColor(), (Rgba32{51, 51, 51, 255}));
    Step();
    EXPECT_EQ(CameraColor(), kBlack);
    EXPECT_FALSE(m_Changer->IsChangingColor());
}

TEST_F(StageColorTest, ZeroDurationLandsOnTheNextFrame) {
    m_Changer->SetColor(kBlack);
    // An explicit duration of 0 still goes through the fade: the camera stays black until a frame
    // runs, unlike the call without a duration, which acts at once.
    m_Changer->SetColor(kWhite, 0.0f);
    EXPECT_EQ(CameraColor(), kBlack);
    Step();
    EXPECT_EQ(CameraColor(), kWhite);
    EXPECT_FALSE(m_Changer->IsChangingColor());
}

TEST_F(StageColorTest, InstantColourDuringAFadeIsOverwrittenByTheNextFrame) {
    m_Changer->SetColor(kBlack);
    m_Changer->SetColor(kWhite, 0.5f);
    Step();
    // An instant colour does not cancel the running fade. The fade keeps its own start and elapsed
    // time, so the next frame writes 0.4 of 255 = 102, not a value blended from 9.
    m_Changer->SetColor(Rgba32{9, 9, 9, 255});
    EXPECT_EQ(CameraColor(), (Rgba32{9, 9, 9, 255}));
    Step();
    EXPECT_EQ(CameraColor(), (Rgba32{102, 102, 102, 255}));
}

TEST_F(StageColorTest, FadeFollowsTheScaledDelta) {
    m_Changer->SetColor(kBlack);
    m_Changer->SetColor(kWhite, 0.5f);
    // At a scale of 0 the frame delta is 0, so three frames add no time and the fade stays
    // pending. Back at scale 1, the next frame gives the first step of 51: the paused frames are
    // not made up for.
    engine::Time::SetTimeScale(0.0f);
    Step(3);
    EXPECT_EQ(CameraColor(), kBlack);
    EXPECT_TRUE(m_Changer->IsChangingColor());
    engine::Time::SetTimeScale(1.0f);
    Step();
    EXPECT_EQ(CameraColor(), (Rgba32{51, 51, 51, 255}));
}

TEST_F(StageColorTest, ReceiversGetTheColourInOrderAndMissingOnesAreSkipped) {
    engine::SceneObject* holder = engine::SceneObject::Create("Receivers");
    auto* camera = holder->AddComponent<RecordingCamera>();
    auto* course = holder->AddComponent<RecordingCourse>();
    auto* background = holder->AddComponent<RecordingBackground>();
    std::vector<std::string> order;
    camera->order = course->order = background->order = &order;

    // Replaces the links that came with the template, so the recorders get the colour instead of
    // the template's own receivers.
    m_Changer->SetReceivers(camera, course, background);
    m_Changer->SetColor(kWhite);
    EXPECT_EQ(order, (std::vector<std::string>{"camera", "course", "background"}));

    order.clear();
    m_Changer->SetReceivers(nullptr, course, nullptr);
    m_Changer->SetColor(kBlack);
    EXPECT_EQ(order, (std::vector<std::string>{"course"}));
    // The changer's own colour is updated even when two of the receivers are missing.
    EXPECT_EQ(m_Changer->Color(), kBlack);
}

TEST_F(StageColorTest, ReceiverWithoutItsTargetWarnsOnce) {
    engine::SceneObject* bare = engine::SceneObject::Create("Bare");
    auto* camera = bare->AddComponent<CameraBackgroundColorChanger>();
    auto* background = bare->AddComponent<BackgroundColorChanger>();
    engine::LogCapture log;
    // Three rounds make six calls in all but may leave two warnings, one per receiver, so a
    // missing link does not fill the log during a fade that sets the colour frame by frame.
    for (int i = 0; i < 3; ++i) {
        camera->SetColor(kWhite);
        background->SetColor(kWhite);
    }
    EXPECT_EQ(log.Texts(engine::LogLevel::Warning),
              (std::vector<std::string>{"CameraBackgroundColorChanger 'Bare' has no m_Camera",
                                        "BackgroundColorChanger 'Bare' has no m_Material"}));
}

}  // namespace
}  // namespace forcerun
