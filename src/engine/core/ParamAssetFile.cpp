#include "engine/core/ParamAssetFile.h"

#include "engine/core/Files.h"
#include "engine/core/World.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <vector>

namespace engine::ParamAssetFile {

namespace {

// ---- a scan of the file's top-level object: where each key's value sits in the text

struct Member {
    std::string key;
    std::size_t keyBegin = 0;
    std::size_t valueBegin = 0;
    std::size_t valueEnd = 0;
};

struct Layout {
    std::vector<Member> members;
    std::size_t close = 0;  // the top-level '}'
};

class Scanner {
public:
    explicit Scanner(std::string_view text) : m_Text(text) {}

    std::optional<Layout> Scan(std::string* error) {
        Layout layout;
        SkipSpace();
        if (!Take('{'))
            return Fail("the file is not a JSON object", error);
        for (;;) {
            SkipSpace();
            if (Peek() == '}')
                break;
            Member member;
            member.keyBegin = m_At;
            if (Peek() != '"' || !SkipString())
                return Fail("a key is not a string", error);
            member.key = nlohmann::json::parse(m_Text.substr(member.keyBegin, m_At - member.keyBegin)).get<std::string>();
            SkipSpace();
            if (!Take(':'))
                return Fail("a key has no ':'", error);
            SkipSpace();
            member.valueBegin = m_At;
            if (!SkipValue())
                return Fail("a value does not end", error);
            member.valueEnd = m_At;
            layout.members.push_back(std::move(member));
            SkipSpace();
            if (Take(','))
                continue;
            if (Peek() != '}')
                return Fail("members are not separated by ','", error);
            break;
        }
        layout.close = m_At;
        return layout;
    }

private:
    static std::nullopt_t Fail(std::string_view what, std::string* error) {
        if (error != nullptr)
            *error = std::string(what);
        return std::nullopt;
    }
    char Peek() const { return m_At < m_Text.size() ? m_Text[m_At] : '\0'; }
    bool Take(char c) {
        if (Peek() != c)
            return false;
        ++m_At;
        return true;
    }
    void SkipSpace() {
        while (m_At < m_Text.size() && (m_Text[m_At] == ' ' || m_Text[m_At] == '\t' || m_Text[m_At] == '\n' ||
                                        m_Text[m_At] == '\r'))
            ++m_At;
    }
    bool SkipString() {
        ++m_At;  // the opening quote
        while (m_At < m_Text.size()) {
            const char c = m_Text[m_At++];
            if (c == '\\')
                ++m_At;
            else if (c == '"')
                return true;
        }
        return false;
    }
    bool SkipValue() {
        if (Peek() == '"')
            return SkipString();
        if (Peek() == '{' || Peek() == '[') {
            int depth = 0;
            while (m_At < m_Text.size()) {
                const char c = m_Text[m_At];
                if (c == '"') {
                    if (!SkipString())
                        return false;
                    continue;
                }
                ++m_At;
                if (c == '{' || c == '[')
                    ++depth;
                else if ((c == '}' || c == ']') && --depth == 0)
                    return true;
            }
            return false;
        }
        const std::size_t begin = m_At;
        while (m_At < m_Text.size() && std::string_view(",}] \t\r\n").find(m_Text[m_At]) == std::string_view::npos)
            ++m_At;
        return m_At > begin;
    }

    std::string_view m_Text;
    std::size_t m_At = 0;
};

// ---- values as text

/// Floats as the shortest text that reads back as the same float (0.1, not 0.10000000149), and
/// whole numbers without a fraction, as designers type them.
void Tidy(JsonOut& value) {
    if (value.is_structured()) {
        for (auto& item : value)
            Tidy(item);
        return;
    }
    if (!value.is_number_float())
        return;
    const double v = value.get<double>();
    if (std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 1e15) {
        value = static_cast<long long>(v);
        return;
    }
    const float f = static_cast<float>(v);
    if (static_cast<double>(f) != v)
        return;
    char buffer[32];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, f).ptr;
    value = std::stod(std::string(buffer, end));
}

bool IsFlat(const JsonOut& value) {
    if (!value.is_structured())
        return true;
    for (const auto& item : value)
        if (item.is_structured())
            return false;
    return true;
}

/// One line with ", " and ": " between parts: how the files write short arrays.
std::string OneLine(const JsonOut& value) {
    if (value.is_array()) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i)
            text += (i > 0 ? ", " : "") + OneLine(value[i]);
        return text + "]";
    }
    if (value.is_object()) {
        std::string text = "{";
        bool first = true;
        for (const auto& [key, item] : value.items()) {
            text += (first ? "" : ", ") + JsonOut(key).dump() + ": " + OneLine(item);
            first = false;
        }
        return text + "}";
    }
    return value.dump(-1, ' ', false);
}

std::string Indented(const JsonOut& value, std::string_view indent) {
    std::string text = value.dump(2, ' ', false);
    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 1 + indent.size())
        text.insert(at + 1, indent);
    return text;
}

