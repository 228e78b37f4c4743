#include "analytics/EventOutbox.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/chrono.h>
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>

namespace forcerun {

namespace fs = std::filesystem;

// Text that is not UTF-8 is written with replacement characters rather than lost with the event.
constexpr auto kReplace = nlohmann::ordered_json::error_handler_t::replace;

fs::path EventOutbox::Path() const {
    const fs::path name(m_FileName);
    if (m_FileName.empty() || name != name.filename() || name == "." || name == ".." ||
        m_FileName.find('\\') != std::string::npos)
        return {};
    return engine::Files::PersistentDataPath() / name;
}

std::string EventOutbox::TimestampNow() {
    using namespace std::chrono;
    const auto now = floor<milliseconds>(system_clock::now());
    const auto seconds = floor<std::chrono::seconds>(now);
    return fmt::format("{:%Y-%m-%dT%H:%M:%S}.{:03}Z", seconds, (now - seconds).count());
}

bool EventOutbox::Record(std::string_view service, std::string_view eventName,
                         const EventParameters& parameters, std::optional<double> valueToSum) const {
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

    engine::Log::Info("analytics: {} event {} {}", service, eventName, params.dump(-1, ' ', false, kReplace));

    const fs::path path = Path();
    if (path.empty()) {
        engine::Log::Error(
            "analytics: the outbox file name \"{}\" is not a plain file name; event {} not recorded",
            m_FileName, eventName);
        return false;
    }
    // One write per line, appended: a crash loses at most the line being written.
    std::ofstream out(path, std::ios::binary | std::ios::app);
    const std::string text = line.dump(-1, ' ', false, kReplace) + "\n";
    if (out)
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    if (out)
        out.flush();
    if (!out) {
        engine::Log::Error("analytics: cannot write the outbox \"{}\": {}", path.string(),
                           std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace forcerun
