// Text drawn offscreen and read back: glyph pixels where the generator put the glyphs, in the
// text's colour and in its colour tag's, and the clear colour around them.

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/FrameHosts.h"
#include "engine/render/Camera.h"
#include "engine/ui/text/MeshText.h"
#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace engine::test {
namespace {

constexpr int kWidth = 120;
constexpr int kHeight = 200;
// Pixels without a glyph must have this colour, so it has to match what the scene's camera clears
// to.
constexpr Rgba32 kClear{10, 20, 30, 255};

::testing::AssertionResult Near(Rgba32 actual, Rgba32 expected, int tolerance = 3) {
    // Each channel is compared by itself, and alpha is left out.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance)
        return ::testing::AssertionSuccess();
    // The casts make the channels print as numbers rather than as characters.
    return ::testing::AssertionFailure()
           << "got (" << int(actual.r) << ", " << int(actual.g) << ", " << int(actual.b) << "), expected ("
           << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b) << ")";
}

class TextRender : public ::testing::Test {
protected:
    // The host exists before the application, which receives a plain pointer to it and is started
    // last. A failed assertion here keeps the test body from running with a half-built fixture.
    void SetUp() override {
        std::string error;
        m_Host = OffscreenHost::Create(kWidth, kHeight, {}, 1, &error);
        ASSERT_TRUE(m_Host) << error;
        m_Host->SetRenderEveryFrame(true);
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        m_App = std::make_unique<Application>(settings);
        m_App->SetFrameHost(m_Host.get());
        ASSERT_TRUE(m_App->Start());
    }
    void TearDown() override {
        // The application goes first because it holds a plain pointer to the host. Either may
        // still be null after a failed SetUp, which reset accepts.
        m_App.reset();
        m_Host.reset();
    }
    // Finds the text on the canvas's first child. It throws instead of asserting because a fatal
    // assertion needs a function that returns void. The Text component itself is not checked, so
    // that child must have one.
    Text& Squares() {
        SceneObject* canvas = m_App->GetWorld().ActiveScene().FindRoot("Canvas");
        if (canvas == nullptr || canvas->ChildCount() == 0)
            throw std::runtime_error("no canvas with the text");
        return *canvas->Child(0).GetComponent<Text>();
    }
    // The screen pixel at a point of the text's rect (local units; the canvas is 1 pixel a unit
    // with its origin at the screen's centre, where the stretched rect's pivot sits).
    Rgba32 PixelAtLocal(Vec2 local) const {
        // Shifting by half the screen turns centred coordinates into pixels: a local x of -25.5
        // becomes 34.5, so pixel 34. Rounding down rather than towards zero keeps a point just
        // left of the screen at -1 instead of moving it to column 0.
        return m_Host->PixelAt(static_cast<int>(std::floor(local.x + kWidth * 0.5f)),
                               static_cast<int>(std::floor(local.y + kHeight * 0.5f)));
    }

    std::unique_ptr<OffscreenHost> m_Host;
    std::unique_ptr<Application> m_App;
};

TEST_F(TextRender, GlyphPixelsShowWhereTheTextIsInItsColourAndTheTagsColour) {
    // The frame has to run first: the quads and the pixels read below both come from it.
    m_App->Step(1);
    Text& text = Squares();
    const TextGenerator& gen = text.GetTextGenerator();
    ASSERT_EQ(gen.Quads().size(), 2u);
    const TextQuad& red = gen.Quads()[0];
    const TextQuad& green = gen.Quads()[1];
    // The glyphs are solid squares, so the centre of a quad is sure to be inked and away from any
    // softened edge.
    const Vec2 redCentre = (red.min + red.max) * 0.5f;
    const Vec2 greenCentre = (green.min + green.max) * 0.5f;
    EXPECT_TRUE(Near(PixelAtLocal(redCentre), Rgba32{255, 0, 0, 255})) << "the text's own colour";
    EXPECT_TRUE(Near(PixelAtLocal(greenCentre), Rgba32{0, 255, 0, 255})) << "the colour tag's";
    // Below the line, and between the two squares, nothing is drawn.
    const TextLine& line = gen.Lines().at(0);
    // line.top - line.height is the bottom of the line, as y grows upwards; the sample lies 10
    // units below it.
    EXPECT_TRUE(Near(PixelAtLocal({redCentre.x, line.top - line.height - 10.0f}), kClear));
    EXPECT_TRUE(Near(PixelAtLocal({(red.max.x + green.min.x) * 0.5f, redCentre.y}), kClear))
        << "the gap between the squares";
    EXPECT_TRUE(Near(PixelAtLocal({redCentre.x, red.max.y + 2.0f}), kClear)) << "above the square";
    EXPECT_GT(red.max.x - red.min.x, 30.0f) << "a square of most of 60 pixels";
}

TEST_F(TextRender, MeshTextInTheWorldDrawsItsGlyphsWhereTheCameraSeesThem) {
    m_App->Step(1);
    SceneObject* caption = m_App->GetWorld().ActiveScene().FindRoot("Caption");
    ASSERT_NE(caption, nullptr);
    auto* text = caption->GetComponent<MeshText>();
    ASSERT_NE(text, nullptr);
    // Four vertices are one quad, so the bounds used below are those of a single square.
    ASSERT_EQ(text->GetMesh().VertexCount(), 4u);
    Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const Bounds b = text->WorldBounds();
    const Vec3 centre = camera->WorldToScreenPoint(b.center);
    // Adding extents.y to the centre reaches the top edge of the bounds, and a further 0.3 world
    // units clears it before the point is projected.
    const Vec3 above = camera->WorldToScreenPoint(b.center + Vec3(0.0f, b.extents.y + 0.3f, 0.0f));
    // Takes the projected point as pixel coordinates and ignores its depth.
    auto pixel = [&](const Vec3& s) {
        return m_Host->PixelAt(static_cast<int>(std::floor(s.x)), static_cast<int>(std::floor(s.y)));
    };
    EXPECT_TRUE(Near(pixel(centre), Rgba32{0, 0, 255, 255})) << "the square's middle";
    EXPECT_TRUE(Near(pixel(above), kClear)) << "just above the square";
}

}  // namespace
}  // namespace engine::test
