#include "debug_menu/DebugObjectBrowser.h"

#include "debug_menu/DebugMenu.h"
#include "engine/core/Log.h"
#include "engine/core/ParamAssetFile.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/platform/FileDownload.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

ENGINE_REGISTER_COMPONENT_AS(forcerun::DebugObjectBrowser, "DebugObjectBrowser")

namespace forcerun {

namespace {

// A phone-width row in the menu's 720-unit reference width; a tree row shorter than a button.
constexpr engine::Vec2 kRowSize{660.0f, 56.0f};
// More rows than anyone scrolls through; the rest is summed up in one row.
constexpr std::size_t kMaxTreeRows = 400;
// A shown value (a list, a record) is cut to a line.
constexpr std::size_t kMaxShownChars = 72;

/// The slider range of a number with no declared range: from 0 (or the mirror of a negative
/// value) to four times its size, at least `floor`, so that the value sits inside with room to
/// tune either way. Re-picking the object widens it around a new value.
std::pair<float, float> RangeAround(float value, float floor) {
    const float reach = std::max(floor, std::fabs(value) * 4.0f);
    return {value < 0.0f ? -reach : 0.0f, reach};
}

std::string Shortened(std::string text) {
    if (text.size() > kMaxShownChars) {
        text.resize(kMaxShownChars);
        text += "...";
    }
    return text;
}

}  // namespace

void DebugObjectBrowser::Build(DebugMenu& menu) {
    menu.AddButton("Object browser", [this] { SetOpen(!IsOpen()); });
    if (engine::VerticalLayoutGroup* page = menu.BeginVerticalLayoutGroup()) {
        menu.EndLayoutGroup();
        m_Page = &page->GetSceneObject();
        m_Page->SetActive(false);
    }
}

bool DebugObjectBrowser::IsOpen() const {
    const engine::SceneObject* page = m_Page.Get();
    return page != nullptr && page->ActiveSelf();
}

void DebugObjectBrowser::SetOpen(bool open) {
    engine::SceneObject* page = m_Page.Get();
    if (page == nullptr)
        return;
    page->SetActive(open);
    if (open) {
        Rebuild();
        m_ScrollInFrames = 2;
    }
}

void DebugObjectBrowser::Select(engine::SceneObject* object) {
    if (object != nullptr && object == m_Selected.Get()) {
        ToggleExpanded(*object);
        return;
    }
    m_Selected = object;
    m_SelectedAsset.reset();
    if (object != nullptr && !IsExpanded(*object))
        m_Expanded.emplace_back(object);
    Rebuild();
    m_ScrollInFrames = 2;
}

void DebugObjectBrowser::SelectAsset(std::shared_ptr<engine::ParamAsset> asset) {
    m_SelectedAsset = std::move(asset);
    m_Selected = nullptr;
    m_SaveStatus.clear();
    Rebuild();
    m_ScrollInFrames = 2;
}

void DebugObjectBrowser::ToggleExpanded(engine::SceneObject& object) {
    const auto it = std::find_if(m_Expanded.begin(), m_Expanded.end(),
                                 [&](const auto& ref) { return ref.Get() == &object; });
    if (it != m_Expanded.end())
        m_Expanded.erase(it);
    else
        m_Expanded.emplace_back(&object);
    Rebuild();
}

bool DebugObjectBrowser::IsExpanded(const engine::SceneObject& object) const {
    return std::any_of(m_Expanded.begin(), m_Expanded.end(), [&](const auto& ref) { return ref.Get() == &object; });
}

void DebugObjectBrowser::Rebuild() {
    DebugMenu* menu = DebugMenu::Instance();
    engine::SceneObject* page = m_Page.Get();
    if (menu == nullptr || page == nullptr)
        return;
    if (engine::SceneObject* old = m_Body.Get()) {
        // Hidden now, gone at the end of the frame: the new body takes its place at once.
        old->SetActive(false);
        engine::Destroy(*old);
    }
    std::erase_if(m_Expanded, [](const auto& ref) { return ref.Get() == nullptr; });
    m_TreeRows.clear();

    engine::SceneObject* before = menu->CurrParent();
    menu->SetCurrParent(page);
    if (engine::VerticalLayoutGroup* body = menu->BeginVerticalLayoutGroup()) {
        m_Body = &body->GetSceneObject();
        AddLabel(*menu, "Refresh", [this] { Rebuild(); });
        if (engine::SceneObject* selected = m_Selected.Get())
            BuildObjectDetails(*menu, *selected);
        else if (m_SelectedAsset)
            BuildAssetDetails(*menu, m_SelectedAsset);
        BuildTree(*menu);
        menu->EndLayoutGroup();
    }
    menu->SetCurrParent(before);
}

void DebugObjectBrowser::OnUpdate() {
    if (m_ScrollInFrames > 0 && --m_ScrollInFrames == 0)
        ScrollPageIntoView();
}

void DebugObjectBrowser::ScrollPageIntoView() {
    engine::SceneObject* page = m_Page.Get();
    if (page == nullptr || !page->ActiveInHierarchy())
        return;
    engine::ScrollRect* scroll = nullptr;
    for (engine::SceneObject* up = page->Parent(); up != nullptr && scroll == nullptr; up = up->Parent())
        scroll = up->GetComponent<engine::ScrollRect>();
    const auto* pageRect = page->GetComponent<engine::RectTransform>();
    if (scroll == nullptr || pageRect == nullptr || scroll->Content() == nullptr || scroll->Viewport() == nullptr)
        return;
    const auto content = scroll->Content()->GetWorldCorners();  // bottom-left, top-left, ...
    const auto view = scroll->Viewport()->GetWorldCorners();
    const float travel = (content[1].y - content[0].y) - (view[1].y - view[0].y);
    if (travel <= 0.0f)
        return;
    const float below = content[1].y - pageRect->GetWorldCorners()[1].y;
    scroll->SetVerticalNormalizedPosition(std::clamp(1.0f - below / travel, 0.0f, 1.0f));
}

// ---- the tree

void DebugObjectBrowser::BuildTree(DebugMenu& menu) {
    engine::World* world = engine::World::Current();
    if (world == nullptr)
        return;
    for (engine::Scene* scene : {&world->ActiveScene(), &world->PersistentScene()}) {
        AddLabel(menu, scene == &world->ActiveScene() ? fmt::format("Scene {}", scene->Name())
                                                      : std::string("Kept across scenes"));
        for (std::size_t i = 0; i < scene->RootCount(); ++i)
            AddTreeRow(menu, scene->Root(i), 0);
    }
    if (m_TreeRows.size() >= kMaxTreeRows)
        AddLabel(menu, "(more objects: close a branch to see them)");

    AddLabel(menu, "Parameter assets");
    std::vector<std::shared_ptr<engine::ParamAsset>> assets;
    world->Assets().ForEach([&](const engine::Asset& asset) {
        if (const auto* param = dynamic_cast<const engine::ParamAsset*>(&asset))
            assets.push_back(std::static_pointer_cast<engine::ParamAsset>(
                world->Assets().Find(param->ResourcePath())));
    });
    std::sort(assets.begin(), assets.end(),
              [](const auto& a, const auto& b) { return a->ResourcePath() < b->ResourcePath(); });
    for (const auto& asset : assets)
        AddLabel(menu, "  " + asset->ResourcePath(), [this, asset] { SelectAsset(asset); });
}

void DebugObjectBrowser::AddTreeRow(DebugMenu& menu, engine::SceneObject& object, int depth) {
    if (m_TreeRows.size() >= kMaxTreeRows)
        return;
    const bool expanded = IsExpanded(object);
    const char* branch = object.ChildCount() == 0 ? "  " : (expanded ? "- " : "+ ");
    std::string row = fmt::format("{}{}{} [{}]{}", std::string(static_cast<std::size_t>(depth) * 2, ' '), branch,
                                  object.Name(), object.ActiveSelf() ? "on" : "off",
                                  &object == m_Selected.Get() ? " <" : "");
    m_TreeRows.push_back(row);
    engine::Ref<engine::SceneObject> ref(&object);
    AddLabel(menu, row, [this, ref] {
        if (engine::SceneObject* target = ref.Get())
            Select(target);
    });
    if (!expanded)
        return;
    for (std::size_t i = 0; i < object.ChildCount(); ++i)
        AddTreeRow(menu, object.Child(i), depth + 1);
}

// ---- the details

void DebugObjectBrowser::BuildObjectDetails(DebugMenu& menu, engine::SceneObject& object) {
    engine::Ref<engine::SceneObject> ref(&object);
    AddLabel(menu, object.Path());
    menu.AddToggle(
        "active",
        [ref] {
            const engine::SceneObject* o = ref.Get();
            return o != nullptr && o->ActiveSelf();
        },
        [ref](bool on) {
            if (engine::SceneObject* o = ref.Get())
                o->SetActive(on);
        });
    for (std::size_t c = 0; c < object.ComponentCount(); ++c) {
        engine::Component& component = object.GetComponentAt(c);
        if (&component == this)
            continue;  // its own fields are the page itself
        engine::Ref<engine::Component> owner(&component);
        AddLabel(menu, fmt::format("[{}]", component.TypeName()));
        const std::vector<engine::FieldInfo> fields = engine::ListFields(component);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            AddField(menu, std::string(fields[f].name), *fields[f].type, [owner, f]() -> void* {
                engine::Component* live = owner.Get();
                if (live == nullptr)
                    return nullptr;
                const auto now = engine::ListFields(*live);
                return f < now.size() ? now[f].field : nullptr;
            });
        }
    }
}

