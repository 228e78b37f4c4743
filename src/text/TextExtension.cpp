#include "text/TextExtension.h"

#include "engine/core/Log.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/text/RichText.h"
#include "engine/ui/text/Text.h"
#include "engine/ui/text/TextGenerator.h"
#include "engine/core/Utf16.h"

#include <algorithm>
#include <optional>

namespace forcerun {
namespace {

// Tall enough for any paragraph: the line rules look at every line, none is truncated.
constexpr float kUnlimitedHeight = 1.0e7f;

bool Contains(std::u16string_view set, char16_t c) {
    return set.find(c) != std::u16string_view::npos;
}
bool IsLineBreak(char16_t c) {
    return c == u'\n' || c == u'\r';
}
bool IsHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool IsLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
int Length(std::u16string_view text) {
    return static_cast<int>(text.size());
}

// Steps back through a text by its characters: a surrogate pair is one character, and rich-text
// tags are no characters at all, so a break never lands inside either.
class CharWalk {
public:
    CharWalk(std::u16string_view text, bool richText)
        : m_Text(text), m_RichText(richText && text.find(u'<') != std::u16string_view::npos) {}

    /// Start of the character before the one at `i`; -1 when there is none.
    int Prev(int i) {
        int j = i - 1;
        while (j >= 0) {
            if (IsLowSurrogate(m_Text[static_cast<std::size_t>(j)]) && j > 0 &&
                IsHighSurrogate(m_Text[static_cast<std::size_t>(j - 1)]))
                --j;
            if (!InTag(j))
                return j;
            --j;
        }
        return -1;
    }

    /// A break may go before `i`: it is a character and not a line break, and a character that
    /// is no line break comes before it. So no line is ever left empty by a break, and a line
    /// that begins after the text's own line break is left alone (breaking it again would only
    /// show the same line start once more, for ever).
    bool CanBreakBefore(int i) {
        if (i <= 0 || i >= Length(m_Text) || InTag(i) || IsLineBreak(m_Text[static_cast<std::size_t>(i)]))
            return false;
        const int p = Prev(i);
        return p >= 0 && !IsLineBreak(m_Text[static_cast<std::size_t>(p)]);
    }

private:
    bool InTag(int i) {
        if (!m_RichText)
            return false;
        if (!m_Runs)
            m_Runs = engine::ParseRichText(m_Text, true);
        // Runs are in text order; a unit outside every run belongs to a tag.
        const auto it = std::upper_bound(m_Runs->begin(), m_Runs->end(), i,
                                         [](int v, const engine::RichTextRun& r) { return v < r.begin; });
        return it == m_Runs->begin() || i >= std::prev(it)->end;
    }

