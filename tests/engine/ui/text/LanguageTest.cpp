// Texts by key from the language files: a Text that names a key follows the language, and a gap in
// a file shows on screen as the key and is logged once, never thrown out of a frame.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

namespace engine::test {
namespace {

class LanguageFiles : public ::testing::Test {
protected:
    void TearDown() override { Language::Set(Language::kDefault); }

    World m_World{FORCERUN_TEST_ASSETS_DIR};
};

TEST_F(LanguageFiles, ATextNamingAKeyShowsItInTheLanguageAndFollowsAChange) {
    SceneObject* label = m_World.CreateObject("Label");
    Text* text = label->AddComponent<Text>();
    text->SetTextKey("greeting");
    EXPECT_EQ(text->GetText(), "こんにちは");
    Language::Set("en");
    EXPECT_EQ(text->GetText(), "Hello");
    label->SetActive(false);
    Language::Set("ja");
    label->SetActive(true);
    EXPECT_EQ(text->GetText(), "こんにちは") << "a change while disabled shows once enabled";
    EXPECT_EQ(Language::Format("level", 3), "Lv 3");
}

TEST_F(LanguageFiles, AGapShowsTheKeyAndIsLoggedOncePerLanguage) {
    LogCapture log;
    EXPECT_FALSE(Language::Has("missing.key"));
    EXPECT_EQ(Language::Get("missing.key"), "missing.key");
    EXPECT_EQ(Language::Get("missing.key"), "missing.key");
    EXPECT_EQ(log.Count(LogLevel::Warning, "language 'ja' has no text for 'missing.key'"), 1u);
    Language::Set("en");
    EXPECT_EQ(Language::Get("missing.key"), "missing.key");
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u) << "English has its own gap";
}

TEST_F(LanguageFiles, BadFilesAndPatternsShowTheKeyOrTheUnfilledText) {
    LogCapture log;
    EXPECT_EQ(Language::Format("broken", 1), "Lv {} {}") << "too few values";
    Language::Set("xx");  // a text that is a number
    EXPECT_EQ(Language::Get("greeting"), "greeting");
    Language::Set("zz");  // no file at all
    EXPECT_EQ(Language::Get("greeting"), "greeting");
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 3u) << "the pattern and each unreadable language, once";
}

}  // namespace
}  // namespace engine::test
