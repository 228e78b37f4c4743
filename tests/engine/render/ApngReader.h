#pragma once
// Animated PNGs read back by tools/apng_info.py, a reader on Python's own zlib that shares no
// code with the game's writer and checks every CRC, sequence number and the frame count.

#include "ChildProcess.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace engine::test {

/// What the reader made of a file: its summary (canvas, plays, frames with size and delay), or
/// in `error` its complaint when it refused the file.
struct Decoded {
    nlohmann::json summary;
    std::string error;
};

/// With `dumpFrame` from 0, that frame's pixels also go to `dumpTo` as RGBA rows, top first.
inline Decoded Decode(const std::filesystem::path& file, int dumpFrame = -1,
                      const std::filesystem::path& dumpTo = {}) {
    std::vector<std::string> argv{FORCERUN_PYTHON, FORCERUN_APNG_INFO, file.string()};
    if (dumpFrame >= 0)
        argv.insert(argv.end(), {"--dump", std::to_string(dumpFrame), dumpTo.string()});
    const auto result = forcerun::test::RunChild(argv, std::chrono::seconds(120));
    Decoded decoded;
    if (result.exitStatus != 0) {
        decoded.error = result.errors.empty() ? "exit " + std::to_string(result.exitStatus) : result.errors;
        return decoded;
    }
    decoded.summary = nlohmann::json::parse(result.output, nullptr, false);
    if (decoded.summary.is_discarded())
        decoded.error = "not JSON: " + result.output;
    return decoded;
}

}  // namespace engine::test
