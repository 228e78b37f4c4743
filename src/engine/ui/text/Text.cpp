#include "engine/ui/text/Text.h"

#include "engine/core/Assets.h"
#include "engine/core/Screen.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/core/Utf16.h"
#include "engine/ui/text/Language.h"

#include <algorithm>

namespace engine {

ENGINE_REGISTER_COMPONENT(Text)

Text::~Text() {
    // A component removed without its disable hook (a scene that kept making objects while it
    // was unloaded) must still leave no handler behind on the screen or the font.
    Screen::OnChanged().Remove(this, &Text::OnScreenChanged);
    Language::OnChanged().Remove(this, &Text::OnLanguageChanged);
    BindFont(nullptr);
}

void Text::VisitFields(FieldVisitor& v) {
    Graphic::VisitFields(v);
    v("m_Text", m_Text);
    v("m_TextKey", m_TextKey);
    v("m_Font", m_Font);
    v("m_FontSize", m_FontSize);
    v("m_Alignment", m_Alignment);
    v("m_HorizontalOverflow", m_HorizontalOverflow);
    v("m_VerticalOverflow", m_VerticalOverflow);
    v("m_LineSpacing", m_LineSpacing);
    v("m_RichText", m_RichText);
    m_Utf16Stale = true;  // a load or copy may have written m_Text
    ++m_ContentVersion;
}

void Text::Changed() {
    ++m_ContentVersion;
    SetLayoutDirty();  // a text's preferred size follows its content
}

void Text::SetText(std::string_view utf8) {
    if (utf8 == m_Text)
        return;
    m_Text = utf8;
    m_Utf16Stale = true;
    Changed();
}

void Text::SetTextKey(std::string_view key) {
    m_TextKey = key;
    OnLanguageChanged();
}

void Text::OnLanguageChanged() {
    if (!m_TextKey.empty())
        SetText(Language::Get(m_TextKey));
}

const std::u16string& Text::GetTextUtf16() const {
    if (m_Utf16Stale) {
        m_Utf16 = utf::ToUtf16(m_Text);
        m_Utf16Stale = false;
    }
    return m_Utf16;
}

Font* Text::GetFont() const {
    if (m_Font)
        return m_Font.get();
    if (!m_DefaultFontTried && World::Current() != nullptr) {
        m_DefaultFontTried = true;  // a missing default font is one error, not one a frame
        m_DefaultFont = Assets::Load<Font>(kDefaultFont);
    }
    return m_DefaultFont.get();
}

void Text::SetFont(std::shared_ptr<Font> font) {
    if (font == m_Font)
        return;
    const std::shared_ptr<Font> old = std::move(m_Font);  // alive until it is unbound
    m_Font = std::move(font);
    if (IsActiveAndEnabled())
        BindFont(GetFont());
    Changed();
}

void Text::SetFontSize(float size) {
    size = std::max(size, 0.0f);
    if (size == m_FontSize)
        return;
    m_FontSize = size;
    Changed();
}

void Text::SetAlignment(TextAnchor alignment) {
    if (alignment == m_Alignment)
        return;
    m_Alignment = alignment;
    SetVerticesDirty();
}

void Text::SetHorizontalOverflow(HorizontalWrapMode mode) {
    if (mode == m_HorizontalOverflow)
        return;
    m_HorizontalOverflow = mode;
    Changed();
}

void Text::SetVerticalOverflow(VerticalWrapMode mode) {
    if (mode == m_VerticalOverflow)
        return;
    m_VerticalOverflow = mode;
    SetVerticesDirty();
}

void Text::SetLineSpacing(float spacing) {
    if (spacing == m_LineSpacing)
        return;
    m_LineSpacing = spacing;
    Changed();
}

void Text::SetSupportRichText(bool richText) {
    if (richText == m_RichText)
        return;
    m_RichText = richText;
    Changed();
}

TextGenerationSettings Text::GetGenerationSettings(Vec2 extents) const {
    TextGenerationSettings s;
    s.font = GetFont();
    s.fontSize = m_FontSize;
    s.color = m_Color;
    s.alignment = m_Alignment;
    s.horizontalOverflow = m_HorizontalOverflow;
    s.verticalOverflow = m_VerticalOverflow;
    s.lineSpacing = m_LineSpacing;
    s.richText = m_RichText;
    s.scaleFactor = CanvasScale();
    s.generationExtents = extents;
    if (const RectTransform* rect = GetRectTransform())
        s.pivot = rect->Pivot();
    return s;
}

const TextGenerator& Text::GetTextGenerator() {
    Mesh();
    return m_Generator;
}

const Texture* Text::MainTexture() const {
    Font* font = GetFont();
    if (font == nullptr || !font->IsValid())
        return nullptr;
    return font->AtlasTexture().get();
}

void Text::OnPopulateMesh(UIVertexList& vertices) {
    const RectTransform* rect = GetRectTransform();
    const Rect r = rect != nullptr ? rect->GetRect() : Rect{};
    const TextGenerationSettings settings = GetGenerationSettings(RectSize(r));
    m_PopulatedScale = settings.scaleFactor;
    if (settings.font != nullptr && settings.font != m_BoundFont && IsActiveAndEnabled())
        BindFont(settings.font);
    if (!m_Generator.Populate(GetTextUtf16(), settings))
        return;  // no font: nothing to draw, the error was logged where the font failed
    // The generator's frame has the pivot at the origin, as the rect's local units do.
    const auto& quads = m_Generator.Quads();
    vertices.Reserve(quads.size() * 4);
    for (const TextQuad& q : quads) {
        vertices.AddQuad({{q.min.x, q.min.y, 0.0f}, q.color, {q.uvMin.x, q.uvMin.y}},
                         {{q.min.x, q.max.y, 0.0f}, q.color, {q.uvMin.x, q.uvMax.y}},
                         {{q.max.x, q.max.y, 0.0f}, q.color, {q.uvMax.x, q.uvMax.y}},
                         {{q.max.x, q.min.y, 0.0f}, q.color, {q.uvMax.x, q.uvMin.y}});
    }
}

// Layout asks for these several times a pass and on every pass; they are worked out again only
// when the content, the scale or (for the height) the width changed.
float Text::PreferredWidth() const {
    const float scale = CanvasScale();
    PreferredCache& c = m_PreferredWidth;
    if (c.version != m_ContentVersion || c.scale != scale) {
        const TextGenerationSettings s = GetGenerationSettings(Vec2(0.0f));
        c = {m_ContentVersion, scale, 0.0f, m_PreferredGenerator.GetPreferredWidth(GetTextUtf16(), s)};
    }
    return c.value;
}

float Text::PreferredHeight() const {
    const RectTransform* rect = GetRectTransform();
    const float width = rect != nullptr ? rect->GetRect().width : 0.0f;
    const float scale = CanvasScale();
    PreferredCache& c = m_PreferredHeight;
    if (c.version != m_ContentVersion || c.scale != scale || c.width != width) {
        const TextGenerationSettings s = GetGenerationSettings(Vec2(width, 0.0f));
        c = {m_ContentVersion, scale, width, m_PreferredGenerator.GetPreferredHeight(GetTextUtf16(), s)};
    }
    return c.value;
}

void Text::CalculateLayoutInputHorizontal() {
    // Under a layout group the layout pass runs whenever the scaler changed, screen or not.
    OnScreenChanged();
}

void Text::OnEnable() {
    Graphic::OnEnable();
    BindFont(GetFont());
    Screen::OnChanged().Add(this, &Text::OnScreenChanged);
    Language::OnChanged().Add(this, &Text::OnLanguageChanged);
    OnLanguageChanged();
}

void Text::OnDisable() {
    Screen::OnChanged().Remove(this, &Text::OnScreenChanged);
    Language::OnChanged().Remove(this, &Text::OnLanguageChanged);
    BindFont(nullptr);
    Graphic::OnDisable();
}

void Text::OnScreenChanged() {
    // A new screen size may change the scaler's pixels per unit, and glyphs rasterised for the
    // old one would be blurred or blocky at the new one.
    if (m_PopulatedScale != 0.0f && m_PopulatedScale != CanvasScale())
        SetVerticesDirty();
}

void Text::BindFont(Font* font) {
    if (font == m_BoundFont)
        return;
    if (m_BoundFont != nullptr)
        m_BoundFont->OnAtlasRebuilt.Remove(this, &Text::OnFontAtlasRebuilt);
    m_BoundFont = font;
    if (m_BoundFont != nullptr)
        m_BoundFont->OnAtlasRebuilt.Add(this, &Text::OnFontAtlasRebuilt);
}

void Text::OnFontAtlasRebuilt() {
    // The atlas may grow while another text of the same canvas fills its mesh; marking the
    // layout dirty (not only the vertices) makes the canvas refill this one on its next pass
    // even then, since the layout flag survives the graphics pass that is running.
    SetLayoutDirty();
}

}  // namespace engine
