// Input recordings (--replay): a file is taken whole, as frames the live input could have made,
// or refused with the file and the line. What is taken writes back to the same frames.

#include "FuzzSupport.h"

#include "engine/input/InputRecording.h"

namespace {
constexpr const char* kFile = "run.jsonl";
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    fuzz::LogCheck log;
    std::string error;
    const auto frames = engine::ParseInputRecording(fuzz::AsText(data, size), kFile, &error);
    if (!frames) {
        fuzz::CheckRefusal(error, std::string(kFile) + ":");
        return 0;
    }
    std::string written;
    for (std::size_t i = 0; i < frames->size(); ++i)
        written += engine::InputFrameToJsonLine(static_cast<int>(i) + 1, (*frames)[i]) + "\n";
    std::string again;
    const auto reread = engine::ParseInputRecording(written, kFile, &again);
    fuzz::Check(reread.has_value(), "a recording written from a replay is refused", again);
    fuzz::Check(*reread == *frames, "a recording written from a replay reads back differently", written);
    return 0;
}
