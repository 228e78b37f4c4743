#pragma once
// Where the local analytics services put the events they are given: one JSON line per event,
//   {"service":"social","event":"...","parameters":{...},"time":"2026-01-31T12:00:00.000Z"}
// appended to a file in the persistent data folder, so that a later transport (or a person) can
// read back exactly what the game reported.

#include "analytics/AnalyticsServices.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace forcerun {

class EventOutbox {
public:
    explicit EventOutbox(std::string fileName) : m_FileName(std::move(fileName)) {}

    /// The outbox file in the current persistent data folder; empty when the file name is not a
    /// plain file name (it must not lead out of the data folder).
    std::filesystem::path Path() const;

    /// Logs the event and appends its line. False (with an error logged that names the file and
    /// the reason) when the line could not be written; the game goes on either way.
    bool Record(std::string_view service, std::string_view eventName, const EventParameters& parameters,
                std::optional<double> valueToSum = std::nullopt) const;

    /// UTC wall-clock time with milliseconds, as the lines carry it.
    static std::string TimestampNow();

private:
    std::string m_FileName;
};

}  // namespace forcerun
