#pragma once
// The engine's log, backed by spdlog. Messages are UTF-8 (Japanese included) and reach the
// sinks as given, except that bytes which are not UTF-8 and control characters arrive escaped
// ("\xFF", "\x0A"), so every message stays one line whatever it echoes; stderr shows
// them behind a short level prefix ("[warning] ...").
// Logging works from the first call on, from any thread.

#include <fmt/format.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Off };

namespace Log {

void Info(std::string_view message);
void Warning(std::string_view message);
void Error(std::string_view message);

namespace detail {
void Write(LogLevel level, fmt::string_view format, fmt::format_args args);
}  // namespace detail

/// Formatted forms: Log::Error("bad {}", x). A message without arguments is never formatted,
/// so braces in it stay as they are.
template <typename First, typename... Rest>
void Info(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    detail::Write(LogLevel::Info, fmt::string_view(format), fmt::make_format_args(first, rest...));
}
template <typename First, typename... Rest>
void Warning(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    detail::Write(LogLevel::Warning, fmt::string_view(format), fmt::make_format_args(first, rest...));
}
template <typename First, typename... Rest>
void Error(fmt::format_string<First, Rest...> format, First&& first, Rest&&... rest) {
    detail::Write(LogLevel::Error, fmt::string_view(format), fmt::make_format_args(first, rest...));
}

/// For a message that can come again and again while its cause lasts (a missing service asked
/// for every frame, a write that keeps failing): the first is written as it stands; repeats of
/// the same `cause` (the message itself when empty) are only counted, and the count goes out as
/// one line of the same level, "<message> (N more times in the last S s)", when a repeat comes
/// 10 s or more after the cause's last line, and "<message> (N more times)" at FlushRepeats.
void Repeating(LogLevel level, std::string_view message, std::string_view cause = {});
/// Writes the counts still held and forgets every cause, so the next run starts afresh. The
/// application calls it as it ends.
void FlushRepeats();

/// Turns the stderr output off (captures still see every line) and on again; for programs that
/// check the lines themselves and run millions of inputs, such as the fuzz targets.
void SetConsoleOutput(bool enabled);

/// Messages below `level` are dropped everywhere, captures included. Off drops everything.
void SetLevel(LogLevel level);
LogLevel GetLevel();
/// True when a message of `level` would be written at the current level.
bool IsEnabled(LogLevel level);

/// "info", "warning" or "warn", "error", "off", in any letter case; nullopt for anything else.
std::optional<LogLevel> ParseLogLevel(std::string_view name);

}  // namespace Log

/// One message as a capture saw it.
struct LogLine {
    LogLevel level = LogLevel::Info;
    std::string text;

    friend bool operator==(const LogLine&, const LogLine&) = default;
};

namespace detail {
class LogCaptureSink;
}  // namespace detail

/// Records every message written while it lives (for tests). Several captures may live at once;
/// each sees the messages written during its own lifetime.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    /// Texts of the lines of `level`, in order.
    std::vector<std::string> Texts(LogLevel level) const;
    /// How many lines of `level` read exactly `text`.
    std::size_t Count(LogLevel level, std::string_view text) const;
    void Clear();

private:
    std::shared_ptr<detail::LogCaptureSink> m_Sink;
};

}  // namespace engine
