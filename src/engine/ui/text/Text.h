#pragma once
// A text on a canvas: a UTF-8 string laid out by the text generator inside its RectTransform,
// its glyphs drawn from the font's atlas. It rasterises at the canvas's pixels per unit, so a
// 2× screen gets glyphs twice as large, not stretched ones.
//
// Scene JSON (every field optional):
//   { "type": "Text", "m_Text": "スタート", "m_Font": "fonts/IPAGothic", "m_FontSize": 48,
//     "m_Alignment": "MiddleCenter", "m_HorizontalOverflow": "Wrap",
//     "m_VerticalOverflow": "Truncate", "m_LineSpacing": 1, "m_RichText": true,
//     "m_Color": [255, 255, 255, 255] }
// Without m_Font the shipped IPA Gothic ("fonts/IPAGothic") is used. With m_TextKey the words
// come from the language files (Language.h) and follow a change of language; m_Text is then only
// what shows before the text is first enabled.

#include "engine/ui/Graphic.h"
#include "engine/ui/ILayoutElement.h"
#include "engine/ui/text/Font.h"
#include "engine/ui/text/TextGenerator.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Text : public Graphic, public ILayoutElement {
public:
    /// The font a text without one uses.
    static constexpr std::string_view kDefaultFont = "fonts/IPAGothic";

    Text() = default;
    ~Text() override;
    Text(const Text&) = delete;
    Text& operator=(const Text&) = delete;

    const std::string& GetText() const { return m_Text; }
    void SetText(std::string_view utf8);
    /// The language key the text shows (empty: m_Text as set).
    const std::string& TextKey() const { return m_TextKey; }
    /// Shows the text of `key` in the current language, now and after every change of language.
    void SetTextKey(std::string_view key);

    /// The text in UTF-16, the units every index of the generator counts in.
    const std::u16string& GetTextUtf16() const;

    /// The font drawn with: m_Font, or the default font (nullptr when neither loads).
    Font* GetFont() const;
    void SetFont(std::shared_ptr<Font> font);
    float FontSize() const { return m_FontSize; }
    void SetFontSize(float size);
    TextAnchor Alignment() const { return m_Alignment; }
    void SetAlignment(TextAnchor alignment);
    HorizontalWrapMode HorizontalOverflow() const { return m_HorizontalOverflow; }
    void SetHorizontalOverflow(HorizontalWrapMode mode);
    VerticalWrapMode VerticalOverflow() const { return m_VerticalOverflow; }
    void SetVerticalOverflow(VerticalWrapMode mode);
    float LineSpacing() const { return m_LineSpacing; }
    void SetLineSpacing(float spacing);
    bool SupportRichText() const { return m_RichText; }
    void SetSupportRichText(bool richText);

    /// The settings this text lays out with, for an extent of `extents` units.
    TextGenerationSettings GetGenerationSettings(Vec2 extents) const;
    /// The generator of the text as drawn: its lines, characters and visible count, laid out
    /// now when the text changed since.
    const TextGenerator& GetTextGenerator();
    /// A generator of its own for trying the text (or another string) with other settings or
    /// extents, without touching what is drawn: the text helpers measure with it.
    TextGenerator& GetGeneratorForLayout() { return m_LayoutGenerator; }

    const Texture* MainTexture() const override;

    // ILayoutElement: the preferred size is the text's own, at the rect's width for the height.
    float MinWidth() const override { return 0.0f; }
    float PreferredWidth() const override;
    float FlexibleWidth() const override { return -1.0f; }
    float MinHeight() const override { return 0.0f; }
    float PreferredHeight() const override;
    float FlexibleHeight() const override { return -1.0f; }
    void CalculateLayoutInputHorizontal() override;

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnPopulateMesh(UIVertexList& vertices) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Changed();
    void BindFont(Font* font);
    void OnFontAtlasRebuilt();
    void OnScreenChanged();
    void OnLanguageChanged();

    std::string m_Text;
    std::string m_TextKey;
    std::shared_ptr<Font> m_Font;
    float m_FontSize = 36.0f;
    TextAnchor m_Alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode m_HorizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode m_VerticalOverflow = VerticalWrapMode::Truncate;
    float m_LineSpacing = 1.0f;
    bool m_RichText = true;

    mutable std::u16string m_Utf16;
    mutable bool m_Utf16Stale = true;
    mutable std::shared_ptr<Font> m_DefaultFont;
    mutable bool m_DefaultFontTried = false;
    Font* m_BoundFont = nullptr;  // whose atlas rebuilds we listen to
    TextGenerator m_Generator;
    TextGenerator m_LayoutGenerator;
    mutable TextGenerator m_PreferredGenerator;
    std::uint64_t m_ContentVersion = 1;  // moves on with every change to what sizes the text
    struct PreferredCache {
        std::uint64_t version = 0;
        float scale = 0.0f;
        float width = 0.0f;
        float value = 0.0f;
    };
    mutable PreferredCache m_PreferredWidth;
    mutable PreferredCache m_PreferredHeight;
    float m_PopulatedScale = 0.0f;
};

}  // namespace engine
