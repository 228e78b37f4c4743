#pragma once
// The object browser page of the debug menu: the loaded scenes' object tree with each object's active
// state, and the parameter assets in use. Picking an object lists its components and their
// designer fields; picking an asset lists its fields and offers "Save to file". Every field is
// edited live through the same reflection that loads the files: ints and floats as sliders with
// an entry field, bools as toggles, enumerations as a list of their names, colours and vectors
// one slider a channel, strings in an entry field; references and lists are shown, not edited.
// Made of the menu's own elements, so it scrolls with the menu and works by touch.

#include "engine/core/Component.h"
#include "engine/core/ParamAsset.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace forcerun {

class DebugButton;
class DebugMenu;

class DebugObjectBrowser : public engine::Component {
public:
    /// Adds the "Object browser" button and the page (hidden) under the menu's current parent.
    void Build(DebugMenu& menu);

    bool IsOpen() const;
    void SetOpen(bool open);

    /// Shows the object's components and fields (nullptr: none), and opens its branch.
    void Select(engine::SceneObject* object);
    /// Shows the asset's fields and its "Save to file" button.
    void SelectAsset(std::shared_ptr<engine::ParamAsset> asset);
    /// Opens or closes an object's branch of the tree.
    void ToggleExpanded(engine::SceneObject& object);
    /// The page made again from the scenes as they are now.
    void Rebuild();

    /// The tree as shown, one row an object: indent, name and "[on]" or "[off]".
    const std::vector<std::string>& TreeRows() const { return m_TreeRows; }
    engine::SceneObject* Page() const { return m_Page.Get(); }
    engine::SceneObject* Selected() const { return m_Selected.Get(); }
    /// What the last "Save to file" said ("saved params/X.json", or why not).
    const std::string& SaveStatus() const { return m_SaveStatus; }
    /// Runs "Save to file" for the selected asset.
    void SaveSelectedAsset();

protected:
    void OnUpdate() override;

private:
    /// Scrolls the menu so the page's top row is at the top of the view: after a pick the
    /// details are where the finger is, not a long tree away.
    void ScrollPageIntoView();

    /// Where a field lives now: nullptr once its owner is gone.
    using Locate = std::function<void*()>;

    void BuildTree(DebugMenu& menu);
    void AddTreeRow(DebugMenu& menu, engine::SceneObject& object, int depth);
    void BuildObjectDetails(DebugMenu& menu, engine::SceneObject& object);
    void BuildAssetDetails(DebugMenu& menu, const std::shared_ptr<engine::ParamAsset>& asset);
    void AddField(DebugMenu& menu, const std::string& title, const engine::FieldType& type, Locate locate);
    DebugButton* AddLabel(DebugMenu& menu, const std::string& text, std::function<void()> onClick = {});
    bool IsExpanded(const engine::SceneObject& object) const;

    engine::Ref<engine::SceneObject> m_Page;
    engine::Ref<engine::SceneObject> m_Body;
    engine::Ref<engine::SceneObject> m_Selected;
    std::shared_ptr<engine::ParamAsset> m_SelectedAsset;
    std::vector<engine::Ref<engine::SceneObject>> m_Expanded;
    std::vector<std::string> m_TreeRows;
    std::string m_SaveStatus;
    // Layout resolves after a frame's updates, so new rows have their places one frame after
    // they were made: the scroll waits that long.
    int m_ScrollInFrames = 0;
};

}  // namespace forcerun
