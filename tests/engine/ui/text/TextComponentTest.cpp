// The Text graphic on a canvas, headless: it fills its mesh from the generator in its rect's
// local units, refills only when something changed, follows the canvas scale and draws nothing
// (after one error) when its font is missing.

#include "TextTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

// A canvas with one label of 200 × 100 units. Each test changes the label, runs Update and then
// reads the mesh, the generator or the canvas counters.
class TextOnCanvas : public ::testing::Test {
protected:
    void SetUp() override {
        // The screen size is shared by the whole process and one test below doubles it, so it is
        // set again before each test.
        Screen::SetSize(720, 1280);
        m_CanvasObject = m_World.CreateObject("Canvas");
        m_CanvasObject->AddComponent<RectTransform>();
        m_Canvas = m_CanvasObject->AddComponent<Canvas>();
        m_Scaler = m_CanvasObject->AddComponent<CanvasScaler>();
        m_Scaler->SetReferenceResolution({720, 1280});  // 1 pixel a unit at 720 × 1280
        SceneObject* label = m_World.CreateObject("Label", m_CanvasObject);
        m_Rect = label->AddComponent<RectTransform>();
        m_Rect->SetSizeDelta({200, 100});
        m_Text = label->AddComponent<Text>();
        m_Text->SetFontSize(20);
    }
    // Runs one canvas pass by hand, as no application loop drives this world. Meshes and counters
    // are read after it.
    void Update() { UiSystem::Instance().UpdateCanvases(0.0f, 0.0f); }

    // The pointers below refer to objects created in this world; the fixture does not free them.
    World m_World{FORCERUN_TEST_ASSETS_DIR};
    SceneObject* m_CanvasObject = nullptr;
    Canvas* m_Canvas = nullptr;
    CanvasScaler* m_Scaler = nullptr;
    RectTransform* m_Rect = nullptr;
    Text* m_Text = nullptr;
};

TEST_F(TextOnCanvas, FillsOneQuadAGlyphInsideItsRectWithTheDefaultFont) {
    m_Text->SetText("あい <b>ab</b>");
    Update();
    ASSERT_NE(m_Text->GetFont(), nullptr) << "the shipped IPA Gothic";
    EXPECT_EQ(m_Text->MainTexture(), m_Text->GetFont()->AtlasTexture().get());
    const UIVertexList& mesh = m_Text->Mesh();
    EXPECT_EQ(mesh.QuadCount(), 4u) << "the space draws nothing, the tags are no characters";
    const Rect r = m_Rect->GetRect();
    for (const UIVertex& v : mesh.Vertices()) {
        EXPECT_GE(v.position.x, r.x);
        EXPECT_LE(v.position.x, r.x + r.width);
        EXPECT_LE(v.position.y, r.y + r.height);
        EXPECT_GE(v.position.y, r.y);
    }
    const TextGenerator& gen = m_Text->GetTextGenerator();
    // Five characters but four quads: あ, い, the space, a and b are all counted, and only the space
    // has no quad.
    EXPECT_EQ(gen.CharacterCountVisible(), 5);
    EXPECT_FLOAT_EQ(gen.Characters()[0].position.x, r.x) << "upper left by default";
}

TEST_F(TextOnCanvas, RefillsOnlyWhenTheTextOrItsSettingsChange) {
    m_Text->SetText("abc");
    Update();
    // The first fill of a new text is dropped from the counter here. It is not reset again, so the
    // later checks see a running total of 0, 0, 1 and 2.
    m_Canvas->ResetStats();
    Update();
    EXPECT_EQ(m_Canvas->Stats().refilled, 0) << "nothing changed";
    m_Text->SetText("abc");
    Update();
    EXPECT_EQ(m_Canvas->Stats().refilled, 0) << "the same text is no change";
    m_Text->SetText("abcd");
    Update();
    EXPECT_EQ(m_Canvas->Stats().refilled, 1);
    EXPECT_EQ(m_Text->Mesh().QuadCount(), 4u);
    m_Text->SetAlignment(TextAnchor::LowerRight);
    Update();
    EXPECT_EQ(m_Canvas->Stats().refilled, 2);
    const Rect r = m_Rect->GetRect();
    EXPECT_FLOAT_EQ(m_Text->GetTextGenerator().Characters()[0].position.x, r.x + r.width - 40.0f);
}

