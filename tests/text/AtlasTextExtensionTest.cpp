// Mesh-text captions set through the atlas-safe path: glyphs go in before the text, and a full
// atlas is cleared and refilled by every caption set so far, newest first.

#include "TextTestSupport.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/text/MeshText.h"
#include "text/AtlasTextExtension.h"

#include <gtest/gtest.h>

namespace forcerun {
namespace {

// Sets captions on a font atlas with room for four glyphs and checks which glyphs and texts remain
// after it fills up. SafeSetText registers a caption, and when the glyphs do not fit, the atlas is
// cleared and refilled from the registered captions. That registry is static and outlives a test,
// so it is emptied before and after each one. TearDown runs before the fixture's members are
// destroyed, so the registry lets go of the captions while they still exist.
class AtlasText : public ::testing::Test {
protected:
    void SetUp() override { AtlasTextExtension::ForgetAll(); }
    void TearDown() override { AtlasTextExtension::ForgetAll(); }

    engine::MeshText* Caption(const char* name, std::shared_ptr<engine::FontAsset> font) {
        auto* text = m_World.CreateObject(name)->AddComponent<engine::MeshText>();
        text->SetFontAsset(std::move(font));
        return text;
    }

    engine::World m_World{FORCERUN_TEST_ASSETS_DIR};
    // Room for four boxy kanji sampled at 20 pixels, and no growth: the fifth does not fit.
    std::shared_ptr<engine::FontAsset> m_Small = engine::FontAsset::FromFile(engine::test::IpaGothicFile(), 48, 48, 20);
};

TEST_F(AtlasText, AddsTheGlyphsOfTheTextWithoutItsTagsBeforeSettingIt) {
    engine::MeshText* a = Caption("A", m_Small);
    AtlasTextExtension::SafeSetText(*a, "<color=red>国</color><b>園</b>");
    EXPECT_EQ(a->GetText(), "<color=red>国</color><b>園</b>");
    EXPECT_EQ(m_Small->Atlas().GlyphCount(), 2) << "the tags' letters need no glyphs";
    AtlasTextExtension::SafeSetText(*a, "国");
    EXPECT_EQ(AtlasTextExtension::RegisteredCount(), 1u) << "a text is registered once";
    // Unknown tags such as <x> go too, while the space between tags stays.
    EXPECT_EQ(AtlasTextExtension::StripRichTextTags("<size=2>+10</size> <x>"), "+10 ");
}

TEST_F(AtlasText, AFullAtlasIsRebuiltNewestFirstAndTheTextAskedForIsShown) {
    engine::MeshText* a = Caption("A", m_Small);
    engine::MeshText* b = Caption("B", m_Small);
    engine::MeshText* c = Caption("C", m_Small);
    AtlasTextExtension::SafeSetText(*a, "国園");
    AtlasTextExtension::SafeSetText(*b, "図圏");
    ASSERT_EQ(m_Small->Atlas().GlyphCount(), 4);
    // A failed add of one more kanji proves that the next caption will need the rebuild.
    ASSERT_FALSE(m_Small->TryAddCharacters("団")) << "the atlas must be full for this case";

    engine::LogCapture log;
    // The refill takes 団固 first and 図圏 second, which makes four, so 国園 finds no room.
    AtlasTextExtension::SafeSetText(*c, "団固");
    EXPECT_EQ(c->GetText(), "団固") << "set before the rebuild, so it is not lost on this path";
    EXPECT_EQ(b->GetText(), "図圏");
    EXPECT_EQ(a->GetText(), "国園");
    EXPECT_EQ(m_Small->Atlas().GlyphCount(), 4);
    std::string missing;
    // With the atlas full, this can succeed only if the four glyphs are already in it.
    EXPECT_TRUE(m_Small->TryAddCharacters("団固図圏", &missing)) << "the newest two captions got the room";
    EXPECT_EQ(log.Count(engine::LogLevel::Error, "Add text in atlas failure. Text[国園] Missing[国園]"), 1u)
        << "the oldest caption is the one left out";
    // Two glyphs of four vertices each.
    EXPECT_EQ(c->GetMesh().VertexCount(), 8u) << "laid out against the rebuilt atlas";
}

TEST_F(AtlasText, DestroyedCaptionsDropOutAtTheNextRebuild) {
    engine::MeshText* a = Caption("A", m_Small);
    engine::MeshText* b = Caption("B", m_Small);
    AtlasTextExtension::SafeSetText(*a, "国園");
    AtlasTextExtension::SafeSetText(*b, "図圏");
    m_World.Destroy(b->GetSceneObject());
    // Destruction takes effect in the end-of-frame phase, so the count is read after it.
    m_World.RunEndOfFramePhase();
    EXPECT_EQ(AtlasTextExtension::RegisteredCount(), 1u);
    engine::LogCapture log;
    // Emptying the atlas by hand makes ReapplyText add the glyphs again: two for the living
    // caption, where a leftover B would make four.
    m_Small->ClearDynamicData();
    AtlasTextExtension::ReapplyText();
    EXPECT_TRUE(log.Texts(engine::LogLevel::Error).empty());
    EXPECT_EQ(m_Small->Atlas().GlyphCount(), 2) << "only the living caption's glyphs";
}

TEST_F(AtlasText, ACaptionWithoutAFontAssetIsSetAsItIs) {
    engine::MeshText* a = Caption("A", nullptr);
    AtlasTextExtension::SafeSetText(*a, "回");
    EXPECT_EQ(a->GetText(), "回");
    // A caption without a font has no atlas to fill, and a rebuild must pass over it without
    // losing its text.
    AtlasTextExtension::ReapplyText();
    EXPECT_EQ(a->GetText(), "回");
}

}  // namespace
}  // namespace forcerun