/// Lines for the parts that hold records or lists, one line for each flat part: how the hand-kept
/// files write lists of colours and vectors.
std::string Pretty(const JsonOut& value, const std::string& indent) {
    if (!value.is_structured() || value.empty())
        return OneLine(value);
    const std::string inner = indent + "  ";
    std::string text = value.is_array() ? "[\n" : "{\n";
    bool first = true;
    for (const auto& [key, item] : value.items()) {
        text += (first ? "" : ",\n") + inner + (value.is_object() ? JsonOut(key).dump() + ": " : "") +
                (IsFlat(item) ? OneLine(item) : Pretty(item, inner));
        first = false;
    }
    return text + "\n" + indent + (value.is_array() ? "]" : "}");
}

std::string IndentOf(std::string_view text, std::size_t at) {
    const std::size_t lineStart = text.rfind('\n', at == 0 ? 0 : at - 1);
    const std::size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    std::size_t end = begin;
    while (end < at && (text[end] == ' ' || text[end] == '\t'))
        ++end;
    return std::string(text.substr(begin, end - begin));
}

std::vector<FieldInfo> FieldsOf(const ParamAsset& asset) {
    return ListFields(const_cast<ParamAsset&>(asset));  // listing only reads
}

}  // namespace

std::optional<std::string> Merge(std::string_view original, const ParamAsset& current, const ParamAsset& asRead,
                                 std::string* error) {
    const auto layout = Scanner(original).Scan(error);
    if (!layout)
        return std::nullopt;
    const std::vector<FieldInfo> now = FieldsOf(current);
    const std::string indent = layout->members.empty() ? std::string("  ")
                                                       : IndentOf(original, layout->members.front().keyBegin);
    // Files written by a tool put every number on its own line; hand-kept ones keep flat parts
    // on one line. Each value keeps the way its file writes values.
    const auto parsed = JsonOut::parse(original, nullptr, false);
    const bool toolWritten = !parsed.is_discarded() && parsed.dump(2, ' ', false) + "\n" == original;
    const auto layoutLike = [&](const JsonOut& value, const std::string& at) {
        return toolWritten ? Indented(value, at) : (IsFlat(value) ? OneLine(value) : Pretty(value, at));
    };

    struct Splice {
        std::size_t begin, end;
        std::string text;
    };
    std::vector<Splice> splices;
    std::string appended;
    // Fields not listed keep the file's own text, to the byte.
    for (const std::size_t i : current.DifferingFields(asRead)) {
        JsonOut value = FieldToJson(now[i].field, *now[i].type);
        Tidy(value);
        const std::string key(now[i].name);
        const auto member = std::find_if(layout->members.begin(), layout->members.end(),
                                         [&](const Member& m) { return m.key == key; });
        if (member != layout->members.end()) {
            const std::string_view old = original.substr(member->valueBegin, member->valueEnd - member->valueBegin);
            const bool oneLine = old.find('\n') == std::string_view::npos;
            const std::string at = IndentOf(original, member->keyBegin);
            splices.push_back({member->valueBegin, member->valueEnd, oneLine ? OneLine(value) : layoutLike(value, at)});
        } else {
            appended += fmt::format(",\n{}{}: {}", indent, JsonOut(key).dump(), layoutLike(value, indent));
        }
    }

    std::string text(original);
    if (!appended.empty()) {
        if (layout->members.empty()) {
            text.replace(layout->close, 0, appended.substr(1) + "\n");
        } else {
            text.insert(layout->members.back().valueEnd, appended);
        }
    }
    // Back to front, so earlier offsets stay true (the appended keys come after every value).
    for (auto it = splices.rbegin(); it != splices.rend(); ++it)
        text.replace(it->begin, it->end - it->begin, it->text);
    return text;
}

std::optional<std::string> MergedText(const ParamAsset& asset, std::string* error) {
    World* world = World::Current();
    if (world == nullptr || asset.ResourcePath().empty()) {
        if (error != nullptr)
            *error = "the asset was not loaded from a file";
        return std::nullopt;
    }
    const auto path = world->Resources().Resolve(asset.ResourcePath(), error);
    if (!path)
        return std::nullopt;
    const auto original = Files::ReadAllText(*path, error);
    if (!original)
        return std::nullopt;
    const auto asRead = std::dynamic_pointer_cast<ParamAsset>(world->Assets().LoadFresh(asset.ResourcePath(), error));
    if (!asRead)
        return std::nullopt;
    return Merge(*original, asset, *asRead, error);
}

bool Save(const ParamAsset& asset, std::string* error) {
    const auto text = MergedText(asset, error);
    if (!text)
        return false;
    const auto path = World::Current()->Resources().Resolve(asset.ResourcePath(), error);
    return path && Files::WriteAllTextAtomic(*path, *text, error);
}

std::string FileName(const ParamAsset& asset) {
    const std::string& path = asset.ResourcePath();
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? path : path.substr(slash + 1)) + ".json";
}

}  // namespace engine::ParamAssetFile
