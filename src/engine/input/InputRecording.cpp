/*
 * Turns input frames into text with one JSON object per line, and back. InputRecorder writes each
 * frame through InputFrameToJsonLine; ParseInputRecording splits the text, parses each line and
 * hands it to a single RecordingReader. The reader carries the touches on screen and the button
 * state from one frame to the next, so lines have to reach it in order. The checks throw
 * LineFault, which the parse loop catches to add file name and line number; the first fault ends
 * the reading and no frames are returned.
 */
#include "engine/input/InputRecording.h"

#include "engine/core/Files.h"
#include "engine/core/Log.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace engine {

namespace {

using Json = nlohmann::json;

enum class Button { None, Down, Held, Up };

// Serves both directions, by value in ButtonName and by name in ReadMouse, so the written and the
// accepted spellings cannot drift apart.
constexpr std::array<std::pair<Button, std::string_view>, 4> kButtonNames = {{
    {Button::None, "None"},
    {Button::Down, "Down"},
    {Button::Held, "Held"},
    {Button::Up, "Up"},
}};

// The press is tested before the held state because both flags are set in the frame of a press:
// buttonDown and button together give Down, not Held.
Button ButtonOf(const MouseState& mouse) {
    if (mouse.buttonDown)
        return Button::Down;
    if (mouse.buttonUp)
        return Button::Up;
    return mouse.button ? Button::Held : Button::None;
}

std::string_view ButtonName(Button button) {
    for (const auto& [value, name] : kButtonNames)
        if (value == button)
            return name;
    return "None";
}

// A fault in one line; caught where the line number is known.
struct LineFault {
    std::string what;
};

// Being noreturn matters to the callers: they go on to use an iterator or a value right after the
// check, without an else branch.
[[noreturn]] void Fail(std::string what) {
    throw LineFault{std::move(what)};
}

// The callers make sure `object` is a JSON object first. The result refers into it and lives no
// longer than it does.
const Json& Member(const Json& object, std::string_view where, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        Fail(fmt::format("{} has no \"{}\"", where, key));
    return *it;
}

float Coordinate(const Json& object, std::string_view where, const char* key) {
    const Json& value = Member(object, where, key);
    if (!value.is_number())
        Fail(fmt::format("{}: \"{}\" is {}, not a number", where, key, value.dump()));
    // The finite test follows the narrowing because a value such as 1e300 fits a double but not a
    // float.
    const auto number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number))
        Fail(fmt::format("{}: \"{}\" is out of range", where, key));
    return number;
}

// Both bounds are inclusive, and `high` must not be negative, since it is cast to unsigned for the
// first comparison.
std::int64_t Integer(const Json& object, std::string_view where, const char* key, std::int64_t low,
                     std::int64_t high) {
    const Json& value = Member(object, where, key);
    bool inRange = false;
    std::int64_t number = 0;
    // The parser stores non-negative integers as unsigned. They are compared with `high` before
    // the cast to signed; cast first, 18446744073709551615 would turn into -1.
    if (value.is_number_unsigned()) {
        const auto unsignedNumber = value.get<std::uint64_t>();
        inRange = unsignedNumber <= static_cast<std::uint64_t>(high);
        number = inRange ? static_cast<std::int64_t>(unsignedNumber) : 0;
        inRange = inRange && number >= low;
    } else if (value.is_number_integer()) {
        number = value.get<std::int64_t>();
        inRange = number >= low && number <= high;
    } else {
        // Numbers written with a fraction end up here too, so 3.0 is refused even though its value
        // is whole.
        Fail(fmt::format("{}: \"{}\" is {}, not a whole number", where, key, value.dump()));
    }
    if (!inRange)
        Fail(fmt::format("{}: \"{}\" is {}, outside {} to {}", where, key, value.dump(), low, high));
    return number;
}

// The view points into the string held by `object`, so it is valid only while that JSON value
// exists.
std::string_view Text(const Json& object, std::string_view where, const char* key) {
    const Json& value = Member(object, where, key);
    if (!value.is_string())
        Fail(fmt::format("{}: \"{}\" is {}, not a string", where, key, value.dump()));
    return value.get_ref<const std::string&>();
}

