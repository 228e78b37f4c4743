// A start that fails draws its own error screen offscreen: the title in the current language, the
// failure's line, the close button; and without the font nothing of ours is drawn, so the window
// host falls back to plain text.

#include "engine/core/Application.h"
#include "engine/core/Screen.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/FrameHosts.h"
#include "engine/ui/StartFailureScreen.h"
#include "engine/ui/text/Language.h"
#include "engine/ui/text/Text.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace engine::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWide = 360;
constexpr int kTall = 640;

// An assets folder with the shipped language files and, unless told otherwise, the shipped font;
// its scene list does not read (the start fails before any scene), or lists one empty scene.
class BrokenAssets {
public:
    explicit BrokenAssets(bool withFont, bool broken = true) {
        const fs::path shipped = Application::DefaultAssetsRoot();
        fs::remove_all(m_Dir);
        fs::create_directories(m_Dir / "scenes");
        fs::copy(shipped / "lang", m_Dir / "lang", fs::copy_options::recursive);
        if (withFont)
            fs::copy(shipped / "fonts", m_Dir / "fonts", fs::copy_options::recursive);
        std::ofstream(m_Dir / "scenes" / "scenes.json") << (broken ? R"({ "scenes": [ )" : R"({ "scenes": ["Empty"] })");
        std::ofstream(m_Dir / "scenes" / "Empty.json") << R"({ "objects": [] })";
    }
    ~BrokenAssets() {
        std::error_code ignored;
        fs::remove_all(m_Dir, ignored);
    }
    const fs::path& Dir() const { return m_Dir; }

private:
    fs::path m_Dir = fs::temp_directory_path() / ("forcerun-start-failure-" + std::to_string(::getpid()));
};

bool IsBackdrop(Rgba32 p) {
    return std::abs(p.r - 16) <= 3 && std::abs(p.g - 16) <= 3 && std::abs(p.b - 24) <= 3;
}

class StartFailureScreenTest : public ::testing::Test {
protected:
    void Open(const fs::path& assets) {
        Screen::SetSize(kWide, kTall);
        std::string error;
        m_Host = OffscreenHost::Create(kWide, kTall, {}, 1, &error);
        ASSERT_TRUE(m_Host) << error;
        AppSettings settings;
        settings.assetsRoot = assets;
        settings.width = kWide;
        settings.height = kTall;
        m_App = std::make_unique<Application>(settings);
        m_App->SetFrameHost(m_Host.get());
    }
    void TearDown() override {
        m_App.reset();
        m_Host.reset();
        Language::Set(Language::kDefault);
        Screen::SetSize(540, 960);
    }
    // Pixels of a rect (pixels from the bottom-left) that are not the backdrop.
    int MarkedPixels(int x0, int y0, int x1, int y1) const {
        int marked = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                marked += IsBackdrop(m_Host->PixelAt(x, y)) ? 0 : 1;
        return marked;
    }

    std::unique_ptr<OffscreenHost> m_Host;
    std::unique_ptr<Application> m_App;
};

TEST_F(StartFailureScreenTest, AFailedStartDrawsTheTitleTheLineAndTheButtonInTheChosenLanguage) {
    BrokenAssets assets(true);
    Language::Set("en");
    Open(assets.Dir());
    ASSERT_FALSE(m_App->Start());
    ASSERT_NE(m_App->StartFailure().find("scenes.json"), std::string::npos) << m_App->StartFailure();

    EXPECT_TRUE(m_App->ShowStartFailure()) << "one frame of the screen is drawn";
    EXPECT_FALSE(m_App->ShowStartFailure()) << "nobody looks at an offscreen target: drawn once";
    EXPECT_EQ(m_App->ExitStatus(), 1);

    SceneObject* root = World::Current()->ActiveScene().FindRoot("StartFailureScreen");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindByPath("Title")->GetComponent<Text>()->GetText(), "The game could not start");
    EXPECT_EQ(root->FindByPath("Line")->GetComponent<Text>()->GetText(), m_App->StartFailure());
    EXPECT_EQ(root->FindByPath("Close/Label")->GetComponent<Text>()->GetText(), "Close");

    // Reference layout 720 × 1280 on 360 × 640 pixels: half a unit a pixel, centred.
    EXPECT_TRUE(IsBackdrop(m_Host->PixelAt(4, 4))) << "the whole screen is ours";
    EXPECT_TRUE(IsBackdrop(m_Host->PixelAt(kWide - 4, kTall - 4)));
    // The title's glyphs (from 220 units above the centre up), the line's (from 200 units above it
    // down) and the button (300 units below it, orange behind its label).
    EXPECT_GT(MarkedPixels(60, 432, 300, 460), 150) << "the title is drawn";
    EXPECT_GT(MarkedPixels(40, 380, 320, 418), 150) << "the line is drawn";
    const Rgba32 button = m_Host->PixelAt(kWide / 2 - 70, kTall / 2 - 150);
    EXPECT_GT(button.r, 200);
    EXPECT_LT(button.b, 120);
    EXPECT_LT(MarkedPixels(40, 200, 320, 235), 20) << "between the line and the button the backdrop shows";
}

TEST_F(StartFailureScreenTest, TheTitleFollowsTheLanguage) {
    BrokenAssets assets(true);
    Language::Set("ja");
    Open(assets.Dir());
    ASSERT_FALSE(m_App->Start());
    EXPECT_TRUE(m_App->ShowStartFailure());
    SceneObject* root = World::Current()->ActiveScene().FindRoot("StartFailureScreen");
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->FindByPath("Title")->GetComponent<Text>()->GetText(), Language::Get(StartFailureScreen::kTitleKey));
    EXPECT_EQ(root->FindByPath("Close/Label")->GetComponent<Text>()->GetText(), "閉じる");
}

TEST_F(StartFailureScreenTest, WithoutTheFontNothingOfOursIsDrawnAndThePlainTextFallbackIsTaken) {
    BrokenAssets assets(false);
    Open(assets.Dir());
    ASSERT_FALSE(m_App->Start());
    std::string missing;
    EXPECT_EQ(StartFailureScreen::Open(m_App->StartFailure(), &missing), nullptr);
    EXPECT_NE(missing.find("font"), std::string::npos) << missing;
    EXPECT_FALSE(m_App->ShowStartFailure()) << "no screen of ours: the host shows plain text or nothing";
    EXPECT_EQ(World::Current()->ActiveScene().FindRoot("StartFailureScreen"), nullptr);
    EXPECT_EQ(m_App->ExitStatus(), 1);
}

TEST_F(StartFailureScreenTest, OnlyATapOnTheCloseButtonClosesIt) {
    // The screen over a running world, so that frames carry the taps to it.
    BrokenAssets assets(true, false);
    Open(assets.Dir());
    ASSERT_TRUE(m_App->Start());
    auto screen = StartFailureScreen::Open("a line", nullptr);
    ASSERT_NE(screen, nullptr);
    m_App->Step(2);
    const auto tap = [this](Vec2 at) {
        Input::InjectFingerDown(0, at);
        m_App->Step();
        Input::InjectFingerUp(0, at);
        m_App->Step();
    };
    tap(Vec2(kWide / 2, kTall / 2 + 150));  // on the title
    EXPECT_FALSE(screen->IsClosed());
    tap(Vec2(kWide / 2, kTall / 2 - 150));  // on the button, 300 units below the centre
    EXPECT_TRUE(screen->IsClosed());
    m_App = nullptr;  // the world goes, and the screen's objects with it
    EXPECT_EQ(screen->Root(), nullptr);
}

}  // namespace
}  // namespace engine::test
