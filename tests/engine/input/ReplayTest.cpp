// Whole application runs: input injected and recorded in one run, replayed in another, as the
// game's components read it.

#include "InputText.h"

#include "engine/core/Application.h"
#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/input/Input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <stdlib.h>

namespace engine::test {

// What a game component sees of input, once per update.
std::vector<InputFrame>& SeenFrames() {
    // Shared by all applications the process runs and outlives them, so a run can be examined
    // after its application is gone. It has to be cleared between runs, or their frames pile up in
    // one list.
    static std::vector<InputFrame> frames;
    return frames;
}

class InputProbe : public Component {
protected:
    // Stores a copy, since the current frame is replaced at the next step.
    void OnUpdate() override { SeenFrames().push_back(Input::Frame()); }
};

}  // namespace engine::test

ENGINE_REGISTER_COMPONENT_AS(engine::test::InputProbe, "InputProbe")

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// A file that cannot be opened gives an empty list, so it shows up as a wrong line count and not
// as an error here.
std::vector<std::string> ReadLines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class ReplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds
        // the path of the new directory.
        std::string pattern = (fs::temp_directory_path() / "forcerun-input-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_Dir = pattern;
        SeenFrames().clear();
    }
    void TearDown() override {
        // With an error_code, a failed cleanup does not throw out of TearDown.
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }

    // Tests pass an empty path for the side they do not use.
    AppSettings Settings(const fs::path& record, const fs::path& replay) const {
        AppSettings settings;
        settings.headless = true;
        settings.assetsRoot = FORCERUN_TEST_ASSETS_DIR;
        settings.recordFile = record;
        settings.replayFile = replay;
        return settings;
    }

    fs::path m_Dir;
};

// One finger and the mouse through every phase: a drag, a pause, a lift, a cancel, a click that
// stands in for a touch, a finger taking over from it, and a press still held at the end.
const std::vector<std::function<void()>>& Script() {
    // One entry is what gets injected before one step, so the first becomes frame 1, and an empty
    // lambda is a frame without new input. There are 14 entries; changing that also means changing
    // the expected touches and the "14 frames" log text in the test below.
    static const std::vector<std::function<void()>> script = {
        [] { Input::InjectFingerDown(0, Vec2(100.0f, 200.0f)); },
        [] { Input::InjectFingerMove(0, Vec2(110.5f, 190.25f)); },
        [] {},
        [] {
            Input::InjectFingerMove(0, Vec2(140.0f, 180.0f));
            Input::InjectFingerDown(1, Vec2(300.0f, 400.0f));
        },
        [] { Input::InjectFingerUp(0, Vec2(141.0f, 179.0f)); },
        [] { Input::InjectFingerCancel(1); },
        [] { Input::InjectMouseMove(Vec2(20.0f, 30.0f)); },
        [] { Input::InjectMouseButton(true, Vec2(21.0f, 31.0f)); },
        [] { Input::InjectMouseMove(Vec2(25.0f, 31.0f)); },
        [] {},
        [] { Input::InjectMouseButton(false, Vec2(26.0f, 31.0f)); },
        [] { Input::InjectMouseButton(true, Vec2(50.0f, 50.0f)); },
        [] { Input::InjectFingerDown(0, Vec2(60.0f, 60.0f)); },
        [] { Input::InjectFingerMove(0, Vec2(61.0f, 60.0f)); },
    };
    return script;
}

