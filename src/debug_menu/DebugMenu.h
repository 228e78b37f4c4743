#pragma once
// The debug menu's builder: creates elements from the templates of a DebugParam under the
// current parent (groups nest), and holds whether the menu is open. An open menu shows its
// background panel, which then catches every touch that misses an element, so the screens and
// buttons under it get none; while open it also keeps every value element in step with its
// getter, so values the game changes itself show at once.

#include "debug_menu/DebugButton.h"
#include "debug_menu/DebugFloatSlider.h"
#include "debug_menu/DebugIntSlider.h"
#include "debug_menu/DebugParam.h"
#include "debug_menu/DebugTextField.h"
#include "debug_menu/DebugToggle.h"
#include "debug_menu/IDebugValueUpdatable.h"
#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "foundation/SingletonComponent.h"

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace forcerun {

class DebugMenu : public SingletonComponent<DebugMenu> {
public:
    bool IsOpen() const { return m_IsOpen; }
    /// Flips open and closed: the background shows (alpha 1) and blocks input exactly while
    /// open. Returns the new state.
    bool ToggleOpen();

    engine::LayoutElement* AddSpace();
    DebugButton* AddButton(const std::string& title, DebugButton::Callback onClick = {});
    DebugToggle* AddToggle(const std::string& title, DebugToggle::Getter getter, DebugToggle::Setter setter);
    DebugIntSlider* AddIntSlider(const std::string& title, DebugIntSlider::Getter getter,
                                 DebugIntSlider::Setter setter, int min, int max);
    DebugFloatSlider* AddFloatSlider(const std::string& title, DebugFloatSlider::Getter getter,
                                     DebugFloatSlider::Setter setter, float min, float max);

    DebugTextField* AddTextField(const std::string& title, DebugTextField::Getter getter,
                                 DebugTextField::Setter setter);

    /// Where the next element goes; pages that rebuild part of the menu point it at their own
    /// group and back (nullptr: the top).
    void SetCurrParent(engine::SceneObject* parent);

    /// Each creates its group under the current parent and makes it the current parent.
    engine::HorizontalLayoutGroup* BeginHorizontalLayoutGroup();
    engine::VerticalLayoutGroup* BeginVerticalLayoutGroup();
    engine::GridLayoutGroup* BeginGridLayoutGroup();
    /// Back to the parent of the current group; at the top it stays, with a warning.
    void EndLayoutGroup();

    /// Instantiates the template of `type` under the current parent (keeping its local
    /// placement) and returns its T. nullptr with an error when the type is outside the list,
    /// names no template that loads, or the template has no T.
    template <class T>
    T* CreateUI(DebugParam::UIType type);

    engine::SceneObject* TopTransform() const { return m_TopTransform.Get(); }
    engine::SceneObject* CurrParent() const { return m_CurrParent.Get(); }
    engine::CanvasGroup* BgCanvasGroup() const { return m_BgCanvasGroup.Get(); }
    const std::shared_ptr<DebugParam>& GetDebugParam() const { return m_DebugParam; }
    void SetDebugParam(std::shared_ptr<DebugParam> param) { m_DebugParam = std::move(param); }

    /// Every value element's UpdateValue(false); runs each frame while the menu is open.
    void RefreshValues();

    void VisitFields(engine::FieldVisitor& v) override {
        SingletonComponent::VisitFields(v);
        v("m_DebugParam", m_DebugParam);
        v("m_BgCanvasGroup", m_BgCanvasGroup);
        v("m_TopTransform", m_TopTransform);
    }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    /// The instantiated element's root, or nullptr after logging why.
    engine::SceneObject* Instantiate(DebugParam::UIType type);
    void ApplyOpen();

    std::shared_ptr<DebugParam> m_DebugParam;
    engine::Ref<engine::CanvasGroup> m_BgCanvasGroup;
    engine::Ref<engine::SceneObject> m_TopTransform;
    bool m_IsOpen = false;
    engine::Ref<engine::SceneObject> m_CurrParent;
    std::vector<engine::Ref<IDebugValueUpdatable>> m_Updatables;
};

template <class T>
T* DebugMenu::CreateUI(DebugParam::UIType type) {
    engine::SceneObject* root = Instantiate(type);
    if (root == nullptr)
        return nullptr;
    T* component = root->GetComponent<T>();
    if (component == nullptr) {
        engine::Log::Error("DebugMenu: the template of UIType[{}] has no {} on its root",
                           engine::EnumToString(type), typeid(T).name());
        return nullptr;
    }
    // Pages that rebuild leave emptied references behind.
    std::erase_if(m_Updatables, [](const auto& ref) { return ref.Get() == nullptr; });
    for (IDebugValueUpdatable* updatable : root->GetComponents<IDebugValueUpdatable>())
        m_Updatables.emplace_back(updatable);
    return component;
}

}  // namespace forcerun