void DebugObjectBrowser::BuildAssetDetails(DebugMenu& menu, const std::shared_ptr<engine::ParamAsset>& asset) {
    AddLabel(menu, asset->ResourcePath());
    AddLabel(menu, engine::FileDownload::IsAvailable() ? "Download file" : "Save to file",
             [this] { SaveSelectedAsset(); });
    if (!m_SaveStatus.empty())
        AddLabel(menu, Shortened(m_SaveStatus));
    const std::vector<engine::FieldInfo> fields = engine::ListFields(*asset);
    for (std::size_t f = 0; f < fields.size(); ++f) {
        void* field = fields[f].field;  // the asset is held here, so its fields stay put
        AddField(menu, std::string(fields[f].name), *fields[f].type, [asset, field]() -> void* { return field; });
    }
}

void DebugObjectBrowser::SaveSelectedAsset() {
    const std::shared_ptr<engine::ParamAsset> asset = m_SelectedAsset;
    if (!asset)
        return;
    std::string error;
    bool ok = false;
    if (engine::FileDownload::IsAvailable()) {
        // The browser's files live in memory: the designer takes the file home instead.
        const auto text = engine::ParamAssetFile::MergedText(*asset, &error);
        ok = text && engine::FileDownload::OfferDownload(engine::ParamAssetFile::FileName(*asset), *text);
    } else {
        ok = engine::ParamAssetFile::Save(*asset, &error);
    }
    if (ok) {
        m_SaveStatus = fmt::format("saved {}.json", asset->ResourcePath());
        engine::Log::Info(m_SaveStatus);
    } else {
        m_SaveStatus = fmt::format("{}.json was not saved: {}", asset->ResourcePath(), error);
        engine::Log::Error(m_SaveStatus);
    }
    Rebuild();
}

