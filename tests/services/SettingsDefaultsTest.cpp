// What the settings are before the player chose any: the language comes from the system's
// preferred languages (as SDL reads them from the environment on Linux), the first the game has,
// else Japanese; and a settings file's text is read whole or not at all.

#include "services/SettingsData.h"
#include "services/SettingsManager.h"

#include <gtest/gtest.h>

#include "engine/core/Files.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace forcerun {
namespace {

/// Sets LANGUAGE and LANG for a scope, and puts back what was there.
class LocaleEnvironment {
public:
    LocaleEnvironment(const char* language, const char* lang) {
        for (const char* name : {"LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"}) {
            const char* value = std::getenv(name);
            m_Saved.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
            ::unsetenv(name);
        }
        if (language != nullptr)
            ::setenv("LANGUAGE", language, 1);
        if (lang != nullptr)
            ::setenv("LANG", lang, 1);
    }
    ~LocaleEnvironment() {
        for (const auto& [name, value] : m_Saved) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
    }

private:
    std::vector<std::pair<const char*, std::optional<std::string>>> m_Saved;
};

TEST(SettingsDefaultsTest, TheLanguageIsTheSystemsFirstThatTheGameHasElseJapanese) {
    struct Case {
        const char* language;  // LANGUAGE
        const char* lang;      // LANG
        const char* expected;
    };
    const std::vector<Case> cases = {
        {nullptr, "en_US.UTF-8", "en"},
        {nullptr, "ja_JP.UTF-8", "ja"},
        {"fr:en", "fr_FR.UTF-8", "en"},  // French first, which the game lacks
        {nullptr, "de_DE.UTF-8", "ja"},
        {nullptr, "C.UTF-8", "ja"},      // a bare machine says nothing
        {nullptr, nullptr, "ja"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language ? c.language : "-") + " / " + (c.lang ? c.lang : "-"));
        LocaleEnvironment environment(c.language, c.lang);
        EXPECT_EQ(SettingsManager::DefaultLanguage(), c.expected);
    }
}

TEST(SettingsDefaultsTest, AFileIsReadWholeOrGivesTheDefaults) {
    SettingsData read;
    std::string why;
    ASSERT_TRUE(SettingsData::FromJson(R"({"m_IsMusicOn": false, "m_Language": "en", "m_Later": 3})", &read, &why))
        << why;
    EXPECT_FALSE(read.m_IsMusicOn);
    EXPECT_TRUE(read.m_IsSoundEffectOn) << "a key left out keeps its default";
    EXPECT_EQ(read.m_Language, "en");

    EXPECT_FALSE(SettingsData::FromJson(R"({"m_IsMusicOn": false, "m_IsVibrationOn": 1})", &read, &why));
    EXPECT_EQ(read, SettingsData()) << "nothing of a damaged file is kept";
    EXPECT_NE(why.find("m_IsVibrationOn"), std::string::npos) << why;

    // What is written reads back the same.
    SettingsData chosen;
    chosen.m_IsSoundEffectOn = false;
    chosen.m_Language = "ja";
    ASSERT_TRUE(SettingsData::FromJson(chosen.ToJson(), &read, &why)) << why;
    EXPECT_EQ(read, chosen);
}

}  // namespace
}  // namespace forcerun

namespace forcerun {
namespace {

// A start that failed before any settings manager was made reads the chosen language itself.
TEST(SettingsDefaultsTest, TheStoredLanguageIsTheFilesChoiceElseTheDefault) {
    namespace fs = std::filesystem;
    const LocaleEnvironment bare(nullptr, nullptr);
    const fs::path before = engine::Files::PersistentDataPath();
    const fs::path dir = fs::temp_directory_path() / ("forcerun-stored-language-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::Files::SetPersistentDataPath(dir);
    struct Case {
        const char* file;  // nullptr: none
        const char* expected;
    };
    for (const Case& c : std::vector<Case>{{R"({"m_Language": "en"})", "en"},
                                           {R"({"m_Language": ""})", "ja"},
                                           {R"({"m_Language": "en")", "ja"},  // damaged: the defaults
                                           {nullptr, "ja"}}) {
        SCOPED_TRACE(c.file ? c.file : "no file");
        fs::remove(dir / "settings.json");
        if (c.file != nullptr)
            std::ofstream(dir / "settings.json") << c.file;
        EXPECT_EQ(SettingsManager::StoredLanguage(), c.expected);
    }
    engine::Files::SetPersistentDataPath(before);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace forcerun