    std::u16string_view m_Text;
    bool m_RichText;
    std::optional<std::vector<engine::RichTextRun>> m_Runs;
};

// Inserts the line break before `at` and moves the stacked pieces that lie after it. Each piece's
// index counts in the text as it was right after that piece went, that is with every piece above
// it on the stack still in, so the break's index is carried down the stack into each piece's text.
void InsertBreak(std::u16string& text, int at, TextExtension::EvalationStack& stack) {
    text.insert(static_cast<std::size_t>(at), TextExtension::LINE_BREAK);
    const int length = Length(TextExtension::LINE_BREAK);
    int breakIndex = at;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
        if (it->m_startIdx >= breakIndex)
            it->m_startIdx += length;
        else
            breakIndex += Length(it->m_text);
    }
}

// The line-head rule; the index the break went before, or -1.
int LineHeadBreak(std::u16string& text, int s, TextExtension::EvalationStack& stack, bool richText) {
    if (s <= 0 || s >= Length(text) || !Contains(TextExtension::LINE_HEAD_WARPS, text[static_cast<std::size_t>(s)]))
        return -1;
    CharWalk walk(text, richText);
    int i = walk.Prev(s);
    while (i > 0 && Contains(TextExtension::LINE_HEAD_WARPS, text[static_cast<std::size_t>(i)]))
        i = walk.Prev(i);
    if (i <= 0)
        return -1;  // forbidden characters back to the text's start: nothing to move down with them
    int at = i;
    const char16_t c = text[static_cast<std::size_t>(i)];
    if (Contains(TextExtension::SEPARATION_WARPS, c)) {
        // A run of one inseparable mark moves down whole, unless it would leave too little behind.
        int runStart = i;
        for (int p = walk.Prev(i); p >= 0 && text[static_cast<std::size_t>(p)] == c; p = walk.Prev(p))
            runStart = p;
        if (runStart != i && runStart >= 2)
            at = runStart;
    }
    if (!walk.CanBreakBefore(at))
        return -1;
    InsertBreak(text, at, stack);
    return at;
}

// The separation rule; the index the break went before, or -1.
int SeparationBreak(std::u16string& text, int s, TextExtension::EvalationStack& stack, bool richText) {
    if (s <= 0 || s >= Length(text))
        return -1;
    const char16_t c = text[static_cast<std::size_t>(s)];
    if (!Contains(TextExtension::SEPARATION_WARPS, c))
        return -1;
    CharWalk walk(text, richText);
    const int before = walk.Prev(s);
    if (before < 0 || text[static_cast<std::size_t>(before)] != c)
        return -1;  // the run is not split by this line start
    int runStart = before;
    for (int p = walk.Prev(before); p >= 0 && text[static_cast<std::size_t>(p)] == c; p = walk.Prev(p))
        runStart = p;
    if (runStart < 2 || !walk.CanBreakBefore(runStart))
        return -1;
    InsertBreak(text, runStart, stack);
    return runStart;
}

// The tags a cut prefix leaves open, closed again in reverse, so a cut never shows a tag as text.
std::u16string ClosingTags(std::u16string_view prefix) {
    std::vector<std::u16string_view> open;
    for (std::size_t pos = prefix.find(u'<'); pos != std::u16string_view::npos; pos = prefix.find(u'<', pos + 1)) {
        const std::size_t end = prefix.find(u'>', pos);
        if (end == std::u16string_view::npos)
            break;
        std::u16string_view tag = prefix.substr(pos + 1, end - pos - 1);
        const bool closing = !tag.empty() && tag.front() == u'/';
        if (closing)
            tag.remove_prefix(1);
        tag = tag.substr(0, tag.find(u'='));
        if (tag != u"b" && tag != u"color" && tag != u"size")
            continue;
        if (!closing)
            open.push_back(tag);
        else if (!open.empty() && open.back() == tag)
            open.pop_back();
    }
    std::u16string out;
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
        out += u"</";
        out += *it;
        out += u">";
    }
    return out;
}

}  // namespace

void TextExtension::SetTextWithEllipsis(engine::Text& self, std::string_view value) {
    if (value.empty()) {
        self.SetText(value);
        return;
    }
    const engine::RectTransform* rect = self.GetRectTransform();
    const engine::Vec2 size = rect != nullptr ? engine::Vec2(rect->GetRect().width, rect->GetRect().height)
                                              : engine::Vec2(0.0f);
    const std::u16string text = engine::utf::ToUtf16(value);
    engine::TextGenerator& generator = self.GetGeneratorForLayout();
    generator.Populate(text, self.GetGenerationSettings(size));
    const int visible = generator.CharacterCountVisible();
    // What the text has: its units outside tags, as the generator counts them.
    int total = 0;
    for (const engine::RichTextRun& run : engine::ParseRichText(text, self.SupportRichText()))
        total += run.end - run.begin;
    if (visible >= total) {
        self.SetText(value);
        return;
    }
    // Fewer than 3 characters shown: nothing of the text is kept, the dots alone say it is cut.
    const int keep = std::max(visible - 3, 0);
    int cut = 0;
    int kept = 0;
    for (const engine::TextCharacter& ch : generator.Characters()) {
        if (ch.index >= Length(text))
            break;
        std::size_t pos = static_cast<std::size_t>(ch.index);
        engine::utf::DecodeUtf16(text, pos);
        const int units = static_cast<int>(pos) - ch.index;
        cut = ch.index;
        if (kept + units > keep)
            break;
        kept += units;
        cut = static_cast<int>(pos);
    }
    std::u16string shown = text.substr(0, static_cast<std::size_t>(cut));
    const std::u16string close = self.SupportRichText() ? ClosingTags(shown) : std::u16string();
    shown += u"...";
    shown += close;
    self.SetText(engine::utf::ToUtf8(shown));
}