void DebugObjectBrowser::AddField(DebugMenu& menu, const std::string& title, const engine::FieldType& type,
                              Locate locate) {
    void* field = locate();
    if (field == nullptr)
        return;
    const engine::FieldType* kind = &type;
    const std::shared_ptr<engine::ParamAsset> asset = m_SelectedAsset;
    // Every entry reads and writes its field as JSON through the field's own type: one path for
    // every kind, with the checks the data files get.
    auto get = [locate, kind]() -> engine::JsonOut {
        void* f = locate();
        return f != nullptr ? engine::FieldToJson(f, *kind) : engine::JsonOut();
    };
    auto set = [locate, kind, asset, title](const nlohmann::json& value) {
        void* f = locate();
        if (f == nullptr)
            return;
        std::string error;
        if (!engine::FieldFromJson(f, *kind, value, &error)) {
            engine::Log::Warning("object browser: {} keeps its value: {}", title, error);
            return;
        }
        if (asset)
            asset->NotifyValuesChanged();
    };
    const engine::JsonOut value = get();
    const std::string_view name = type.name;

    if (name == "bool") {
        menu.AddToggle(
            title, [get] { return get().is_boolean() && get().get<bool>(); }, [set](bool on) { set(on); });
    } else if ((name == "int" || name == "unsigned int") && value.is_number()) {
        const auto [min, max] = RangeAround(value.get<float>(), 10.0f);
        menu.AddIntSlider(
            title, [get] { return get().is_number() ? get().get<int>() : 0; }, [set](int v) { set(v); },
            static_cast<int>(min), static_cast<int>(max));
    } else if (name == "float" && value.is_number()) {
        const auto [min, max] = RangeAround(value.get<float>(), 1.0f);
        menu.AddFloatSlider(
            title, [get] { return get().is_number() ? get().get<float>() : 0.0f; }, [set](float v) { set(v); }, min,
            max);
    } else if (name == "string") {
        menu.AddTextField(
            title, [get] { return get().is_string() ? get().get<std::string>() : std::string(); },
            [set](const std::string& text) { set(text); });
    } else if (name == "enum" && type.enumNames != nullptr && !type.enumNames().empty()) {
        const std::string current = value.is_string() ? value.get<std::string>() : value.dump();
        AddLabel(menu, fmt::format("{}: {}", title, current));
        menu.BeginGridLayoutGroup();
        for (const std::string_view choice : type.enumNames()) {
            const std::string text(choice);
            menu.AddButton(text == current ? "* " + text : text, [this, set, text] {
                set(text);
                Rebuild();
            });
        }
        menu.EndLayoutGroup();
    } else if (name == "Rgba32" && value.is_array()) {
        static constexpr const char* kChannels[] = {"r", "g", "b", "a"};
        for (std::size_t i = 0; i < value.size() && i < 4; ++i) {
            menu.AddIntSlider(
                fmt::format("{}.{}", title, kChannels[i]), [get, i] { return get().at(i).get<int>(); },
                [get, set, i](int v) {
                    engine::JsonOut now = get();
                    now[i] = std::clamp(v, 0, 255);
                    set(nlohmann::json::parse(now.dump()));
                },
                0, 255);
        }
    } else if ((name == "Vec2" || name == "Vec3" || name == "Vec4" || name == "Quat") && value.is_array()) {
        static constexpr const char* kAxes[] = {"x", "y", "z", "w"};
        for (std::size_t i = 0; i < value.size() && i < 4; ++i) {
            const auto [min, max] = name == "Quat" ? std::pair{-180.0f, 180.0f}
                                                   : RangeAround(-std::fabs(value[i].get<float>()), 10.0f);
            menu.AddFloatSlider(
                fmt::format("{}.{}", title, kAxes[i]), [get, i] { return get().at(i).get<float>(); },
                [get, set, i](float v) {
                    engine::JsonOut now = get();
                    now[i] = v;
                    set(nlohmann::json::parse(now.dump()));
                },
                min, max);
        }
    } else {
        // References, assets, lists and records are shown by what the files would say.
        const std::string shown = value.is_string() ? value.get<std::string>() : value.is_null() ? "" : value.dump();
        std::function<void()> open;
        if (name == "asset" && value.is_string()) {
            if (engine::World* world = engine::World::Current()) {
                auto param = std::dynamic_pointer_cast<engine::ParamAsset>(world->Assets().Find(shown));
                if (param)
                    open = [this, param] { SelectAsset(param); };
            }
        }
        AddLabel(menu, Shortened(fmt::format("{}: {}", title, shown.empty() ? "(none)" : shown)), std::move(open));
    }
}

DebugButton* DebugObjectBrowser::AddLabel(DebugMenu& menu, const std::string& text, std::function<void()> onClick) {
    DebugButton* button = menu.AddButton(text, std::move(onClick));
    if (button == nullptr)
        return nullptr;
    if (auto* layout = button->GetComponent<engine::LayoutElement>())
        layout->SetPreferredSize(kRowSize);
    if (engine::Text* label = button->Label())
        label->SetAlignment(engine::TextAnchor::MiddleLeft);
    return button;
}

}  // namespace forcerun
