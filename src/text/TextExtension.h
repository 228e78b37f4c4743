#pragma once
// Japanese line breaking for UI texts: no forbidden character at the head of a line, no break
// inside a run of inseparable marks, hyperlink tags kept out of the layout; and cutting a text
// that does not fit its rect with "...".
//
// Every index and length here is a UTF-16 code unit of the text (what the layout generator
// reports). Component texts are UTF-8; they are converted once, on the way in and out, with
// the engine's conversion (engine/core/Utf16.h).

#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class Text;
}

namespace forcerun {

class TextExtension {
public:
    TextExtension() = delete;

    /// Characters that must not begin a line: closing brackets and quotes, commas and full stops,
    /// iteration marks, the prolonged sound mark, small kana (U+31F7 and the combining U+309A of
    /// its semi-voiced form are members each), hyphens and wave dashes, question and exclamation
    /// marks, the middle dot, colon, semicolon and slash. A set of UTF-16 units.
    static constexpr std::u16string_view LINE_HEAD_WARPS =
        u",)]｝、〕〉》」』】〙〗〟’”｠ゝゞーァィゥェォッャュョヮヵヶぁぃぅぇぉっゃゅょゎゕゖㇰㇱㇲㇳㇴㇵㇶㇷㇸㇹㇷ゚ㇺㇻㇼㇽㇾㇿ々〻‐゠–〜～?!‼⁇⁈⁉？！・:;/。.";
    /// Marks that must not be split when repeated: em dash, ellipses, the vertical repeat marks.
    static constexpr std::u16string_view SEPARATION_WARPS = u"\u2014\u2026\u2025\u3033\u3034\u3035";
    /// Openings of a link tag, the no-break-space form first: it wins wherever the other is.
    static constexpr std::array<std::u16string_view, 2> HYPER_LINK_STARTS{
        u"<a\u00A0href=\"",
        u"<a href=\"",
    };
    static constexpr std::u16string_view HYPER_LINK_URL_END = u"\">";
    static constexpr std::u16string_view HYPER_LINK_END = u"</a>";
    /// What a break inserts (the generator ends a line at it).
    static constexpr std::u16string_view LINE_BREAK = u"\n";

    /// A piece taken out of a text, and where it goes back.
    struct EvalationData {
        EvalationData() = default;
        EvalationData(int startIdx, std::u16string text) : m_startIdx(startIdx), m_text(std::move(text)) {}

        /// Index in the text as it was right after the removal.
        int m_startIdx = 0;
        std::u16string m_text;
    };
    /// Removed pieces, last in first out: back() is the top.
    using EvalationStack = std::vector<EvalationData>;

    /// Sets `value`, cut to its first v - 3 characters and "..." when only v of its characters
    /// fit the component's rect. Tags are no characters; tags left open by the cut are closed.
    static void SetTextWithEllipsis(engine::Text& self, std::string_view value);

    /// Sets `text` with line breaks inserted where the component's width would otherwise start a
    /// line with a forbidden character or split a run of inseparable marks. An empty text leaves
    /// the component as it was.
    static void Hyphenation(engine::Text& self, std::string_view text);

    /// `text` without its complete hyperlinks' tags; each removed tag is pushed on the stack.
    static std::u16string EvacuationHyperLink(std::u16string text, EvalationStack& evacuationTexts);
    /// Index of the first opening of a link tag (the first form of HYPER_LINK_STARTS found at all), or -1.
    static int GetHyperLinkStartIndex(std::u16string_view text);
    /// Index of HYPER_LINK_URL_END at or after `startIndex`, or -1.
    static int GetHyperLinkURLEndIndex(std::u16string_view text, int startIndex);
    /// Index of HYPER_LINK_END at or after `startIndex`, or -1.
    static int GetHyperLinkEndIndex(std::u16string_view text, int startIndex);
    /// Removes `length` units at `startIndex` (clipped to the text) and pushes them.
    static void EvalationText(std::u16string& text, int startIndex, int length, EvalationStack& evacuationTexts);
    /// Puts every stacked piece back, top first, and empties the stack.
    static void RestoreHyperLink(std::u16string& text, EvalationStack& evacuationTexts);

    /// The line-head rule for the line starting at `startCharIndex`: when a forbidden character
    /// begins it, a break goes before the last character that may begin a line, so that one moves
    /// down with the forbidden ones. `richText`: tags are skipped, never broken.
    static bool HyphenationLineHeadWarp(std::u16string& text, int startCharIndex,
                                        EvalationStack& evacuationTexts, bool richText = true);
    /// The separation rule: a run of one inseparable mark split by the line start moves down whole.
    static bool HyphenationSeparationWarp(std::u16string& text, int startCharIndex,
                                          EvalationStack& evacuationTexts, bool richText = true);
};

}  // namespace forcerun
