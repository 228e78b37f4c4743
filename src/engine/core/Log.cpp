#include "engine/core/Log.h"

#include "engine/core/Utf8.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/base_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <mutex>

namespace engine {

namespace detail {

class LogCaptureSink final : public spdlog::sinks::base_sink<std::mutex> {
public:
    // Returns a copy made under the lock, so the caller can walk it while other threads keep
    // logging.
    std::vector<LogLine> Lines() {
        std::lock_guard<std::mutex> lock(mutex_);
        return m_Lines;
    }
    void Clear() {
        std::lock_guard<std::mutex> lock(mutex_);
        m_Lines.clear();
    }

protected:
    // base_sink holds mutex_ while these run.
    void sink_it_(const spdlog::details::log_msg& message) override {
        // Folds spdlog's levels into ours: critical counts as Error, and anything below warn as
        // Info.
        LogLevel level = LogLevel::Info;
        if (message.level >= spdlog::level::err) {
            level = LogLevel::Error;
        } else if (message.level == spdlog::level::warn) {
            level = LogLevel::Warning;
        }
        // The payload is only a view of the message being logged, so the text must be copied to
        // outlive this call.
        m_Lines.push_back(LogLine{level, std::string(message.payload.data(), message.payload.size())});
    }
    void flush_() override {}

private:
    std::vector<LogLine> m_Lines;
};

}  // namespace detail

namespace {

// Serves both as the level of a message and as the logger's threshold. Off makes sense only as a
// threshold, so WriteText and IsEnabled turn it away as a message level.
spdlog::level::level_enum ToSpdlog(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return spdlog::level::info;
        case LogLevel::Warning:
            return spdlog::level::warn;
        case LogLevel::Error:
            return spdlog::level::err;
        case LogLevel::Off:
            break;
    }
    return spdlog::level::off;
}

struct LogState {
    // Captures come and go while other threads may be logging; the distributing sink guards
    // its own sink list, which the logger's plain vector would not.
    std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks;
    // Kept apart from the sink list so SetConsoleOutput can take this very sink out and put it
    // back.
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::logger> logger;

    LogState() : sinks(std::make_shared<spdlog::sinks::dist_sink_mt>()) {
        console = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
        console->set_pattern("[%^%l%$] %v");
        sinks->add_sink(console);
        logger = std::make_shared<spdlog::logger>("forcerun", sinks);
        logger->set_level(spdlog::level::info);
    }
};

// The first call builds the state; the language makes that initialization happen once even when
// several threads arrive together.
LogState& State() {
    // Never destroyed, so logging from static destructors still has a logger.
    static LogState* state = new LogState();
    return *state;
}

void WriteText(LogLevel level, std::string_view message) {
    const spdlog::level::level_enum spdLevel = ToSpdlog(level);
    if (spdLevel == spdlog::level::off) {
        return;
    }
    // Messages carry outside text (file contents, paths, arguments); the log stays UTF-8, one
    // line a message, whatever those hold. The check is cheap, and plain text goes through
    // without a copy.
    std::string escaped;
    if (!Utf8::IsOneLine(message)) {
        escaped = Utf8::EscapeForLine(message);
        message = escaped;
    }
    // spdlog reports its own failures through its error handler; nothing escapes to the caller.
    State().logger->log(spdLevel, spdlog::string_view_t(message.data(), message.size()));
}

// Causes of repeating messages: what was said, and what has come since it was said.
struct RepeatState {
    struct Cause {
        LogLevel level = LogLevel::Info;
        std::string message;
        std::size_t repeats = 0;
        std::chrono::steady_clock::time_point lastWritten;
    };
    std::mutex mutex;
    std::map<std::string, Cause, std::less<>> causes;
};

RepeatState& Repeats() {
    static RepeatState* state = new RepeatState();
    return *state;
}

constexpr std::chrono::seconds kRepeatInterval{10};

}  // namespace

