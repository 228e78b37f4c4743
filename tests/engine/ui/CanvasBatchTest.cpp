// What a canvas hands the GPU: calls per texture, colours with group alpha, masks, and nothing
// rebuilt in frames where nothing changed.

#include "UiTestSupport.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"
#include "engine/core/Time.h"

#include <cmath>

namespace engine::test {
namespace {

class CanvasBatchTest : public UiWorld {
protected:
    Image& Picture(SceneObject& parent, const char* name, Vec2 position, const char* sprite = nullptr,
                   Vec2 size = Vec2(100)) {
        SceneObject& o = MakeRect(name, parent, Vec2(0), Vec2(0), position, size, Vec2(0));
        auto* image = o.AddComponent<Image>();
        if (sprite != nullptr)
            image->SetSprite(std::string(sprite));
        return *image;
    }
    static Canvas& CanvasOf(SceneObject& o) { return *o.GetComponent<Canvas>(); }
};

TEST_F(CanvasBatchTest, GraphicsShareCallsByTextureUnlessSomethingBetweenOverlaps) {
    SceneObject& canvas = MakeCanvas();
    // Too big for the sprite atlas: a texture of its own.
    auto poster = std::make_shared<Sprite>(std::make_shared<Texture>(300, 300, std::vector<Rgba32>{}));
    // Apart from each other: plain, poster, plain, poster need only two calls.
    Picture(canvas, "A", Vec2(0, 0));
    Picture(canvas, "B", Vec2(200, 0)).SetSprite(poster);
    Picture(canvas, "C", Vec2(400, 0));
    Picture(canvas, "D", Vec2(600, 0)).SetSprite(poster);
    Frame();
    EXPECT_EQ(CanvasOf(canvas).DrawCalls().size(), 2u);

    // A plain one over B must be drawn after it: it cannot join the first call.
    Image& e = Picture(canvas, "E", Vec2(250, 50));
    Frame();
    ASSERT_EQ(CanvasOf(canvas).DrawCalls().size(), 3u);
    EXPECT_EQ(CanvasOf(canvas).DrawCalls()[2].texture, e.MainTexture());
    EXPECT_EQ(CanvasOf(canvas).Vertices().size(), 5u * 4u);
}

TEST_F(CanvasBatchTest, SmallSpritesAndPlainImagesShareTheAtlasAndOneCall) {
    SceneObject& canvas = MakeCanvas();
    Image& plain = Picture(canvas, "Plain", Vec2(0));
    Image& blue = Picture(canvas, "Blue", Vec2(50), "textures/Blue4.png");  // overlaps the plain one
    Image& rounded = Picture(canvas, "Panel", Vec2(100), "textures/Blue4.png");
    Frame();
    EXPECT_EQ(plain.MainTexture(), blue.MainTexture());
    EXPECT_EQ(blue.MainTexture(), rounded.MainTexture());
    EXPECT_EQ(CanvasOf(canvas).DrawCalls().size(), 1u);
    // The picture's pixels are in the atlas where its uvs point.
    const Texture& atlas = *blue.MainTexture();
    const Vec2 uv = blue.Mesh().Vertices()[0].uv;
    const Rgba32 texel = atlas.GetPixel(static_cast<int>(uv.x * static_cast<float>(atlas.Width()) + 0.5f),
                                        static_cast<int>(uv.y * static_cast<float>(atlas.Height()) + 0.5f));
    EXPECT_EQ(texel, (Rgba32{0, 0, 255, 255}));
    EXPECT_FLOAT_EQ(blue.PreferredWidth(), 4.0f);  // its own size, not the atlas's
}

TEST_F(CanvasBatchTest, AFrameWhereNothingChangedRebuildsNothing) {
    SceneObject& canvas = MakeCanvas();
    Image& a = Picture(canvas, "A", Vec2(0));
    Picture(canvas, "B", Vec2(200, 0));
    Frame();
    Canvas& c = CanvasOf(canvas);
    c.ResetStats();
    Frame(3);
    EXPECT_EQ(c.Stats().layouts, 0);
    EXPECT_EQ(c.Stats().refilled, 0);
    EXPECT_EQ(c.Stats().batches, 0);

    // A colour refills one graphic and rebatches; no layout.
    a.SetColor(Rgba32{255, 0, 0, 255});
    Frame();
    EXPECT_EQ(c.Stats().layouts, 0);
    EXPECT_EQ(c.Stats().refilled, 1);
    EXPECT_EQ(c.Stats().batches, 1);
    EXPECT_EQ(c.Vertices()[0].color, (Rgba32{255, 0, 0, 255}));

    // Moving a transform from game code is seen without a call.
    c.ResetStats();
    a.GetTransform().SetLocalPosition(a.GetTransform().LocalPosition() + Vec3(5, 0, 0));
    Frame();
    EXPECT_EQ(c.Stats().batches, 1);
}

TEST_F(CanvasBatchTest, GroupAlphaMultipliesDownTheTree) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& outer = MakeRect("Outer", canvas, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    outer.AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    SceneObject& inner = MakeRect("Inner", outer, Vec2(0), Vec2(1), Vec2(0), Vec2(0));
    auto* innerGroup = inner.AddComponent<CanvasGroup>();
    innerGroup->SetAlpha(0.5f);
    Picture(inner, "Dot", Vec2(0));
    Frame();
    ASSERT_EQ(CanvasOf(canvas).Vertices().size(), 4u);
    EXPECT_NEAR(CanvasOf(canvas).Vertices()[0].color.a, 64, 1);
    EXPECT_NEAR(CanvasGroup::CombinedAlpha(inner), 0.25f, 1e-6f);

    innerGroup->SetIgnoreParentGroups(true);
    Frame();
    EXPECT_NEAR(CanvasOf(canvas).Vertices()[0].color.a, 128, 1);

    // A fully transparent subtree draws nothing at all.
    innerGroup->SetAlpha(0.0f);
    Frame();
    EXPECT_TRUE(CanvasOf(canvas).Vertices().empty());
}

TEST_F(CanvasBatchTest, AMaskClipsItsSubtreeAndItsHits) {
    SceneObject& canvas = MakeCanvas();
    SceneObject& viewport = MakeRect("Viewport", canvas, Vec2(0), Vec2(0), Vec2(100), Vec2(200), Vec2(0));
    viewport.AddComponent<RectMask>();
    Image& inside = Picture(viewport, "Row", Vec2(0, 150), nullptr, Vec2(200, 100));  // half out of the top
    Frame();
    const Vec4 clip = CanvasOf(canvas).ClipOf(inside);
    EXPECT_NEAR(clip.y, -540.0f, 1e-3f);  // canvas units: the canvas's pivot is its centre
    EXPECT_NEAR(clip.w, -340.0f, 1e-3f);
    EXPECT_EQ(CanvasOf(canvas).Vertices()[0].clip, clip);
    // The part above the viewport is cut off for pointers too.
    EXPECT_NE(UiSystem::Instance().Events().Raycast(Vec2(150, 280)), nullptr);
    EXPECT_EQ(UiSystem::Instance().Events().Raycast(Vec2(150, 320)), nullptr);
}

TEST_F(CanvasBatchTest, CrossFadeColorFadesOnTheChosenClock) {
    SceneObject& canvas = MakeCanvas();
    Image& scaled = Picture(canvas, "Scaled", Vec2(0));
    Image& unscaled = Picture(canvas, "Unscaled", Vec2(200, 0));
    Time::SetTimeScale(0.0f);
    scaled.CrossFadeColor(Rgba32{0, 0, 0, 0}, 0.5f, false, false);
    unscaled.CrossFadeColor(Rgba32{0, 0, 0, 0}, 0.5f, true, true);
    Frame(15);  // a quarter second, unscaled
    EXPECT_EQ(scaled.CanvasTint(), Vec4(1.0f));
    EXPECT_NEAR(unscaled.CanvasTint().r, 0.5f, 0.05f);
    Frame(20);
    EXPECT_EQ(unscaled.CanvasTint(), Vec4(0.0f));
    Time::SetTimeScale(1.0f);
    Frame(31);
    // Without alpha only r, g, b fade.
    EXPECT_EQ(scaled.CanvasTint(), Vec4(0.0f, 0.0f, 0.0f, 1.0f));
}

// ---------------------------------------------------------------------------------------------
// Image geometry

float Area(const UIVertexList& mesh) {
    // Quads as two triangles 0-1-2 and 2-3-0.
    float area = 0.0f;
    const auto& v = mesh.Vertices();
    auto tri = [](Vec3 a, Vec3 b, Vec3 c) { return std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f; };
    for (std::size_t i = 0; i + 3 < v.size(); i += 4)
        area += tri(v[i].position, v[i + 1].position, v[i + 2].position) + tri(v[i + 2].position, v[i + 3].position, v[i].position);
    return area;
}

TEST_F(CanvasBatchTest, FilledImagesCoverTheirFillAmount) {
    SceneObject& canvas = MakeCanvas();
    Image& image = Picture(canvas, "Gauge", Vec2(0), nullptr, Vec2(200, 100));
    image.SetType(Image::Type::Filled);
    struct Case {
        Image::FillMethod method;
        int origin;
        float amount;
    };
    // Radial amounts are angles, so whole eighths (corner to edge middle) cover exact areas.
    for (const Case c : {Case{Image::FillMethod::Horizontal, 0, 0.3f}, Case{Image::FillMethod::Horizontal, 1, 0.3f},
                         Case{Image::FillMethod::Vertical, 0, 0.75f}, Case{Image::FillMethod::Radial360, 0, 0.125f},
                         Case{Image::FillMethod::Radial360, 2, 0.5f}, Case{Image::FillMethod::Radial360, 1, 0.625f},
                         Case{Image::FillMethod::Radial360, 3, 1.0f}}) {
        SCOPED_TRACE(static_cast<int>(c.method) * 100 + c.origin);
        image.SetFillMethod(c.method);
        image.SetFillOrigin(c.origin);
        image.SetFillAmount(c.amount);
        EXPECT_NEAR(Area(image.Mesh()), 200.0f * 100.0f * c.amount, 1.0f);
    }
    // A horizontal fill from the right keeps the right edge and the right part of the picture.
    image.SetFillMethod(Image::FillMethod::Horizontal);
    image.SetFillOrigin(1);
    image.SetFillAmount(0.25f);
    const auto& v = image.Mesh().Vertices();
    EXPECT_FLOAT_EQ(v[0].position.x, 150.0f);  // pivot at the lower-left: the right 50 of 200
    EXPECT_FLOAT_EQ(v[2].position.x, 200.0f);
}

TEST_F(CanvasBatchTest, AFillAmountOutsideTheRangeIsClampedWithAWarning) {
    SceneObject& canvas = MakeCanvas();
    Image& image = Picture(canvas, "Gauge", Vec2(0));
    LogCapture log;
    image.SetFillAmount(1.5f);
    EXPECT_EQ(image.FillAmount(), 1.0f);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Image 'Canvas/Gauge': fill amount 1.5 is outside [0, 1]; clamped to 1");
}

TEST_F(CanvasBatchTest, SlicedImagesKeepTheirBorders) {
    SceneObject& canvas = MakeCanvas();
    Image& image = Picture(canvas, "Panel", Vec2(0), "textures/Blue4.png", Vec2(300, 100));
    image.SetType(Image::Type::Sliced);
    image.SetBorder(Vec4(1, 1, 1, 1));
    const auto& v = image.Mesh().Vertices();
    ASSERT_EQ(v.size(), 9u * 4u);
    // The lower-left corner piece: 1 unit square, a quarter of the 4-pixel picture (one atlas
    // texel).
    EXPECT_FLOAT_EQ(v[2].position.x - v[0].position.x, 1.0f);
    EXPECT_FLOAT_EQ((v[2].uv.x - v[0].uv.x) * static_cast<float>(UiSpriteAtlas::kSize), 1.0f);
    // Borders wider than the rect shrink together.
    image.SetBorder(Vec4(200, 0, 200, 0));
    const auto& w = image.Mesh().Vertices();
    EXPECT_FLOAT_EQ(w[2].position.x - w[0].position.x, 150.0f);
}

TEST_F(CanvasBatchTest, AMissingSpriteIsOneErrorAndTheImageDrawsInItsColour) {
    SceneObject& canvas = MakeCanvas();
    LogCapture log;
    Image& image = Picture(canvas, "Broken", Vec2(0), "textures/Nowhere.png");
    Frame();
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].level, LogLevel::Error);
    EXPECT_NE(log.Lines()[0].text.find("textures/Nowhere.png"), std::string::npos) << log.Lines()[0].text;
    EXPECT_EQ(image.GetSprite(), nullptr);
    ASSERT_EQ(CanvasOf(canvas).Vertices().size(), 4u);
    EXPECT_EQ(CanvasOf(canvas).Vertices()[0].color, image.Color());
}

}  // namespace
}  // namespace engine::test
