/*
 * Turns each analytics event into one JSON line and keeps the file of such lines within a byte
 * limit. Record builds the line and measures the file on disk; if the line fits, Append adds it to
 * the end, otherwise MakeRoom rewrites the whole file with a drop line first and the newest events
 * behind it. DropLine and DroppedCount are a pair: what one writes, the other must be able to read
 * back at the next rewrite, or the running total is lost.
 */
#include "analytics/EventOutbox.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <deque>
#include <fstream>
#include <system_error>

namespace forcerun {

namespace fs = std::filesystem;

// Text that is not UTF-8 is written with replacement characters rather than lost with the event.
constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;

namespace {

// The count goes out as a JSON string because DroppedCount reads it back as one; change both
// together.
std::string DropLine(std::uint64_t count) {
    nlohmann::ordered_json line;
    line["service"] = EventOutbox::kDropService;
    line["event"] = EventOutbox::kDropEvent;
    line["parameters"] = {{"count", std::to_string(count)}};
    line["time"] = EventOutbox::TimestampNow();
    return line.dump() + "\n";
}

// The count a drop line carries, or nullopt when `line` is an event of its own.
std::optional<std::uint64_t> DroppedCount(const nlohmann::json& line) {
    // value() throws on anything but an object, so the type is tested first.
    if (!line.is_object() || line.value("service", "") != EventOutbox::kDropService ||
        line.value("event", "") != EventOutbox::kDropEvent)
        return std::nullopt;
    std::uint64_t count = 0;
    const auto parameters = line.find("parameters");
    if (parameters != line.end() && parameters->is_object()) {
        const std::string text = parameters->value("count", "0");
        // from_chars leaves count alone when the text does not start with a digit or is too big
        // for 64 bits, so such a drop line adds 0, while "12" adds 12.
        std::from_chars(text.data(), text.data() + text.size(), count);
    }
    return count;
}

}  // namespace

fs::path EventOutbox::Path() const {
    const fs::path name(m_FileName);
    // A name with a folder in it differs from its own filename(): "logs/a.txt" against "a.txt".
    // The backslash is looked for by hand because outside Windows it is an ordinary character in a
    // path.
    if (m_FileName.empty() || name != name.filename() || name == "." || name == ".." ||
        m_FileName.find('\\') != std::string::npos)
        return {};
    return engine::Files::PersistentDataPath() / name;
}

std::string EventOutbox::TimestampNow() {
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const auto seconds = floor<std::chrono::seconds>(now);
    // The remainder after whole seconds is 0 to 999 and is padded to three digits, so 7 ms is
    // written as ".007Z".
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", seconds, (now - seconds).count());
}

bool EventOutbox::Record(std::string_view service, std::string_view eventName,
                         const EventParameters& parameters, std::optional<double> valueToSum) const {
    // Made an object from the start, so that an event without parameters is written with {} and
    // not null.
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& [key, value] : parameters)
        params[key] = value;
    nlohmann::ordered_json line;
    line["service"] = service;
    line["event"] = eventName;
    if (valueToSum)
        line["value_to_sum"] = *valueToSum;
    line["parameters"] = params;
    line["time"] = TimestampNow();

    // Logged before the path is looked at, so the event is in the log even when it cannot be
    // recorded.
    engine::Log::Info("analytics: {} event {} {}", service, eventName, params.dump(-1, ' ', false, kReplace));

    const fs::path path = Path();
    if (path.empty()) {
        engine::Log::Error(
            "analytics: the outbox file name \"{}\" is not a plain file name; event {} not recorded",
            m_FileName, eventName);
        return false;
    }
    const std::string text = line.dump(-1, ' ', false, kReplace) + "\n";
    std::error_code sizeError;
    std::uintmax_t size = fs::file_size(path, sizeError);
    if (sizeError) {
        std::error_code existsError;
        // Something there that has no size (a folder): appending reports what is wrong with it.
        if (fs::exists(path, existsError))
            return Append(path, text);
        // Nothing is there yet, so the whole limit is free.
        size = 0;
    }
    // Landing exactly on the limit still fits: with the default of 1048576, a file of 1048000
    // bytes takes a line of 576.
    if (size + text.size() <= m_MaxBytes)
        return Append(path, text);
    return MakeRoom(path, text);
}