TEST_F(ReplayTest, AReplayGivesTheRecordedRunFrameByFrame) {
    const fs::path recording = m_Dir / "run.jsonl";
    {
        // The inner scope destroys the application before the recording is read back; lines still
        // buffered in an open file would be missing.
        Application app(Settings(recording, {}));
        ASSERT_TRUE(app.Start());
        for (const auto& inject : Script()) {
            inject();
            app.Step();
        }
    }
    // A copy, because the shared list is cleared before the replay.
    const std::vector<InputFrame> recorded = SeenFrames();
    ASSERT_EQ(recorded.size(), Script().size());
    std::vector<std::string> touches;
    for (const InputFrame& frame : recorded)
        touches.push_back(TouchesText(frame));
    EXPECT_THAT(touches,
                ElementsAre("0:Began(100,200)", "0:Moved(110.5,190.25)", "0:Stationary(110.5,190.25)",
                            "0:Moved(140,180) 1:Began(300,400)", "0:Ended(141,179) 1:Stationary(300,400)",
                            "1:Canceled(300,400)", "", "-1:Began(21,31)", "-1:Moved(25,31)",
                            "-1:Stationary(25,31)", "-1:Ended(26,31)", "-1:Began(50,50)",
                            "0:Began(60,60) -1:Canceled(50,50)", "0:Moved(61,60)"));
    // The finger canceled only the touch standing in for the mouse. The button itself is still
    // down, at the place it was pressed.
    EXPECT_EQ(MouseText(recorded.back()), "Held(50,50)");
    ASSERT_EQ(ReadLines(recording).size(), Script().size());

    // The replay, recorded in turn, with live input that must not mix in.
    SeenFrames().clear();
    const fs::path again = m_Dir / "again.jsonl";
    LogCapture log;
    {
        Application app(Settings(again, recording));
        ASSERT_TRUE(app.Start());
        for (std::size_t i = 0; i < Script().size(); ++i) {
            // Live input on purpose: if it leaked into the replay, a second touch or a mouse at
            // (2,2) would break the comparison with the recorded frames.
            Input::InjectFingerDown(7, Vec2(1.0f, 1.0f));
            Input::InjectMouseButton(i % 2 == 0, Vec2(2.0f, 2.0f));
            app.Step();
        }
        // Taken before the two extra steps below, which add frames the recording does not have.
        const std::vector<InputFrame> replayed(SeenFrames().begin(), SeenFrames().end());
        EXPECT_EQ(replayed, recorded);

        // Past its end the replay lets go of what it held, then live input takes over.
        app.Step();
        // The recording stops with touch 0 at (61,60) and the button held at (50,50), so one added
        // frame cancels the touch and releases the button where they were.
        EXPECT_EQ(TouchesText(SeenFrames().back()), "0:Canceled(61,60)");
        EXPECT_EQ(MouseText(SeenFrames().back()), "Up(50,50)");
        Input::InjectFingerDown(5, Vec2(9.0f, 9.0f));
        app.Step();
        // Injected finger 5 appears as touch 0: ids are given out by the input system, and 0 is
        // free again after the cancel.
        EXPECT_EQ(TouchesText(SeenFrames().back()), "0:Began(9,9)");
    }
    const std::string ended =
        "Input replay \"" + recording.string() + "\" ended after 14 frames; live input from here on";
    EXPECT_EQ(log.Count(LogLevel::Info, ended), 1u);
    std::vector<std::string> first = ReadLines(recording);
    std::vector<std::string> second = ReadLines(again);
    // The two extra lines are the releasing frame and the live one. They are cut off so that the
    // rest can be compared line by line.
    ASSERT_EQ(second.size(), first.size() + 2);
    second.resize(first.size());
    EXPECT_EQ(second, first);
}

TEST_F(ReplayTest, AFramesInputStaysTheSameForTheWholeFrame) {
    Application app(Settings({}, {}));
    ASSERT_TRUE(app.Start());
    std::vector<InputFrame> atPhysics;
    std::vector<InputFrame> atEnd;
    // Injects in the middle of a frame. The first injection, at x = 1, must stay out of frame 1
    // and begin in frame 2; the second, at x = 2, would need a third frame to appear.
    app.AddPhaseHandler(FramePhase::Physics, [&] {
        atPhysics.push_back(Input::Frame());
        Input::InjectFingerDown(0, Vec2(static_cast<float>(atPhysics.size()), 0.0f));
    });
    app.AddPhaseHandler(FramePhase::EndOfFrame, [&] { atEnd.push_back(Input::Frame()); });
    app.Step(2);
    ASSERT_EQ(SeenFrames().size(), 2u);
    // Physics, update and end of frame must all have read the same input.
    EXPECT_EQ(atPhysics, SeenFrames());
    EXPECT_EQ(atEnd, SeenFrames());
    EXPECT_EQ(TouchesText(SeenFrames()[0]), "");
    EXPECT_EQ(TouchesText(SeenFrames()[1]), "0:Began(1,0)");
}

TEST_F(ReplayTest, FilesThatCannotBeUsedStopTheStart) {
    const fs::path bad = m_Dir / "bad.jsonl";
    std::ofstream(bad) << R"({"frame":1,"touches":[],"mouse":{"x":0,"y":0,"button":"None"}})"
                       << "\n"
                       << R"({"frame":2,"touches":[{"id":0,"phase":"Moved","x":1,"y":2}],)"
                       << R"("mouse":{"x":0,"y":0,"button":"None"}})"
                       << "\n";
    const fs::path missing = m_Dir / "missing.jsonl";
    // Cannot be created because its parent folder does not exist.
    const fs::path unwritable = m_Dir / "no-folder" / "out.jsonl";
    struct Case {
        fs::path record;
        fs::path replay;
        std::string error;
    };
    const Case cases[] = {
        {{}, bad, "Cannot replay input: " + bad.string() + ":2: touch 0 is Moved but never began"},
        {{}, missing, "Cannot replay input: Cannot read \"" + missing.string() + "\""},
        {unwritable, {}, "Cannot write the input recording \"" + unwritable.string() + "\": "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        // A new capture for each case, set up before the application, so the count of one below
        // covers this start alone.
        LogCapture log;
        Application app(Settings(c.record, c.replay));
        EXPECT_FALSE(app.Start());
        const auto errors = log.Texts(LogLevel::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::StartsWith(c.error));
    }
}

}  // namespace
}  // namespace engine::test
