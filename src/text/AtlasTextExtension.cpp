#include "text/AtlasTextExtension.h"

#include "engine/core/Log.h"
#include "engine/core/Ref.h"
#include "engine/ui/text/MeshText.h"

#include <algorithm>
#include <regex>
#include <vector>

namespace forcerun {
namespace {

// Any tag: the atlas needs glyphs for what is drawn, never for markup.
const std::regex& RichTextTagRegex() {
    static const std::regex m_ritchTextTagRegex("<(.+?)>");
    return m_ritchTextTagRegex;
}

// In order of first use. Weak references: a destroyed caption drops out at the next rebuild.
std::vector<engine::Ref<engine::MeshText>>& TextList() {
    static std::vector<engine::Ref<engine::MeshText>> m_textList;
    return m_textList;
}

void Register(engine::MeshText& self) {
    auto& list = TextList();
    const bool known = std::any_of(list.begin(), list.end(),
                                   [&](const engine::Ref<engine::MeshText>& t) { return t.Get() == &self; });
    if (!known)
        list.emplace_back(&self);
}

}  // namespace

std::string AtlasTextExtension::StripRichTextTags(std::string_view text) {
    return std::regex_replace(std::string(text), RichTextTagRegex(), "");
}

void AtlasTextExtension::SafeSetText(engine::MeshText& self, std::string_view text) {
    Register(self);
    engine::FontAsset* font = self.GetFontAsset().get();
    if (font == nullptr || font->TryAddCharacters(StripRichTextTags(text))) {
        self.SetText(text);
        return;
    }
    // The text asked for is set before the rebuild, so it shows (and gets its glyphs back) with
    // everyone else's; otherwise the caller's text would be lost on exactly this path.
    self.SetText(text);
    font->ClearDynamicData();
    ReapplyText();
}

void AtlasTextExtension::ReapplyText() {
    auto& list = TextList();
    // Newest first: the texts set last are the ones on screen now, and they get the room.
    for (std::size_t i = list.size(); i-- > 0;) {
        engine::MeshText* text = list[i].Get();
        if (text == nullptr) {
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        const std::string current = text->GetText();
        const std::string stripped = StripRichTextTags(current);
        std::string missing;
        engine::FontAsset* font = text->GetFontAsset().get();
        if (font != nullptr && !font->TryAddCharacters(stripped, &missing))
            engine::Log::Error("Add text in atlas failure. Text[" + stripped + "] Missing[" + missing + "]");
        // Laid out again against the rebuilt atlas (the clear already marked it stale).
        text->SetText(current);
    }
}

std::size_t AtlasTextExtension::RegisteredCount() {
    auto& list = TextList();
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const engine::Ref<engine::MeshText>& t) { return t.Get() != nullptr; }));
}

void AtlasTextExtension::ForgetAll() {
    TextList().clear();
}

}  // namespace forcerun
