// The object browser page as a designer uses it: the scene's tree with each object's state, an
// object's components and fields edited live, and a parameter asset saved back to its file.

#include "DebugMenuTestSupport.h"

#include "debug_menu/DebugObjectBrowser.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/player/PlayerParam.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace forcerun {
namespace {

class DebugObjectBrowserTest : public test::DebugMenuWorld {
protected:
    DebugObjectBrowser& OpenBrowser() {
        GameMenu();
        auto* browser = m_MenuRoot->GetComponent<DebugObjectBrowser>();
        EXPECT_NE(browser, nullptr);
        browser->SetOpen(true);
        return *browser;
    }

    /// Root (with a caption), its children Hidden (inactive) and Shown.
    engine::SceneObject* MakeKnownScene() {
        engine::SceneObject* root = engine::SceneObject::Create("Root");
        root->AddComponent<engine::RectTransform>();
        m_Caption = root->AddComponent<engine::Text>();
        m_Caption->SetAlignment(engine::TextAnchor::MiddleCenter);
        engine::SceneObject::Create("Hidden", root)->SetActive(false);
        engine::SceneObject::Create("Shown", root);
        return root;
    }

    engine::Text* m_Caption = nullptr;
};

TEST_F(DebugObjectBrowserTest, ListsTheSceneTreeWithEachObjectsActiveStateAndOpensBranches) {
    engine::SceneObject* root = MakeKnownScene();
    DebugObjectBrowser& browser = OpenBrowser();
    const auto& rows = browser.TreeRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "+ Root [on]"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "    Shown [on]"), rows.end()) << "closed branches hide children";

    browser.Select(root);
    const auto first = std::find(rows.begin(), rows.end(), "- Root [on] <");
    ASSERT_NE(first, rows.end());
    ASSERT_GE(rows.end() - first, 3);
    EXPECT_EQ(first[1], "    Hidden [off]");
    EXPECT_EQ(first[2], "    Shown [on]");

    browser.Select(root);  // picked again: the branch closes
    EXPECT_NE(std::find(rows.begin(), rows.end(), "+ Root [on] <"), rows.end());
}

TEST_F(DebugObjectBrowserTest, EditingAFloatFieldChangesTheComponentAndAnEnumListsItsNames) {
    engine::SceneObject* root = MakeKnownScene();
    DebugObjectBrowser& browser = OpenBrowser();
    browser.Select(root);
    engine::SceneObject& page = *browser.Page();

    DebugFloatSlider* size = FindByLabel<DebugFloatSlider>(page, "m_FontSize");
    ASSERT_NE(size, nullptr);
    size->OnEndEdit("40");
    EXPECT_EQ(m_Caption->FontSize(), 40.0f);

    ASSERT_NE(FindByLabel<DebugButton>(page, "m_Alignment: MiddleCenter"), nullptr);
    for (const auto& entry : engine::EnumNames<engine::TextAnchor>::Entries) {
        const std::string name(entry.name);
        EXPECT_NE(FindByLabel<DebugButton>(page, name == "MiddleCenter" ? "* " + name : name), nullptr) << name;
    }
    DebugButton* upperLeft = FindByLabel<DebugButton>(page, "UpperLeft");
    ASSERT_NE(upperLeft, nullptr);
    upperLeft->OnClick();
    EXPECT_EQ(m_Caption->Alignment(), engine::TextAnchor::UpperLeft);

    // The active toggle is the object's own state.
    DebugToggle* active = FindByLabel<DebugToggle>(page, "active");
    ASSERT_NE(active, nullptr);
    active->OnValueChanged(false);
    EXPECT_FALSE(root->ActiveSelf());
}

TEST_F(DebugObjectBrowserTest, AParameterAssetPageSavesTunedValuesToItsFile) {
    DebugObjectBrowser& browser = OpenBrowser();
    auto param = std::dynamic_pointer_cast<PlayerParam>(
        engine::World::Current()->Assets().Find("params/PlayerParam"));
    ASSERT_NE(param, nullptr);
    const auto file = m_App->GetWorld().Resources().Resolve("params/PlayerParam");
    ASSERT_TRUE(file);
    const std::string original = *engine::Files::ReadAllText(*file);

    browser.SelectAsset(param);
    DebugFloatSlider* speed = FindByLabel<DebugFloatSlider>(*browser.Page(), "m_MoveSpeed");
    DebugButton* save = FindByLabel<DebugButton>(*browser.Page(), "Save to file");
    ASSERT_TRUE(speed && save);
    speed->OnEndEdit("12.5");
    EXPECT_EQ(param->MoveSpeed(), 12.5f);
    save->OnClick();
    const std::string saved = *engine::Files::ReadAllText(*file);
    engine::Files::WriteAllTextAtomic(*file, original);  // the copy of the assets is the program's

    EXPECT_EQ(browser.SaveStatus(), "saved params/PlayerParam.json");
    EXPECT_NE(saved.find("\"m_MoveSpeed\": 12.5,"), std::string::npos) << saved;
}

}  // namespace
}  // namespace forcerun