void TextExtension::Hyphenation(engine::Text& self, std::string_view text) {
    if (text.empty())
        return;
    EvalationStack stack;
    std::u16string work = EvacuationHyperLink(engine::utf::ToUtf16(text), stack);

    const engine::RectTransform* rect = self.GetRectTransform();
    const float width = rect != nullptr ? rect->GetRect().width : 0.0f;
    engine::TextGenerationSettings settings = self.GetGenerationSettings(engine::Vec2(width, kUnlimitedHeight));
    settings.verticalOverflow = engine::VerticalWrapMode::Overflow;
    const bool richText = self.SupportRichText();
    engine::TextGenerator& generator = self.GetGeneratorForLayout();

    // A break never goes right after a line break (nor at the start), so a text takes fewer
    // breaks than it has characters; the bound only guards against a layout that does not
    // settle, and the text is then set as far as it got.
    const int maxBreaks = Length(work);
    int breaks = 0;
    // Lines that start at or before the last break are unchanged and were checked already: a
    // greedy layout of the text before a break does not depend on what follows it.
    int checkedThrough = -1;
    for (;;) {
        generator.Populate(work, settings);
        int broke = -1;
        const std::vector<engine::TextLine>& lines = generator.Lines();
        for (std::size_t l = 1; l < lines.size(); ++l) {
            const int s = lines[l].startCharIdx;
            if (s >= Length(work))
                break;
            if (s <= checkedThrough)
                continue;
            broke = LineHeadBreak(work, s, stack, richText);
            if (broke < 0)
                broke = SeparationBreak(work, s, stack, richText);
            if (broke >= 0)
                break;
        }
        if (broke < 0)
            break;
        checkedThrough = broke;
        if (++breaks >= maxBreaks) {
            engine::Log::Warning("Hyphenation stopped after {} line breaks: the layout did not settle. Text[{}]",
                                 breaks, text);
            break;
        }
    }

    RestoreHyperLink(work, stack);
    self.SetText(engine::utf::ToUtf8(work));
}

std::u16string TextExtension::EvacuationHyperLink(std::u16string text, EvalationStack& evacuationTexts) {
    // Each pass takes a whole link's two tags out, so the text shortens until none is left.
    for (;;) {
        const int start = GetHyperLinkStartIndex(text);
        const int urlEnd = GetHyperLinkURLEndIndex(text, start);
        const int end = GetHyperLinkEndIndex(text, urlEnd);
        if (start < 0 || urlEnd < 0 || end < 0)
            return text;
        // The closing tag first: the opening one's index stays valid.
        EvalationText(text, end, Length(HYPER_LINK_END), evacuationTexts);
        EvalationText(text, start, urlEnd - start + Length(HYPER_LINK_URL_END), evacuationTexts);
    }
}

int TextExtension::GetHyperLinkStartIndex(std::u16string_view text) {
    for (std::u16string_view start : HYPER_LINK_STARTS) {
        const std::size_t pos = text.find(start);
        if (pos != std::u16string_view::npos)
            return static_cast<int>(pos);
    }
    return -1;
}

int TextExtension::GetHyperLinkURLEndIndex(std::u16string_view text, int startIndex) {
    if (startIndex < 0)
        return -1;
    const std::size_t pos = text.find(HYPER_LINK_URL_END, static_cast<std::size_t>(startIndex));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

int TextExtension::GetHyperLinkEndIndex(std::u16string_view text, int startIndex) {
    if (startIndex < 0)
        return -1;
    const std::size_t pos = text.find(HYPER_LINK_END, static_cast<std::size_t>(startIndex));
    return pos == std::u16string_view::npos ? -1 : static_cast<int>(pos);
}

void TextExtension::EvalationText(std::u16string& text, int startIndex, int length, EvalationStack& evacuationTexts) {
    const int start = std::clamp(startIndex, 0, Length(text));
    const int count = std::clamp(length, 0, Length(text) - start);
    evacuationTexts.emplace_back(start, text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(count)));
    text.erase(static_cast<std::size_t>(start), static_cast<std::size_t>(count));
}

void TextExtension::RestoreHyperLink(std::u16string& text, EvalationStack& evacuationTexts) {
    while (!evacuationTexts.empty()) {
        const EvalationData piece = std::move(evacuationTexts.back());
        evacuationTexts.pop_back();
        const int at = std::clamp(piece.m_startIdx, 0, Length(text));
        text.insert(static_cast<std::size_t>(at), piece.m_text);
    }
}

bool TextExtension::HyphenationLineHeadWarp(std::u16string& text, int startCharIndex, EvalationStack& evacuationTexts,
                                            bool richText) {
    return LineHeadBreak(text, startCharIndex, evacuationTexts, richText) >= 0;
}

bool TextExtension::HyphenationSeparationWarp(std::u16string& text, int startCharIndex,
                                              EvalationStack& evacuationTexts, bool richText) {
    return SeparationBreak(text, startCharIndex, evacuationTexts, richText) >= 0;
}

}  // namespace forcerun
