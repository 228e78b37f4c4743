// The menu open over the main game scene, drawn offscreen on a phone held upright (540 × 960).
// FORCERUN_DEBUG_MENU_PICTURES=<folder> also writes it there as debug-menu.png (docs/ holds the
// README's copy).

#include "DebugMenuTestSupport.h"

#include "debug_menu/DebugObjectBrowser.h"
#include "debug_menu/DebugReloadBanner.h"
#include "debug_menu/LiveReloadSetup.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "game/player/Player.h"

#include "engine/platform/FrameHosts.h"
#include "engine/render/RenderTarget.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace forcerun {
namespace {

class DebugMenuPictureTest : public test::DebugMenuWorld {
protected:
    void SetUp() override {
        m_Width = 540;
        m_Height = 960;
        m_InitialScene = "MainGame";
        std::string error;
        m_Offscreen = engine::OffscreenHost::Create(m_Width, m_Height, {}, 1, &error);
        ASSERT_TRUE(m_Offscreen) << error;
        m_Offscreen->SetRenderEveryFrame(true);
        m_Host = m_Offscreen.get();
        DebugMenuWorld::SetUp();
    }
    void TearDown() override {
        DebugMenuWorld::TearDown();
        m_Offscreen.reset();
    }

    /// Mean brightness (0..255) of the pixels in rows [y0, y1) (from the bottom) and columns [x0, x1).
    double Brightness(int y0, int y1, int x0, int x1) const {
        double sum = 0.0;
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; x += 3) {
                const engine::Rgba32 p = m_Offscreen->PixelAt(x, y);
                sum += (p.r + p.g + p.b) / 3.0;
                ++count;
            }
        return sum / count;
    }

    std::unique_ptr<engine::OffscreenHost> m_Offscreen;
};

TEST_F(DebugMenuPictureTest, TheOpenMenuDimsThePlayAndShowsItsEntries) {
    DebugOption& option = GameMenu();
    // Started straight in the main game: its tables load, then the screen fades in on the ready
    // screen over the stage.
    Frame(20);
    // The left margin beside the entries' cards, all the way down: closed, the course shows
    // there (light); open, the panel covers it.
    const auto margin = [this] { return Brightness(0, m_Height, 0, 9); };
    const double closedMargin = margin();
    const engine::Rgba32 buttonClosed =
        m_Offscreen->PixelAt(static_cast<int>(CenterOnScreen(option.MenuButton()->GetSceneObject()).x) - 60,
                             static_cast<int>(CenterOnScreen(option.MenuButton()->GetSceneObject()).y));

    option.OnClickDebugMenuButton();
    Frame(3);
    const double openMargin = margin();
    EXPECT_GT(closedMargin, 120.0);
    EXPECT_LT(openMargin, closedMargin * 0.5);  // the panel covers the play
    // The corner button looks the same open or closed; the entries' cards are light on the panel.
    const engine::Vec2 button = CenterOnScreen(option.MenuButton()->GetSceneObject());
    EXPECT_EQ(m_Offscreen->PixelAt(static_cast<int>(button.x) - 60, static_cast<int>(button.y)), buttonClosed);
    DebugFloatSlider* speed = FindByLabel<DebugFloatSlider>(*option.Content(), "Move speed");
    ASSERT_NE(speed, nullptr);
    const engine::Rect card = ScreenRect(speed->GetSceneObject());
    ASSERT_GT(card.y, 0.0f);
    const engine::Rgba32 cardPixel = m_Offscreen->PixelAt(static_cast<int>(card.x + 6), static_cast<int>(card.y + card.height * 0.5f));
    EXPECT_GT(cardPixel.r + cardPixel.g + cardPixel.b, 600) << int(cardPixel.r) << "," << int(cardPixel.g);

    if (const char* pictures = std::getenv("FORCERUN_DEBUG_MENU_PICTURES")) {
        std::string error;
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(pictures) / "debug-menu.png", m_Width, m_Height,
                                     m_Offscreen->LastFrame(), &error))
            << error;
    }
}

TEST_F(DebugMenuPictureTest, TheObjectBrowserShowsThePickedObjectsFieldsAtTheTopAndABannerNamesABadSave) {
    DebugOption& option = GameMenu();
    engine::LiveReload& reload = InstallLiveReloadNow(*m_App);
    Frame(20);
    option.OnClickDebugMenuButton();
    auto* browser = m_MenuRoot->GetComponent<DebugObjectBrowser>();
    ASSERT_NE(browser, nullptr);
    browser->SetOpen(true);
    ASSERT_NE(Player::Instance(), nullptr);
    browser->Select(&Player::Instance()->GetSceneObject());

    // A slip in a parameter file, mended again once the picture is taken (the copy of the assets
    // is the whole program's).
    const auto file = m_App->GetWorld().Resources().Resolve("params/TouchParam");
    ASSERT_TRUE(file);
    const std::string original = *engine::Files::ReadAllText(*file);
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(*file, "{\n  \"m_FlickMaxTime\": 0.3,,\n}\n"));
    Frame(10);
    ASSERT_TRUE(engine::Files::WriteAllTextAtomic(*file, original));
    EXPECT_EQ(reload.Errors().size(), 1u);
    EXPECT_TRUE(m_MenuRoot->GetComponentInChildren<DebugReloadBanner>()->IsShown());

    // The picked object's path sits in the top half of the screen: the page scrolled to it.
    DebugButton* header = FindByLabel<DebugButton>(*browser->Page(), Player::Instance()->GetSceneObject().Path());
    ASSERT_NE(header, nullptr);
    EXPECT_GT(CenterOnScreen(header->GetSceneObject()).y, m_Height * 0.5f);

    if (const char* pictures = std::getenv("FORCERUN_DEBUG_MENU_PICTURES")) {
        std::string error;
        EXPECT_TRUE(engine::WritePng(std::filesystem::path(pictures) / "object-browser.png", m_Width, m_Height,
                                     m_Offscreen->LastFrame(), &error))
            << error;
    }
    Frame(10);  // the mended file reads again
    EXPECT_FALSE(m_MenuRoot->GetComponentInChildren<DebugReloadBanner>()->IsShown());
}

}  // namespace
}  // namespace forcerun