bool EventOutbox::Append(const fs::path& path, const std::string& line) const {
    // A line cut short by a crash stays one broken line rather than swallowing this one too.
    std::string text = line;
    {
        // Looks at the last byte only. With a missing or empty file c keeps its newline, and
        // nothing is put in front.
        std::ifstream last(path, std::ios::binary | std::ios::ate);
        char c = '\n';
        if (last && last.tellg() > 0 && last.seekg(-1, std::ios::end) && last.get(c) && c != '\n')
            text.insert(0, 1, '\n');
    }
    // One write per line, appended: a crash loses at most the line being written.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    // Flushed here so that a failed write shows in the stream before the result is returned; the
    // destructor would hide it.
    if (out)
        out.flush();
    if (!out) {
        engine::Log::Error("analytics: cannot write the outbox \"{}\": {}", path.string(),
                           std::strerror(errno));
        return false;
    }
    return true;
}

bool EventOutbox::MakeRoom(const fs::path& path, const std::string& text) const {
    std::string readError;
    const std::optional<std::string> old = engine::Files::ReadAllText(path, &readError);
    std::error_code existsError;
    // A file that has gone since it was measured counts as empty. One that is there but cannot be
    // read is left as it is, since rewriting it would lose its events.
    if (!old && fs::exists(path, existsError)) {
        engine::Log::Error("analytics: cannot read the full outbox to make room: {}", readError);
        return false;
    }
    // Earlier drops carry over; a line that is not JSON (cut short by a crash) is a lost event too.
    std::uint64_t dropped = 0;
    std::deque<std::string> kept;
    std::size_t keptBytes = 0;
    std::string_view rest = old ? std::string_view(*old) : std::string_view();
    while (!rest.empty()) {
        const std::size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty())
            continue;
        const nlohmann::json parsed = nlohmann::json::parse(line, nullptr, false);
        if (parsed.is_discarded()) {
            ++dropped;
        } else if (const auto count = DroppedCount(parsed)) {
            // The old drop line is added to the total and not kept, so the rewritten file has a
            // single one, at its head.
            dropped += *count;
        } else {
            kept.emplace_back(line).push_back('\n');
            keptBytes += kept.back().size();
        }
    }
    // The new event goes last and is therefore the last to be dropped; an empty queue after the
    // loop means that it did not fit either.
    kept.push_back(text);
    keptBytes += text.size();
    const std::uint64_t droppedBefore = dropped;
    // Oldest first, until the drop line and what is left fit.
    std::string header = DropLine(dropped);
    // The header is rebuilt for each drop because its length can change: going from 9 to 10 adds a
    // digit. With a limit of 300, a header of 100 and three lines of 90, the sum of 370 drops one
    // line and the remaining 280 fit.
    while (!kept.empty() && header.size() + keptBytes > m_MaxBytes) {
        keptBytes -= kept.front().size();
        kept.pop_front();
        header = DropLine(++dropped);
    }
    const bool recorded = !kept.empty();
    std::string contents = header;
    contents.reserve(header.size() + keptBytes);
    for (const std::string& line : kept)
        contents += line;
    std::string writeError;
    if (!engine::Files::WriteAllTextAtomic(path, contents, &writeError)) {
        engine::Log::Error("analytics: cannot make room in the outbox: {}", writeError);
        return false;
    }
    // Gives this call's drops apart from the total: 12 carried over and 2 dropped now read as 2,
    // and 14 in all.
    engine::Log::Warning("analytics: the outbox \"{}\" reached its limit of {} bytes; {} oldest event(s) "
                         "dropped ({} in all)",
                         path.string(), m_MaxBytes, dropped - droppedBefore, dropped);
    if (!recorded)
        engine::Log::Error("analytics: an event does not fit in the outbox \"{}\" even alone; it was dropped",
                           path.string());
    return recorded;
}

}  // namespace forcerun
