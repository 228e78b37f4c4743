#pragma once
// Input recordings: one JSON object per line, one line per frame, from frame 1 on:
//   {"frame":1,"touches":[{"id":0,"phase":"Began","x":120.5,"y":300.0}],
//    "mouse":{"x":0.5,"y":959.5,"button":"None"}}
// "button" is "None", "Down" (pressed this frame), "Held" or "Up" (let go this frame). The
// mouse's stand-in touch is the touch with id -1. Reading checks that the lines make a run the
// live input could have made (touches begin before they move and end before they vanish, the
// button goes down before it goes up), so a replay never feeds the game states it cannot meet.

#include "engine/input/Touch.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One frame's line, without the line break.
std::string InputFrameToJsonLine(int frame, const InputFrame& input);

/// The frames of a recording, first line first, with each touch's delta worked out from the
/// frame before. On a fault nullopt, and `*error` names the file, the line and the fault
/// ("run.jsonl:12: ..."). Blank lines are passed over.
std::optional<std::vector<InputFrame>> ParseInputRecording(std::string_view text, std::string_view fileName,
                                                           std::string* error);
std::optional<std::vector<InputFrame>> ReadInputRecording(const std::filesystem::path& path,
                                                          std::string* error);

/// Writes a recording as the run goes. Each line is flushed as it is written, so a run that is
/// killed keeps the frames it played.
class InputRecorder {
public:
    /// Creates or truncates the file; nullptr and `*error` when it cannot.
    static std::unique_ptr<InputRecorder> Open(const std::filesystem::path& path, std::string* error);

    /// A failed write is logged once and ends the recording.
    void Write(int frame, const InputFrame& input);
    const std::filesystem::path& Path() const { return m_Path; }
    bool IsFailed() const { return m_Failed; }

private:
    InputRecorder(std::filesystem::path path, std::ofstream out);

    std::filesystem::path m_Path;
    std::ofstream m_Out;
    bool m_Failed = false;
};

}  // namespace engine
