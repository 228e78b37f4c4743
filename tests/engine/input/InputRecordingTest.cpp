// Recording lines: their exact form, reading them back, and the errors of bad files.

#include "InputText.h"

#include "engine/input/InputRecording.h"
#include "engine/input/InputSystem.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

TEST(InputRecordingTest, ALineHoldsTheFrameTheTouchesAndTheMouse) {
    InputFrame frame;
    frame.touches.push_back({0, TouchPhase::Began, {120.5f, 300.0f}, {0.0f, 0.0f}});
    frame.touches.push_back({kMouseTouchId, TouchPhase::Stationary, {1.25f, -2.0f}, {0.0f, 0.0f}});
    frame.mouse = {{0.5f, 959.5f}, false, true, false};
    // The line is compared as text, so key order, the lack of spaces and number forms such as
    // 300.0 are part of the format. The deltas are not written.
    EXPECT_EQ(InputFrameToJsonLine(3, frame),
              R"({"frame":3,"touches":[{"id":0,"phase":"Began","x":120.5,"y":300.0},)"
              R"({"id":-1,"phase":"Stationary","x":1.25,"y":-2.0}],)"
              R"("mouse":{"x":0.5,"y":959.5,"button":"Held"}})");
}

TEST(InputRecordingTest, FramesReadBackExactlyWithTheirDeltas) {
    // Frames made by the live rules, with positions that have no short decimal form.
    InputSystem input;
    std::vector<InputFrame> made;
    // Injected input shows up in a frame only after BeginFrame, so each call gathers what was
    // injected since the last one and keeps a copy of the result.
    auto next = [&] {
        input.BeginFrame();
        made.push_back(input.Frame());
    };
    input.InjectFingerDown(0, Vec2(0.1f, 1.0f / 3.0f));
    next();
    input.InjectFingerMove(0, Vec2(2.0f / 3.0f, 1e-7f));
    input.InjectFingerDown(1, Vec2(539.99f, 959.01f));
    next();
    // Frame 3 takes a press, a lift and a cancel at once. Frame 4 gets no injection, so the held
    // button has to carry over by itself.
    input.InjectMouseButton(true, Vec2(7.7f, 8.8f));
    input.InjectFingerUp(0, Vec2(3.0f, 4.0f));
    input.InjectFingerCancel(1);
    next();
    next();
    input.InjectMouseButton(false, Vec2(7.7f, 8.8f));
    next();

    std::string text;
    // Frames are numbered from 1 in the file, hence i + 1. The \r\n endings make the parser cope
    // with a carriage return before the newline.
    for (std::size_t i = 0; i < made.size(); ++i)
        text += InputFrameToJsonLine(static_cast<int>(i) + 1, made[i]) + "\r\n";
    std::string error;
    const auto read = ParseInputRecording(text, "run.jsonl", &error);
    ASSERT_TRUE(read) << error;
    // For this to hold, a value such as 1/3 must be written with enough digits to give the same
    // float back.
    EXPECT_EQ(*read, made);
    // The deltas are worked out again, not taken on trust: frame 2's move is there.
    EXPECT_EQ((*read)[1].touches[0].deltaPosition, Vec2(2.0f / 3.0f, 1e-7f) - Vec2(0.1f, 1.0f / 3.0f));
}

// Builds one recording line with the mouse at (0,0). The touches text is pasted in unchecked, so a
// case can pass malformed entries; Line(1, "") is a good frame without touches.
std::string Line(int frame, const std::string& touches, const std::string& button = "None") {
    return R"({"frame":)" + std::to_string(frame) + R"(,"touches":[)" + touches +
           R"(],"mouse":{"x":0,"y":0,"button":")" + button + R"("}})" + "\n";
}

// x is raw JSON text, not a number, so a case can put a quoted string or 1e300 there.
std::string TouchJson(int id, const char* phase, const std::string& x = "1") {
    return R"({"id":)" + std::to_string(id) + R"(,"phase":")" + phase + R"(","x":)" + x + R"(,"y":2})";
}

