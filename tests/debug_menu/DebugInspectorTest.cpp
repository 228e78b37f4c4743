// The inspector page as a designer uses it: the scene's tree with each object's state, an
// object's components and fields edited live, and a parameter asset saved back to its file.

#include "DebugMenuTestSupport.h"

#include "debug_menu/DebugInspector.h"
#include "engine/core/Files.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/Text.h"
#include "game/player/PlayerParam.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace forcerun {
namespace {

class DebugInspectorTest : public test::DebugMenuWorld {
protected:
    DebugInspector& OpenInspector() {
        GameMenu();
        auto* inspector = m_MenuRoot->GetComponent<DebugInspector>();
        EXPECT_NE(inspector, nullptr);
        inspector->SetOpen(true);
        return *inspector;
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

TEST_F(DebugInspectorTest, ListsTheSceneTreeWithEachObjectsActiveStateAndOpensBranches) {
    engine::SceneObject* root = MakeKnownScene();
    DebugInspector& inspector = OpenInspector();
    const auto& rows = inspector.TreeRows();
    EXPECT_NE(std::find(rows.begin(), rows.end(), "+ Root [on]"), rows.end());
    EXPECT_EQ(std::find(rows.begin(), rows.end(), "    Shown [on]"), rows.end()) << "closed branches hide children";

    inspector.Select(root);
    const auto first = std::find(rows.begin(), rows.end(), "- Root [on] <");
    ASSERT_NE(first, rows.end());
    ASSERT_GE(rows.end() - first, 3);
    EXPECT_EQ(first[1], "    Hidden [off]");
    EXPECT_EQ(first[2], "    Shown [on]");

    inspector.Select(root);  // picked again: the branch closes
    EXPECT_NE(std::find(rows.begin(), rows.end(), "+ Root [on] <"), rows.end());
}

TEST_F(DebugInspectorTest, EditingAFloatFieldChangesTheComponentAndAnEnumListsItsNames) {
    engine::SceneObject* root = MakeKnownScene();
    DebugInspector& inspector = OpenInspector();
    inspector.Select(root);
    engine::SceneObject& page = *inspector.Page();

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

TEST_F(DebugInspectorTest, AParameterAssetPageSavesTunedValuesToItsFile) {
    DebugInspector& inspector = OpenInspector();
    auto param = std::dynamic_pointer_cast<PlayerParam>(
        engine::World::Current()->Assets().Find("params/PlayerParam"));
    ASSERT_NE(param, nullptr);
    const auto file = m_App->GetWorld().Resources().Resolve("params/PlayerParam");
    ASSERT_TRUE(file);
    const std::string original = *engine::Files::ReadAllText(*file);

    inspector.SelectAsset(param);
    DebugFloatSlider* speed = FindByLabel<DebugFloatSlider>(*inspector.Page(), "m_MoveSpeed");
    DebugButton* save = FindByLabel<DebugButton>(*inspector.Page(), "Save to file");
    ASSERT_TRUE(speed && save);
    speed->OnEndEdit("12.5");
    EXPECT_EQ(param->MoveSpeed(), 12.5f);
    save->OnClick();
    const std::string saved = *engine::Files::ReadAllText(*file);
    engine::Files::WriteAllTextAtomic(*file, original);  // the copy of the assets is the program's

    EXPECT_EQ(inspector.SaveStatus(), "saved params/PlayerParam.json");
    EXPECT_NE(saved.find("\"m_MoveSpeed\": 12.5,"), std::string::npos) << saved;
}

}  // namespace
}  // namespace forcerun
