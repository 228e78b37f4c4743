#pragma once
// Where the local analytics services put the events they are given: one JSON line per event,
//   {"service":"social","event":"...","parameters":{...},"time":"2026-01-31T12:00:00.000Z"}
// appended to a file in the persistent data folder, so that a later transport (or a person) can
// read back exactly what the game reported.
//
// The file has a size limit. An event that would pass it makes room by dropping the oldest
// events, and the file's first line then says how many went, in all, since it was last empty:
//   {"service":"outbox","event":"events_dropped","parameters":{"count":"12"},"time":"..."}

#include "analytics/AnalyticsServices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace forcerun {

class EventOutbox {
public:
    /// 1 MB: years of a few events a run.
    static constexpr std::size_t kDefaultMaxBytes = 1024 * 1024;
    static constexpr std::string_view kDropService = "outbox";
    static constexpr std::string_view kDropEvent = "events_dropped";

    /// `maxBytes` bounds the file; the drop line alone is kept even when it is longer.
    explicit EventOutbox(std::string fileName, std::size_t maxBytes = kDefaultMaxBytes)
        : m_FileName(std::move(fileName)), m_MaxBytes(maxBytes) {}

    /// The outbox file in the current persistent data folder; empty when the file name is not a
    /// plain file name (it must not lead out of the data folder).
    std::filesystem::path Path() const;

    /// Logs the event and appends its line. When the file would pass its limit, it is rewritten
    /// (replace-by-rename) with the newest lines that fit behind the drop line, and a warning says
    /// how many went. False (with an error logged that names the file and the reason) when the
    /// line could not be written, or did not fit even alone; the game goes on either way.
    bool Record(std::string_view service, std::string_view eventName, const EventParameters& parameters,
                std::optional<double> valueToSum = std::nullopt) const;

    /// UTC wall-clock time with milliseconds, as the lines carry it.
    static std::string TimestampNow();

private:
    bool Append(const std::filesystem::path& path, const std::string& line) const;
    bool MakeRoom(const std::filesystem::path& path, const std::string& line) const;

    std::string m_FileName;
    std::size_t m_MaxBytes;
};

}  // namespace forcerun
