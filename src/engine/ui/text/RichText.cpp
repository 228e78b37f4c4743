/*
 * Turns tagged UTF-16 text into style runs in three steps. A scan collects every tag that parses,
 * a pairing pass accepts the ones that nest correctly, and a final walk cuts the text at accepted
 * tags while a stack holds the current style. A rejected tag makes no cut, so its characters stay
 * inside the surrounding run. Run positions index the source string itself, which lets the text
 * generator decode straight from it.
 */
#include "engine/ui/text/RichText.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <string>

namespace engine {
namespace {

enum class TagKind { Color, Bold, Size };

struct Tag {
    int begin = 0;  // index of '<'
    int end = 0;    // one past '>'
    TagKind kind = TagKind::Bold;
    bool close = false;
    RichTextStyle value;  // what an opening tag sets (its own field only)
    // Set by the pairing pass in ParseRichText; until then the tag counts as literal text.
    bool accepted = false;
};

struct NamedColorEntry {
    std::u16string_view name;
    Rgba32 color;
};

// The usual HTML colour names, plus the spellings designers reach for.
constexpr std::array<NamedColorEntry, 23> kNamedColors{{
    {u"aqua", {0, 255, 255, 255}},    {u"black", {0, 0, 0, 255}},           {u"blue", {0, 0, 255, 255}},
    {u"brown", {165, 42, 42, 255}},   {u"cyan", {0, 255, 255, 255}},        {u"darkblue", {0, 0, 160, 255}},
    {u"fuchsia", {255, 0, 255, 255}}, {u"green", {0, 128, 0, 255}},         {u"grey", {128, 128, 128, 255}},
    {u"gray", {128, 128, 128, 255}},  {u"lightblue", {173, 216, 230, 255}}, {u"lime", {0, 255, 0, 255}},
    {u"magenta", {255, 0, 255, 255}}, {u"maroon", {128, 0, 0, 255}},        {u"navy", {0, 0, 128, 255}},
    {u"olive", {128, 128, 0, 255}},   {u"orange", {255, 165, 0, 255}},      {u"purple", {128, 0, 128, 255}},
    {u"red", {255, 0, 0, 255}},       {u"silver", {192, 192, 192, 255}},    {u"teal", {0, 128, 128, 255}},
    {u"white", {255, 255, 255, 255}}, {u"yellow", {255, 255, 0, 255}},
}};

// Gives -1 for a character that is no hex digit, which ParseColor takes as a malformed colour.
int HexDigit(char16_t c) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

std::optional<Rgba32> ParseColor(std::u16string_view v) {
    // Quotes come off only as a pair; the length check stops a lone quote from counting as both
    // ends.
    if (v.size() >= 2 && v.front() == u'"' && v.back() == u'"')
        v = v.substr(1, v.size() - 2);
    if (v.empty())
        return std::nullopt;
    if (v.front() != u'#')
        return NamedColor(v);
    v.remove_prefix(1);
    // Besides fixing the format, an even length keeps v[i + 1] in range below.
    if (v.size() != 6 && v.size() != 8)
        return std::nullopt;
    // Alpha starts opaque, so "#FF8000" gives 255, 128, 0, 255.
    std::array<std::uint8_t, 4> channels{0, 0, 0, 255};
    for (std::size_t i = 0; i < v.size(); i += 2) {
        const int hi = HexDigit(v[i]);
        const int lo = HexDigit(v[i + 1]);
        if (hi < 0 || lo < 0)
            return std::nullopt;
        channels[i / 2] = static_cast<std::uint8_t>(hi * 16 + lo);
    }
    return Rgba32{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> ParseSize(std::u16string_view v) {
    std::string ascii;
    for (char16_t c : v) {
        // Narrowing to char would otherwise turn some characters into digits: U+0131 would become
        // '1'.
        if (c > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    float size = 0.0f;
    const auto [ptr, ec] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), size);
    // The whole value must be a number, so "12px" fails. The negated comparison also refuses NaN,
    // and zero is refused because a style size of 0 means the text's own size.
    if (ec != std::errc() || ptr != ascii.data() + ascii.size() || !(size > 0.0f) || size > 10000.0f)
        return std::nullopt;
    return size;
}

// Reads the tag whose '<' is at `begin`; nullopt when it is not one we know.
std::optional<Tag> ReadTag(std::u16string_view text, std::size_t begin) {
    // No tag we know is longer than this; looking no further keeps a text full of '<' linear.
    constexpr std::size_t kLongestTag = 64;
    // The cut is made at the end only, so the index found still counts from the start of the text.
    const std::size_t close =
        text.substr(0, std::min(text.size(), begin + kLongestTag)).find(u'>', begin + 1);
    if (close == std::u16string_view::npos)
        return std::nullopt;
    std::u16string_view body = text.substr(begin + 1, close - begin - 1);
    Tag tag;
    tag.begin = static_cast<int>(begin);
    tag.end = static_cast<int>(close + 1);
    if (!body.empty() && body.front() == u'/') {
        tag.close = true;
        body.remove_prefix(1);
        if (body == u"color")
            tag.kind = TagKind::Color;
        else if (body == u"b")
            tag.kind = TagKind::Bold;
        else if (body == u"size")
            tag.kind = TagKind::Size;
        else
            return std::nullopt;
        return tag;
    }
    if (body == u"b") {
        tag.kind = TagKind::Bold;
        tag.value.bold = true;
        return tag;
    }
    const std::size_t eq = body.find(u'=');
    if (eq == std::u16string_view::npos)
        return std::nullopt;
    const std::u16string_view name = body.substr(0, eq);
    const std::u16string_view value = body.substr(eq + 1);
    if (name == u"color") {
        const auto color = ParseColor(value);
        if (!color)
            return std::nullopt;
        tag.kind = TagKind::Color;
        tag.value.color = color;
        return tag;
    }
    if (name == u"size") {
        const auto size = ParseSize(value);
        if (!size)
            return std::nullopt;
        tag.kind = TagKind::Size;
        tag.value.size = *size;
        return tag;
    }
    return std::nullopt;
}

}  // namespace

std::optional<Rgba32> NamedColor(std::u16string_view name) {
    // Designers write "Red" as often as "red".
    auto lower = [](char16_t c) {
        return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    };
    // Only the query is lowered, so table names must be lower case. The four-iterator form
    // compares lengths too: "re" does not match "red".
    for (const auto& entry : kNamedColors)
        if (std::equal(entry.name.begin(), entry.name.end(), name.begin(), name.end(),
                       [&](char16_t a, char16_t b) { return a == lower(b); }))
            return entry.color;
    return std::nullopt;
}

std::vector<RichTextRun> ParseRichText(std::u16string_view text, bool enabled) {
    std::vector<RichTextRun> runs;
    const int length = static_cast<int>(text.size());
    if (length == 0)
        return runs;
    std::vector<Tag> tags;
    if (enabled) {
        for (std::size_t i = text.find(u'<'); i != std::u16string_view::npos; i = text.find(u'<', i + 1)) {
            if (auto tag = ReadTag(text, i)) {
                tags.push_back(*tag);
                // The search resumes just after '>'. When ReadTag fails it resumes one unit after
                // the '<', so "<<b>" still finds "<b>".
                i = static_cast<std::size_t>(tag->end - 1);
            }
        }
    }
    // Pair opens with closes: a close must match the innermost open tag; everything left
    // unpaired stays literal text.
    std::vector<std::size_t> open;
    // A mismatched close is skipped and leaves the open tag waiting. In
    // "<b><color=red>x</b></color>" the colour pair is accepted, both bold tags stay literal, and
    // the runs are [0, 3) plain and [14, 19) red.
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (!tags[i].close) {
            open.push_back(i);
        } else if (!open.empty() && tags[open.back()].kind == tags[i].kind) {
            tags[open.back()].accepted = true;
            tags[i].accepted = true;
            open.pop_back();
        }
    }

    // The default style at the bottom is never popped, since accepted closes each have an accepted
    // open before them.
    std::vector<RichTextStyle> stack{RichTextStyle{}};
    int pos = 0;
    auto emit = [&](int end) {
        // Adjacent tags leave no empty runs; a text made only of paired tags yields no runs at
        // all.
        if (end > pos)
            runs.push_back({pos, end, stack.back()});
    };
    for (const Tag& tag : tags) {
        if (!tag.accepted)
            continue;
        // Must come before the push or pop, because emit takes the style from the top of the
        // stack.
        emit(tag.begin);
        pos = tag.end;
        if (tag.close) {
            stack.pop_back();
            continue;
        }
        // Starting from the enclosing style lets nested tags combine: in
        // "<b>a<size=2>c</size></b>" the "c" is bold and of size 2.
        RichTextStyle style = stack.back();
        switch (tag.kind) {
            case TagKind::Color:
                style.color = tag.value.color;
                break;
            case TagKind::Bold:
                style.bold = true;
                break;
            case TagKind::Size:
                style.size = tag.value.size;
                break;
        }
        stack.push_back(style);
    }
    emit(length);
    return runs;
}

}  // namespace engine
