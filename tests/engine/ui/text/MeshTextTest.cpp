// Mesh text in the world: laid out with a font asset of fixed capacity, centred on its object,
// and rebuilt after the asset's atlas is cleared.

#include "TextTestSupport.h"

#include "engine/core/World.h"
#include "engine/ui/text/MeshText.h"
#include "engine/core/Utf16.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class MeshTextTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_Text = m_World.CreateObject("Caption")->AddComponent<MeshText>();
        m_Text->SetFontAsset(m_Asset);
        m_Text->SetFontSize(0.5f);
    }

    World m_World{FORCERUN_TEST_ASSETS_DIR};
    std::shared_ptr<FontAsset> m_Asset = FontAsset::FromFile(IpaGothicFile(), 128, 128, 32);
    MeshText* m_Text = nullptr;
};

TEST_F(MeshTextTest, LaysItsTextOutInWorldUnitsCentredOnTheObject) {
    m_Text->SetText("日本");
    const Mesh& mesh = m_Text->GetMesh();
    ASSERT_EQ(mesh.VertexCount(), 8u);
    EXPECT_EQ(mesh.TriangleCount(), 4u);
    const Bounds& b = mesh.LocalBounds();
    EXPECT_NEAR(b.center.x, 0.0f, 0.05f);
    EXPECT_NEAR(b.extents.x, 0.5f, 0.05f) << "two kanji of half a unit each";
    EXPECT_LE(b.extents.y, 0.3f);
    const auto& gen = m_Text->GetTextGenerator();
    EXPECT_FLOAT_EQ(gen.Characters()[1].advance, 0.5f);
    EXPECT_EQ(m_Asset->Atlas().GlyphCount(), 2) << "rasterised once, at the asset's sampling size";
    m_Text->SetFontSize(2.0f);
    m_Text->GetMesh();
    EXPECT_EQ(m_Asset->Atlas().GlyphCount(), 2) << "a larger size scales the same glyphs";
}

TEST_F(MeshTextTest, ReRendersAfterItsFontAssetIsCleared) {
    m_Text->SetText("東京");
    const Vec2 uvBefore = m_Text->GetMesh().Uvs()[2];
    // Another caption's glyphs first, then a clear, as the text helpers do when the atlas is full.
    ASSERT_TRUE(m_Asset->TryAddCharacters("大阪"));
    m_Asset->ClearDynamicData();
    EXPECT_EQ(m_Asset->Atlas().GlyphCount(), 0);
    ASSERT_TRUE(m_Asset->TryAddCharacters("大阪"));  // now placed first
    const Mesh& mesh = m_Text->GetMesh();
    EXPECT_EQ(mesh.VertexCount(), 8u) << "rebuilt against the new atlas";
    EXPECT_EQ(m_Asset->Atlas().GlyphCount(), 4);
    EXPECT_NE(mesh.Uvs()[2], uvBefore) << "its glyphs moved in the atlas";
}

TEST_F(MeshTextTest, GlyphsThatDoNotFitAreLeftOutAndReported) {
    auto tiny = FontAsset::FromFile(IpaGothicFile(), 48, 48, 20);  // about four kanji
    m_Text->SetFontAsset(tiny);
    m_Text->SetText("一二三四五六七八九十");
    const std::size_t drawn = m_Text->GetMesh().VertexCount() / 4;
    EXPECT_GT(drawn, 0u);
    EXPECT_LT(drawn, 10u);
    EXPECT_EQ(m_Text->GetTextGenerator().CharacterCountVisible(), 10) << "laid out all the same";
    std::string missing;
    EXPECT_FALSE(tiny->TryAddCharacters("一二三四五六七八九十", &missing));
    EXPECT_EQ(utf::Utf16Length(missing), 10u - drawn);
}

}  // namespace
}  // namespace engine::test