TEST(InputRecordingTest, BadFilesNameTheLineAndTheFault) {
    const std::string began = TouchJson(0, "Began");
    struct Case {
        std::string text;
        std::string expected;  // after "run.jsonl:"
    };
    const Case cases[] = {
        {Line(1, "") + "{oops\n", "2: invalid JSON at column 2: "},
        {"\n  \n" + Line(1, "") + "[1, 2]\n", "4: a frame must be a JSON object"},
        // Well-formed, but too large for a double: the parser throws another kind of error.
        {"1e999\n", "1: invalid JSON: number overflow parsing '1e999'"},
        {R"({"frame":1,"mouse":{"x":0,"y":0,"button":"None"}})", R"(1: the frame has no "touches")"},
        {R"({"frame":1,"touches":[]})", R"(1: the frame has no "mouse")"},
        {R"({"frame":1,"touches":{},"mouse":{}})", R"(1: "touches" must be an array)"},
        {Line(2, ""), "1: frame 2 where frame 1 was due"},
        {Line(1, "") + Line(1, ""), "2: frame 1 where frame 2 was due"},
        {R"({"frame":"1","touches":[],"mouse":{}})", R"(1: the frame: "frame" is "1", not a whole number)"},
        {Line(1, R"({"id":0,"phase":"Start","x":1,"y":2})"), R"(1: touch 0: "Start" is not a phase)"},
        {Line(1, R"({"id":0,"x":1,"y":2})"), R"(1: touch 0 has no "phase")"},
        {Line(1, TouchJson(0, "Began", R"("a")")), R"(1: touch 0: "x" is "a", not a number)"},
        {Line(1, TouchJson(0, "Began", "1e300")), R"(1: touch 0: "x" is out of range)"},
        {Line(1, TouchJson(-2, "Began")), R"(1: a touch: "id" is -2, outside -1 to )"},
        {Line(1, TouchJson(0, "Began").replace(6, 1, "0.5")),
         R"(1: a touch: "id" is 0.5, not a whole number)"},
        {Line(1, began + "," + began), "1: touch 0 is listed twice"},
        {Line(1, TouchJson(3, "Moved")), "1: touch 3 is Moved but never began"},
        {Line(1, began) + Line(2, TouchJson(0, "Ended")) + Line(3, TouchJson(0, "Stationary")),
         "3: touch 0 is Stationary but never began"},
        {Line(1, began) + Line(2, began), "2: touch 0 begins while it is on the screen already"},
        {Line(1, began) + Line(2, ""), "2: touch 0 is missing; a touch leaves with Ended or Canceled"},
        {Line(1, "", "Held"), "1: the mouse button is Held but never went down"},
        {Line(1, "", "Up"), "1: the mouse button is Up but never went down"},
        {Line(1, "", "Down") + Line(2, "", "Down"), "2: the mouse button goes down while it is held"},
        {Line(1, "", "Down") + Line(2, "", "None"), "2: the mouse button is let go without Up"},
        {Line(1, "", "Pressed"), R"(1: the mouse: "Pressed" is not a button state)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message left by the previous one cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(ParseInputRecording(c.text, "run.jsonl", &error));
        // Only the beginning is compared, because a message may go on with text the table leaves
        // out, such as the upper limit of the id range.
        EXPECT_THAT(error, StartsWith("run.jsonl:" + c.expected));
    }
}

TEST(InputRecordingTest, AGoodFileWithBlankLinesAndAnEmptyFileRead) {
    std::string error;
    // The blank line is not a frame, so the cancel is still frame 2. Once canceled, touch 0 may be
    // absent from frame 3 without an error.
    const auto frames = ParseInputRecording(
        Line(1, TouchJson(0, "Began")) + "\n" + Line(2, TouchJson(0, "Canceled")) + Line(3, ""), "run.jsonl",
        &error);
    ASSERT_TRUE(frames) << error;
    ASSERT_EQ(frames->size(), 3u);
    EXPECT_EQ(TouchesText((*frames)[1]), "0:Canceled(1,2)");
    const auto none = ParseInputRecording("", "empty.jsonl", &error);
    // An empty text is a success with no frames, which differs from the empty result of a failed
    // read.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->empty());
}

TEST(InputRecordingTest, FilesThatCannotBeOpenedAreNamed) {
    std::string error;
    EXPECT_FALSE(ReadInputRecording("no-such-folder/run.jsonl", &error));
    EXPECT_THAT(error, HasSubstr("no-such-folder/run.jsonl"));
    // Without this, the message of the first call could satisfy the check on the second.
    error.clear();
    EXPECT_EQ(InputRecorder::Open("no-such-folder/run.jsonl", &error), nullptr);
    EXPECT_THAT(error, HasSubstr("\"no-such-folder/run.jsonl\""));
}

}  // namespace
}  // namespace engine::test
