#include "debug_menu/DebugMenu.h"

#include "engine/core/Template.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugMenu, "DebugMenu")

namespace forcerun {

void DebugMenu::OnCreate() {
    SingletonComponent::OnCreate();
    m_CurrParent = m_TopTransform;
    // The scene data may leave the panel showing; closed is the start state.
    ApplyOpen();
}

void DebugMenu::OnUpdate() {
    if (m_IsOpen)
        RefreshValues();
}

void DebugMenu::RefreshValues() {
    // References that no longer resolve are skipped but stay in the list. Passing false means a
    // slider already equal to its getter's value does not run its setter again.
    for (const auto& ref : m_Updatables)
        if (IDebugValueUpdatable* updatable = ref.Get())
            updatable->UpdateValue(false);
}

bool DebugMenu::ToggleOpen() {
    m_IsOpen = !m_IsOpen;
    ApplyOpen();
    return m_IsOpen;
}

void DebugMenu::ApplyOpen() {
    if (engine::CanvasGroup* bg = m_BgCanvasGroup.Get()) {
        bg->SetAlpha(m_IsOpen ? 1.0f : 0.0f);
        bg->SetBlocksRaycasts(m_IsOpen);
    }
}

engine::SceneObject* DebugMenu::Instantiate(DebugParam::UIType type) {
    const auto index = static_cast<std::int64_t>(type);
    // Without a DebugParam the count is 0, so every type is refused below and m_DebugParam is not
    // dereferenced.
    const std::size_t count = m_DebugParam ? m_DebugParam->UIDatas().size() : 0;
    if (index < 0 || static_cast<std::size_t>(index) >= count) {
        engine::Log::Error("無効な番号です。UIType[{}]", engine::EnumToString(type));
        return nullptr;
    }
    const DebugParam::UIData& data = m_DebugParam->UIDatas()[static_cast<std::size_t>(index)];
    std::string why;
    const std::shared_ptr<engine::Template>& source = data.m_Template.Get(&why);
    if (!source) {
        engine::Log::Error("DebugMenu: no template for UIType[{}]{}{}", engine::EnumToString(type),
                           why.empty() ? "" : ": ", why);
        return nullptr;
    }
    // When the current group no longer resolves, new elements go under the top instead of failing.
    engine::SceneObject* parent = m_CurrParent.Get();
    if (parent == nullptr)
        parent = m_TopTransform.Get();
    if (parent == nullptr) {
        engine::Log::Error("DebugMenu '{}' has no m_TopTransform: set it in its scene data", GetSceneObject().Path());
        return nullptr;
    }
    return engine::Instantiate(*source, parent);
}

engine::LayoutElement* DebugMenu::AddSpace() {
    return CreateUI<engine::LayoutElement>(DebugParam::UIType::Space);
}

DebugButton* DebugMenu::AddButton(const std::string& title, DebugButton::Callback onClick) {
    DebugButton* button = CreateUI<DebugButton>(DebugParam::UIType::Button);
    if (button != nullptr)
        button->Init(title, std::move(onClick));
    return button;
}

DebugToggle* DebugMenu::AddToggle(const std::string& title, DebugToggle::Getter getter, DebugToggle::Setter setter) {
    DebugToggle* toggle = CreateUI<DebugToggle>(DebugParam::UIType::Toggle);
    if (toggle != nullptr)
        toggle->Init(title, std::move(getter), std::move(setter));
    return toggle;
}

DebugIntSlider* DebugMenu::AddIntSlider(const std::string& title, DebugIntSlider::Getter getter,
                                        DebugIntSlider::Setter setter, int min, int max) {
    DebugIntSlider* slider = CreateUI<DebugIntSlider>(DebugParam::UIType::IntSlider);
    if (slider != nullptr)
        slider->Init(title, std::move(getter), std::move(setter), min, max);
    return slider;
}

DebugFloatSlider* DebugMenu::AddFloatSlider(const std::string& title, DebugFloatSlider::Getter getter,
                                            DebugFloatSlider::Setter setter, float min, float max) {
    // The slider is already in m_Updatables here, but has no getter until Init binds one. Init
    // ends in a forced update, so the setter can run while the menu is being built, with the value
    // clamped to [min, max].
    DebugFloatSlider* slider = CreateUI<DebugFloatSlider>(DebugParam::UIType::FloatSlider);
    if (slider != nullptr)
        slider->Init(title, std::move(getter), std::move(setter), min, max);
    return slider;
}

DebugTextField* DebugMenu::AddTextField(const std::string& title, DebugTextField::Getter getter,
                                        DebugTextField::Setter setter) {
    DebugTextField* field = CreateUI<DebugTextField>(DebugParam::UIType::TextField);
    if (field != nullptr)
        field->Init(title, std::move(getter), std::move(setter));
    return field;
}

void DebugMenu::SetCurrParent(engine::SceneObject* parent) {
    m_CurrParent = parent != nullptr ? parent : m_TopTransform.Get();
}

namespace {

template <class Group>
Group* Begin(DebugMenu& menu, DebugParam::UIType type, engine::Ref<engine::SceneObject>& currParent) {
    // CreateUI reads the current parent before it is replaced below, which is what nests the new
    // group inside the previous one.
    Group* group = menu.CreateUI<Group>(type);
    // A group that could not be made leaves the parent where it was: its elements land one
    // level up rather than nowhere.
    if (group != nullptr)
        currParent = &group->GetSceneObject();
    return group;
}

}  // namespace

engine::HorizontalLayoutGroup* DebugMenu::BeginHorizontalLayoutGroup() {
    return Begin<engine::HorizontalLayoutGroup>(*this, DebugParam::UIType::HorizontalLayoutGroup, m_CurrParent);
}

engine::VerticalLayoutGroup* DebugMenu::BeginVerticalLayoutGroup() {
    return Begin<engine::VerticalLayoutGroup>(*this, DebugParam::UIType::VerticalLayoutGroup, m_CurrParent);
}

engine::GridLayoutGroup* DebugMenu::BeginGridLayoutGroup() {
    return Begin<engine::GridLayoutGroup>(*this, DebugParam::UIType::GridLayoutGroup, m_CurrParent);
}

void DebugMenu::EndLayoutGroup() {
    engine::SceneObject* current = m_CurrParent.Get();
    // With top > A > B, two calls go from B to A to top, and a third only warns. Call this only
    // for a Begin that returned a group: after a failed one the cursor has not moved down, so
    // ending it would leave the enclosing group.
    if (current == nullptr || current == m_TopTransform.Get() || current->Parent() == nullptr) {
        engine::Log::Warning("これ以上階層を上がれません.");
        return;
    }
    m_CurrParent = current->Parent();
}

}  // namespace forcerun