namespace Log {

void Repeating(LogLevel level, std::string_view message, std::string_view cause) {
    if (!IsEnabled(level))
        return;
    const std::string_view key = cause.empty() ? message : cause;
    const auto now = std::chrono::steady_clock::now();
    std::string line;
    {
        RepeatState& state = Repeats();
        std::lock_guard<std::mutex> lock(state.mutex);
        auto it = state.causes.find(key);
        if (it == state.causes.end()) {
            state.causes.emplace(std::string(key), RepeatState::Cause{level, std::string(message), 0, now});
            line = std::string(message);
        } else {
            RepeatState::Cause& known = it->second;
            ++known.repeats;
            const auto since = now - known.lastWritten;
            if (since < kRepeatInterval)
                return;
            line = fmt::format("{} ({} more times in the last {} s)", known.message, known.repeats,
                               std::chrono::duration_cast<std::chrono::seconds>(since).count());
            known.repeats = 0;
            known.lastWritten = now;
        }
    }
    // Written outside the lock: a sink may log in turn.
    WriteText(level, line);
}

void FlushRepeats() {
    std::vector<std::pair<LogLevel, std::string>> lines;
    {
        RepeatState& state = Repeats();
        std::lock_guard<std::mutex> lock(state.mutex);
        for (const auto& [key, cause] : state.causes)
            if (cause.repeats > 0)
                lines.emplace_back(cause.level, fmt::format("{} ({} more times)", cause.message, cause.repeats));
        state.causes.clear();
    }
    for (const auto& [level, line] : lines)
        WriteText(level, line);
}

void Info(std::string_view message) {
    WriteText(LogLevel::Info, message);
}
void Warning(std::string_view message) {
    WriteText(LogLevel::Warning, message);
}
void Error(std::string_view message) {
    WriteText(LogLevel::Error, message);
}

void detail::Write(LogLevel level, fmt::string_view format, fmt::format_args args) {
    // Checked before formatting, so a message below the threshold costs no formatting work.
    if (!IsEnabled(level)) {
        return;
    }
    std::string text;
    try {
        text = fmt::vformat(format, args);
    } catch (const std::exception& e) {
        // A formatter that throws must not take the caller down; keep the raw format visible.
        text = std::string(format.data(), format.size()) + " (format failed: " + e.what() + ")";
    }
    WriteText(level, text);
}

void SetConsoleOutput(bool enabled) {
    LogState& state = State();
    // Removing first makes repeated calls harmless: enabling twice still leaves one console sink,
    // so lines are not printed double.
    state.sinks->remove_sink(state.console);
    if (enabled)
        state.sinks->add_sink(state.console);
}

void SetLevel(LogLevel level) {
    State().logger->set_level(ToSpdlog(level));
}

// The reverse of ToSpdlog, with spdlog's finer levels folded into the nearest of ours.
LogLevel GetLevel() {
    switch (State().logger->level()) {
        case spdlog::level::trace:
        case spdlog::level::debug:
        case spdlog::level::info:
            return LogLevel::Info;
        case spdlog::level::warn:
            return LogLevel::Warning;
        case spdlog::level::err:
        case spdlog::level::critical:
            return LogLevel::Error;
        default:
            return LogLevel::Off;
    }
}

bool IsEnabled(LogLevel level) {
    const spdlog::level::level_enum spdLevel = ToSpdlog(level);
    return spdLevel != spdlog::level::off && State().logger->should_log(spdLevel);
}

// Lowers ASCII letters only, without consulting the locale, so "WARN" becomes "warn" and gives
// Warning. Spaces are not trimmed: " info" gives nullopt.
std::optional<LogLevel> ParseLogLevel(std::string_view name) {
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    if (lower == "info") {
        return LogLevel::Info;
    }
    if (lower == "warning" || lower == "warn") {
        return LogLevel::Warning;
    }
    if (lower == "error") {
        return LogLevel::Error;
    }
    if (lower == "off") {
        return LogLevel::Off;
    }
    return std::nullopt;
}

}  // namespace Log

LogCapture::LogCapture() : m_Sink(std::make_shared<detail::LogCaptureSink>()) {
    State().sinks->add_sink(m_Sink);
}

// Removal takes the distributing sink's lock, so it waits for a message being delivered, and none
// reaches this capture afterwards.
LogCapture::~LogCapture() {
    State().sinks->remove_sink(m_Sink);
}

std::vector<LogLine> LogCapture::Lines() const {
    return m_Sink->Lines();
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::vector<std::string> texts;
    // Lines() hands back a copy, so moving texts out of it leaves the recorded lines intact.
    for (LogLine& line : m_Sink->Lines()) {
        if (line.level == level) {
            texts.push_back(std::move(line.text));
        }
    }
    return texts;
}

// The whole text must match, without the level prefix, which belongs to the console pattern and is
// not recorded.
std::size_t LogCapture::Count(LogLevel level, std::string_view text) const {
    std::size_t count = 0;
    for (const LogLine& line : m_Sink->Lines()) {
        if (line.level == level && line.text == text) {
            ++count;
        }
    }
    return count;
}

void LogCapture::Clear() {
    m_Sink->Clear();
}

}  // namespace engine