// Follows a recording line by line, checking each frame against the ones before it.
class RecordingReader {
public:
    // Checks one line against the state left by the earlier ones, then moves that state on.
    // `expectedFrame` is one more than the number of frames read so far: after two frames the line
    // must say 3, so a gap or a repeat is a fault.
    InputFrame ReadFrame(const Json& line, int expectedFrame) {
        if (!line.is_object())
            Fail("a frame must be a JSON object");
        const auto frame = Integer(line, "the frame", "frame", 0, INT_MAX);
        if (frame != expectedFrame)
            Fail(fmt::format("frame {} where frame {} was due (frames go up by one from 1)", frame,
                             expectedFrame));

        InputFrame input;
        const Json& touches = Member(line, "the frame", "touches");
        if (!touches.is_array())
            Fail("\"touches\" must be an array");
        // Filled by ReadTouch, which uses it to catch an id listed twice; afterwards it shows
        // which touches the line left out.
        std::set<int> listed;
        for (const Json& entry : touches)
            input.touches.push_back(ReadTouch(entry, listed));
        // m_OnScreen still holds the state after the previous frame here. If touch 0 began in
        // frame 4 and frame 5 lists no touches, the line is refused.
        for (const auto& [id, position] : m_OnScreen)
            if (!listed.contains(id))
                Fail(fmt::format("touch {} is missing; a touch leaves with Ended or Canceled", id));
        // The state is updated only after the whole line has been checked, because ReadTouch
        // compares with the previous positions. A finished touch is dropped, so its id may begin
        // again in a later frame.
        for (const Touch& touch : input.touches) {
            if (touch.IsFinished())
                m_OnScreen.erase(touch.fingerId);
            else
                m_OnScreen[touch.fingerId] = touch.position;
        }

        input.mouse = ReadMouse(Member(line, "the frame", "mouse"));
        return input;
    }

private:
    Touch ReadTouch(const Json& entry, std::set<int>& listed) {
        if (!entry.is_object())
            Fail("each touch must be a JSON object");
        Touch touch;
        // The lower bound admits the id of the mouse's touch, and the upper one keeps the cast to
        // int lossless.
        touch.fingerId = static_cast<int>(Integer(entry, "a touch", "id", kMouseTouchId, INT_MAX));
        const std::string where = fmt::format("touch {}", touch.fingerId);
        const std::string_view phaseName = Text(entry, where, "phase");
        const auto phase = ParseTouchPhase(phaseName);
        if (!phase)
            Fail(fmt::format("{}: \"{}\" is not a phase (Began, Moved, Stationary, Ended or Canceled)", where,
                             phaseName));
        touch.phase = *phase;
        touch.position = Vec2(Coordinate(entry, where, "x"), Coordinate(entry, where, "y"));

        if (!listed.insert(touch.fingerId).second)
            Fail(fmt::format("{} is listed twice", where));
        // Began needs an id that is not on the screen, every other phase one that is. A touch that
        // begins keeps its default delta.
        const auto onScreen = m_OnScreen.find(touch.fingerId);
        if (touch.phase == TouchPhase::Began) {
            if (onScreen != m_OnScreen.end())
                Fail(fmt::format("{} begins while it is on the screen already", where));
        } else {
            if (onScreen == m_OnScreen.end())
                Fail(fmt::format("{} is {} but never began", where, phaseName));
            // The movement is not stored in the recording but rebuilt from the last position: from
            // (100, 200) to (110, 195) it is (10, -5).
            touch.deltaPosition = touch.position - onScreen->second;
        }
        return touch;
    }

    MouseState ReadMouse(const Json& entry) {
        if (!entry.is_object())
            Fail("\"mouse\" must be a JSON object");
        MouseState mouse;
        mouse.position = Vec2(Coordinate(entry, "the mouse", "x"), Coordinate(entry, "the mouse", "y"));
        const std::string_view name = Text(entry, "the mouse", "button");
        const auto known = std::find_if(kButtonNames.begin(), kButtonNames.end(),
                                        [&](const auto& pair) { return pair.second == name; });
        if (known == kButtonNames.end())
            Fail(fmt::format("the mouse: \"{}\" is not a button state (None, Down, Held or Up)", name));
        const Button button = known->first;
        // The state before this frame decides what may follow: None or Down when the button was
        // up, Held or Up when it was held. None, Down, Held, Up, None passes, while Down followed
        // by None is refused.
        const bool wasHeld = m_ButtonHeld;
        if (button == Button::Down && wasHeld)
            Fail("the mouse button goes down while it is held");
        if ((button == Button::Held || button == Button::Up) && !wasHeld)
            Fail(fmt::format("the mouse button is {} but never went down", name));
        if (button == Button::None && wasHeld)
            Fail("the mouse button is let go without Up");
        // The reverse of ButtonOf: Down sets buttonDown and button, Held only button, Up only
        // buttonUp.
        mouse.buttonDown = button == Button::Down;
        mouse.button = button == Button::Down || button == Button::Held;
        mouse.buttonUp = button == Button::Up;
        m_ButtonHeld = mouse.button;
        return mouse;
    }

    std::map<int, Vec2> m_OnScreen;  // touches not yet finished, at their last position
    // Starts as false, so the first frame of a recording can be None or Down but not Held or Up.
    bool m_ButtonHeld = false;
};

}  // namespace