TEST_F(TextOnCanvas, RasterisesAtTheCanvasScaleSoA2xScreenStaysSharp) {
    m_Text->SetText("漢");
    Update();
    // Vertices 0 and 2 are opposite corners of the quad, so their difference is its width as a
    // fraction of the atlas. It is stored as a number because the next Update refills the mesh.
    const float width1 = m_Text->Mesh().Vertices()[2].uv.x - m_Text->Mesh().Vertices()[0].uv.x;
    const float atlasWidth1 = static_cast<float>(m_Text->GetFont()->Atlas().Width());
    Screen::SetSize(1440, 2560);  // a 2× screen
    Update();
    ASSERT_FLOAT_EQ(m_Text->CanvasScale(), 2.0f);
    ASSERT_EQ(m_Text->Mesh().QuadCount(), 1u);
    const auto& v = m_Text->Mesh().Vertices();
    // The fraction is multiplied by the current atlas width, not the earlier one, so the
    // comparison in texels holds even if the atlas grew in between.
    const float texels = (v[2].uv.x - v[0].uv.x) * static_cast<float>(m_Text->GetFont()->Atlas().Width());
    EXPECT_NEAR(texels, 2.0f * width1 * atlasWidth1, 2.0f) << "twice the texels for twice the pixels";
    // At scale 1 a texel is a pixel and a pixel is a unit, so the first texel width is also the
    // expected width in units.
    EXPECT_NEAR(v[2].position.x - v[0].position.x, width1 * atlasWidth1, 1.0f) << "the same size in units";
}

TEST_F(TextOnCanvas, PreferredSizeIsTheTextsOwnAndItsHeightFollowsTheWidth) {
    m_Text->SetText("あいうえお");
    EXPECT_FLOAT_EQ(m_Text->PreferredWidth(), 100.0f);
    // Measured at the initial width of 200, where the five kana take 100 and stay on one line.
    const float one = m_Text->PreferredHeight();
    m_Rect->SetSizeDelta({40, 100});
    Update();
    // A width of 40 holds two kana of 20, so five wrap as 2, 2 and 1: three lines.
    EXPECT_FLOAT_EQ(m_Text->PreferredHeight(), one * 3.0f) << "five kana in lines of two";
    m_Text->SetText("あ");
    EXPECT_FLOAT_EQ(m_Text->PreferredWidth(), 20.0f) << "a new text is measured anew";
    m_Text->SetFontSize(40);
    EXPECT_FLOAT_EQ(m_Text->PreferredWidth(), 40.0f);
}

TEST_F(TextOnCanvas, AMissingFontDrawsNothingAfterOneErrorAndTheFrameGoesOn) {
    LogCapture log;
    m_Text->SetFont(m_World.Assets().Load<Font>("fonts/Missing"));
    m_Text->SetText("abc");
    Update();
    // The second pass checks that the error is not logged again on later frames.
    Update();
    EXPECT_TRUE(m_Text->Mesh().Empty());
    EXPECT_EQ(m_Text->MainTexture(), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST_F(TextOnCanvas, AnAtlasThatGrowsGetsItsEarlierTextsRefilled) {
    auto font = Font::FromFile(IpaGothicFile());
    // A 64 × 64 atlas has room for about nine glyphs of 20 pixels, far fewer than the second text
    // needs, so growth is certain.
    font->SetAtlasSize(64, 64, true);
    m_Text->SetFont(font);
    m_Text->SetText("日本");
    Update();
    const Vec2 uvBefore = m_Text->Mesh().Vertices()[2].uv;
    // A second text fills the small atlas until it grows.
    SceneObject* other = m_World.CreateObject("Other", m_CanvasObject);
    other->AddComponent<RectTransform>()->SetSizeDelta({400, 400});
    auto* big = other->AddComponent<Text>();
    big->SetFont(font);
    big->SetFontSize(20);
    big->SetText("東京大阪京都北海道沖縄青森秋田岩手宮城山形福島茨城栃木群馬");
    Update();
    ASSERT_EQ(font->Atlas().Width(), 128);
    // The first text may have been filled before the second made the atlas grow in the pass above.
    // This pass gives it the chance to be refilled against the new size.
    Update();
    const Vec2 uvAfter = m_Text->Mesh().Vertices()[2].uv;
    // A uv is a texel position divided by the atlas size. The texels keep their place while the
    // size goes from 64 to 128, so a uv of 0.25 becomes 0.125.
    EXPECT_NEAR(uvAfter.x, uvBefore.x * 0.5f, 1e-4f) << "the first text's uvs follow the grown atlas";
    EXPECT_NEAR(uvAfter.y, uvBefore.y * 0.5f, 1e-4f);
}

}  // namespace
}  // namespace engine::test