// The reader accepts the result only if `frame` counts up by one from 1. The touches' deltas are
// left out, since the reader works them out from the positions.
std::string InputFrameToJsonLine(int frame, const InputFrame& input) {
    // Keys in a fixed, readable order; floats widen to doubles exactly, so reading back gives
    // the same floats.
    nlohmann::ordered_json line;
    line["frame"] = frame;
    line["touches"] = nlohmann::ordered_json::array();
    for (const Touch& touch : input.touches) {
        nlohmann::ordered_json entry;
        entry["id"] = touch.fingerId;
        entry["phase"] = TouchPhaseName(touch.phase);
        entry["x"] = static_cast<double>(touch.position.x);
        entry["y"] = static_cast<double>(touch.position.y);
        line["touches"].push_back(std::move(entry));
    }
    nlohmann::ordered_json mouse;
    mouse["x"] = static_cast<double>(input.mouse.position.x);
    mouse["y"] = static_cast<double>(input.mouse.position.y);
    mouse["button"] = ButtonName(ButtonOf(input.mouse));
    line["mouse"] = std::move(mouse);
    // Without an indent argument dump() puts everything on one line, which the reader depends on
    // because it splits at line breaks.
    return line.dump();
}

// Text without any frames gives an empty list, not nullopt; nullopt means a fault, described in
// `error` unless that is null.
std::optional<std::vector<InputFrame>> ParseInputRecording(std::string_view text, std::string_view fileName,
                                                           std::string* error) {
    std::vector<InputFrame> frames;
    RecordingReader reader;
    std::size_t lineNumber = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        // A last line without a line break makes find() return npos, which is cut to the text's
        // size; `start` then passes the end and the loop stops.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        ++lineNumber;
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        // Blank lines are skipped after being counted, so reported line numbers match the file
        // while frame numbers ignore them.
        if (line.find_first_not_of(" \t") == std::string_view::npos)
            continue;

        auto report = [&](std::string_view what) {
            if (error != nullptr)
                *error = fmt::format("{}:{}: {}", fileName, lineNumber, what);
            return std::nullopt;
        };
        Json json;
        try {
            json = Json::parse(line);
        } catch (const Json::parse_error& e) {
            std::string what = e.what();
            // The parser's own explanation, without its generic prefix.
            if (const auto colon = what.find(": "); colon != std::string::npos)
                what = what.substr(colon + 2);
            // Each line is parsed on its own, so the byte position counts from the start of this
            // line and serves as the column.
            return report(fmt::format("invalid JSON at column {}: {}", e.byte, what));
        } catch (const Json::exception& e) {
            // Well-formed text the parser still refuses, such as a number too large for a double
            // ("1e999"); it has no position.
            std::string what = e.what();
            if (const auto close = what.find("] "); close != std::string::npos)
                what = what.substr(close + 2);
            return report(fmt::format("invalid JSON: {}", what));
        }
        try {
            frames.push_back(reader.ReadFrame(json, static_cast<int>(frames.size()) + 1));
        } catch (const LineFault& fault) {
            return report(fault.what);
        }
    }
    return frames;
}

std::optional<std::vector<InputFrame>> ReadInputRecording(const std::filesystem::path& path,
                                                          std::string* error) {
    const auto text = Files::ReadAllText(path, error);
    if (!text)
        return std::nullopt;
    // The path becomes the file name in messages, so a fault in the third line reads "<path>:3:
    // ...".
    return ParseInputRecording(*text, path.string(), error);
}

InputRecorder::InputRecorder(std::filesystem::path path, std::ofstream out)
    : m_Path(std::move(path)), m_Out(std::move(out)) {
}

std::unique_ptr<InputRecorder> InputRecorder::Open(const std::filesystem::path& path, std::string* error) {
    // Cleared so that an error left by an earlier call is not given as the reason. A stream need
    // not set errno, hence the general wording when it is still 0.
    errno = 0;
    // An existing file is emptied. Binary mode keeps '\n' a single byte on every platform.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        if (error != nullptr) {
            const std::string reason =
                errno != 0 ? std::generic_category().message(errno) : std::string("cannot be created");
            *error = fmt::format("Cannot write the input recording \"{}\": {}", path.string(), reason);
        }
        return nullptr;
    }
    return std::unique_ptr<InputRecorder>(new InputRecorder(path, std::move(out)));
}

void InputRecorder::Write(int frame, const InputFrame& input) {
    // After the first failure nothing more is written, so the error is logged once and no later
    // frame lands behind a gap, which the reader would refuse.
    if (m_Failed)
        return;
    m_Out << InputFrameToJsonLine(frame, input) << '\n';
    // Flushing each frame hands it to the system at once, so it outlasts a crash of the program,
    // and a write error shows up at the frame that caused it.
    m_Out.flush();
    if (!m_Out) {
        m_Failed = true;
        Log::Error(
            "Writing the input recording \"{}\" failed at frame {}; the rest of the run is not recorded",
            m_Path.string(), frame);
    }
}

}  // namespace engine
