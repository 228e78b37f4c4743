// The forcerun executable itself: a headless screenshot of the test scene, and a window run
// under a virtual X display that is closed after a few seconds.

#include "ApngReader.h"
#include "ChildProcess.h"

#include "engine/core/Math.h"

#include <gtest/gtest.h>
#include <stb_image.h>

#include <unistd.h>

#include <csignal>
#include <cstring>
#include <memory>
#include <thread>

namespace engine::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using forcerun::test::Child;
using forcerun::test::ReadText;

/// A fresh, empty folder for one test's files.
fs::path ScratchFolder(const std::string& name) {
    // The process id keeps tests running in parallel processes apart, and anything left under the
    // same name is removed before the folder is made.
    const auto folder = fs::temp_directory_path() / ("forcerun-render-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

// Stays 0x0 without pixels when a file could not be read. At() does no bounds check, so tests
// assert the size before they look at a pixel.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<Rgba32> pixels;  // rows from the top, as in the file

    Rgba32 At(int x, int yFromBottom) const {
        // Turns a height above the bottom into a row from the top: in a picture 200 high, 0 reads
        // row 199 and 199 reads row 0.
        return pixels[static_cast<std::size_t>((height - 1 - yFromBottom) * width + x)];
    }
};

Image LoadPng(const fs::path& file) {
    Image image;
    int channels = 0;
    // Four channels are requested whatever the file holds, so that each decoded pixel fills
    // exactly one Rgba32.
    stbi_uc* data = stbi_load(file.c_str(), &image.width, &image.height, &channels, 4);
    if (data == nullptr)
        return image;
    // The pixels are copied because stb_image's buffer is released right after. The cast relies on
    // Rgba32 being four bytes in the order r, g, b, a.
    image.pixels.assign(reinterpret_cast<Rgba32*>(data),
                        reinterpret_cast<Rgba32*>(data) + image.width * image.height);
    stbi_image_free(data);
    return image;
}

// Allows a difference of 3 in each colour channel, for example 137 to 143 around 140, and ignores
// alpha. The bytes are promoted to int before the subtraction, so a negative difference does not
// wrap.
bool Near(Rgba32 a, Rgba32 b) {
    return std::abs(a.r - b.r) <= 3 && std::abs(a.g - b.g) <= 3 && std::abs(a.b - b.b) <= 3;
}

// The colours expected below, the background's and the lit box's, come from the scene in these
// test assets.
const std::map<std::string, std::string> kTestAssets = {{"FORCERUN_ASSETS_DIR", FORCERUN_TEST_ASSETS_DIR}};

TEST(ScreenshotCommand, HeadlessRunWritesTheFrameAsPngWithNoDisplay) {
    const fs::path folder = ScratchFolder("shot");
    const fs::path png = folder / "frame.png";
    // A copy, so that the display variables set here do not reach the other tests that share the
    // map.
    auto env = kTestAssets;
    env["DISPLAY"] = "";
    env["WAYLAND_DISPLAY"] = "";
    Child run({FORCERUN_EXE, "--headless", "--screenshot", png.string(), "--screenshot-frame", "3", "--width",
               "120", "--height", "200"},
              env, folder / "out.txt");
    // The log is read only after the child has ended, when everything it had to say is in the
    // file. If it failed, its output becomes the failure message.
    ASSERT_EQ(run.Wait(60s).exitStatus, 0) << ReadText(folder / "out.txt");
    const std::string out = ReadText(folder / "out.txt");
    EXPECT_NE(out.find("screenshot of frame 3 written to " + png.string()), std::string::npos) << out;
    EXPECT_EQ(out.find("GL error"), std::string::npos) << out;

    const Image image = LoadPng(png);
    ASSERT_EQ(image.width, 120);
    ASSERT_EQ(image.height, 200);
    EXPECT_TRUE(Near(image.At(0, 0), Rgba32{10, 20, 30, 255})) << "clear colour in the corner";
    EXPECT_TRUE(Near(image.At(60, 100), Rgba32{140, 70, 35, 255})) << "the lit box in the middle";
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(ScreenshotCommand, UnwritableFileFullDiskOrAFrameAfterTheLastFails) {
    const fs::path folder = ScratchFolder("badshot");
    {
        // The folder "missing" is never created. Unlike a bad option, this shows only when the
        // picture is written, so the run ends with status 1 and not 2.
        Child run({FORCERUN_EXE, "--headless", "--screenshot", (folder / "missing" / "x.png").string(),
                   "--width", "32", "--height", "32"},
                  kTestAssets, folder / "out.txt");
        EXPECT_EQ(run.Wait(60s).exitStatus, 1);
        EXPECT_NE(ReadText(folder / "out.txt").find("cannot write the PNG file"), std::string::npos)
            << ReadText(folder / "out.txt");
    }
    {
        // The file opens but takes no byte, as on a full disk: the picture is not made.
        Child run({FORCERUN_EXE, "--headless", "--screenshot", "/dev/full", "--width", "32", "--height", "32"},
                  kTestAssets, folder / "full.txt");
        EXPECT_EQ(run.Wait(60s).exitStatus, 1);
        EXPECT_NE(ReadText(folder / "full.txt").find("/dev/full: cannot write the PNG file (No space left on device)"),
                  std::string::npos)
            << ReadText(folder / "full.txt");
    }
    {
        // Frame 9 of a 3-frame run can never be drawn. That follows from the options alone and is
        // answered with status 2, the status of a bad command line.
        Child run({FORCERUN_EXE, "--headless", "--screenshot", (folder / "x.png").string(),
                   "--screenshot-frame", "9", "--frames", "3"},
                  kTestAssets, folder / "out2.txt");
        EXPECT_EQ(run.Wait(60s).exitStatus, 2);
        EXPECT_NE(ReadText(folder / "out2.txt").find("comes after the last frame"), std::string::npos);
    }
    if (!HasFailure())
        fs::remove_all(folder);
}

/// Frame `n` of an animated PNG as the independent reader decodes it.
Image DecodedFrame(const fs::path& file, int n) {
    // The dump goes next to the animation, so it is removed together with the test's folder.
    const fs::path dump = file.parent_path() / ("frame" + std::to_string(n) + ".rgba");
    const Decoded decoded = Decode(file, n, dump);
    Image image;
    // A refused file gives an empty image, and the caller's check of the width then fails instead
    // of a pixel lookup going astray.
    if (!decoded.error.empty())
        return image;
    const std::string bytes = ReadText(dump);
    image.width = decoded.summary["frames"][static_cast<std::size_t>(n)]["width"];
    image.height = decoded.summary["frames"][static_cast<std::size_t>(n)]["height"];
    // The size comes from the bytes actually read, rounded down to whole pixels, so the copy never
    // goes past the end of the string. The dump's rows start at the top, as Image expects.
    image.pixels.resize(bytes.size() / 4);
    std::memcpy(image.pixels.data(), bytes.data(), image.pixels.size() * 4);
    return image;
}

TEST(CaptureCommand, HeadlessRunWritesEveryKthFrameOfTheSpanScaledDown) {
    const fs::path folder = ScratchFolder("capture");
    const fs::path apng = folder / "run.png";
    auto env = kTestAssets;
    env["DISPLAY"] = "";
    env["WAYLAND_DISPLAY"] = "";
    // Six frames from 3 on are 3 to 8; every second one leaves 3, 5 and 7, which is why the log
    // says "3 to 7". A width of 60 halves the 120x200 picture to 60x100.
    Child run({FORCERUN_EXE, "--headless", "--capture", apng.string(), "--capture-from", "3", "--capture-frames",
               "6", "--capture-every", "2", "--capture-width", "60", "--width", "120", "--height", "200"},
              env, folder / "out.txt");
    ASSERT_EQ(run.Wait(60s).exitStatus, 0) << ReadText(folder / "out.txt");
    const std::string out = ReadText(folder / "out.txt");
    EXPECT_NE(out.find("capture of 3 frames (3 to 7, every 2) at 60x100 written to " + apng.string()),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("GL error"), std::string::npos) << out;

    const Decoded decoded = Decode(apng);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.summary["width"], 60);
    EXPECT_EQ(decoded.summary["height"], 100);
    ASSERT_EQ(decoded.summary["frames"].size(), 3u);
    for (const auto& frame : decoded.summary["frames"])
        EXPECT_EQ(frame["delay"], nlohmann::json::array({1, 30})) << "two frames of 1/60 s each";
    // Index 2 is the third kept frame, the run's frame 7. In the scaled picture the middle is at
    // 30, 50 instead of 60, 100.
    const Image last = DecodedFrame(apng, 2);
    ASSERT_EQ(last.width, 60);
    EXPECT_TRUE(Near(last.At(0, 0), Rgba32{10, 20, 30, 255})) << "clear colour in the corner";
    EXPECT_TRUE(Near(last.At(30, 50), Rgba32{140, 70, 35, 255})) << "the lit box in the middle";
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(CaptureCommand, AFullSizeFrameIsExactlyTheScreenshotOfThatFrame) {
    const fs::path folder = ScratchFolder("captureshot");
    const fs::path apng = folder / "run.png";
    const fs::path png = folder / "shot.png";
    // Capture and screenshot name the same frame of one run, and no capture width is given, so no
    // scaling comes between the two.
    Child run({FORCERUN_EXE, "--headless", "--capture", apng.string(), "--capture-from", "4", "--capture-frames", "1",
               "--screenshot", png.string(), "--screenshot-frame", "4", "--width", "96", "--height", "160"},
              kTestAssets, folder / "out.txt");
    ASSERT_EQ(run.Wait(60s).exitStatus, 0) << ReadText(folder / "out.txt");
    const Image shot = LoadPng(png);
    const Image frame = DecodedFrame(apng, 0);
    ASSERT_EQ(frame.width, shot.width);
    ASSERT_EQ(frame.height, shot.height);
    // Compares every channel exactly, alpha included, without the tolerance of Near: both files
    // have to come from the same pixels, stored without loss.
    EXPECT_TRUE(frame.pixels == shot.pixels) << "the capture's frame differs from the screenshot of the same frame";
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(CaptureCommand, AFileThatCannotBeMadeOrASpanAfterTheRunIsABadCommandLine) {
    const fs::path folder = ScratchFolder("badcapture");
    struct Case {
        std::vector<std::string> args;
        std::string firstLine;
    };
    // /dev/full is refused here before the run starts, while the screenshot option opens it and
    // fails on writing. A capture replaces its target with a finished file, which only works for a
    // regular one.
    const Case cases[] = {
        {{"--capture", (folder / "missing" / "x.png").string()},
         "forcerun: --capture: " + (folder / "missing" / "x.png").string() + ": cannot create a file in " +
             (folder / "missing").string() + " (No such file or directory)"},
        {{"--capture", "/dev/full"}, "forcerun: --capture: /dev/full: is not a regular file, so a finished picture "
                                     "could not replace it"},
        {{"--capture", (folder / "x.png").string(), "--capture-from", "9", "--frames", "3"},
         "forcerun: --capture-from: frame 9 comes after the last frame (3)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.firstLine);
        std::vector<std::string> argv{FORCERUN_EXE, "--headless", "--width", "32", "--height", "32"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        // All cases log to the same out.txt, so that is the one entry the count after the loop
        // expects. Any other entry would be a leftover of a refused capture.
        Child run(argv, kTestAssets, folder / "out.txt");
        EXPECT_EQ(run.Wait(60s).exitStatus, 2);
        const std::string out = ReadText(folder / "out.txt");
        // Only the first line is compared in full, since the usage text follows it. If there is no
        // line break, find returns npos and the whole output is compared.
        EXPECT_EQ(out.substr(0, out.find('\n')), c.firstLine) << out;
        EXPECT_NE(out.find("Usage: forcerun"), std::string::npos) << out;
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 1) << "only the log";
    if (!HasFailure())
        fs::remove_all(folder);
}

/// Xvfb on a display number nobody uses; skipped where Xvfb is not installed.
class VirtualDisplay {
public:
    // Leaves the name empty when no server could be started, and callers have to check Name()
    // before they use the display. The folder must exist already, as the server's log goes there.
    explicit VirtualDisplay(const fs::path& folder) {
        if (!fs::exists("/usr/bin/Xvfb"))
            return;
        // The window tests run in parallel: each starts its scan at a number of its own, and a
        // server that loses the race for a number exits at once, so the next one is tried.
        const int first = 91 + static_cast<int>(getpid() % 20);
        // With first between 91 and 110, the 40 attempts cover at most the numbers 91 to 149.
        for (int k = 0; k < 40; ++k) {
            const int n = first + k;
            const std::string lock = "/tmp/.X" + std::to_string(n) + "-lock";
            const std::string socket = "/tmp/.X11-unix/X" + std::to_string(n);
            // An X server marks its number with these two files, so either of them means that the
            // number is taken or was not cleaned up. Both cases are passed over.
            if (fs::exists(lock) || fs::exists(socket))
                continue;
            // Only the local socket is wanted, so TCP is turned off. The screen is larger than any
            // window size used below.
            auto server = std::make_unique<Child>(
                std::vector<std::string>{"/usr/bin/Xvfb", ":" + std::to_string(n), "-screen", "0", "720x1280x24",
                                         "-nolisten", "tcp"},
                std::map<std::string, std::string>{}, folder / "xvfb.txt");
            // Waits up to 100 * 50 ms = 5 s, and stops early when the socket appears or the server
            // gives up.
            for (int i = 0; i < 100 && server->IsRunning() && !fs::exists(socket); ++i)
                std::this_thread::sleep_for(50ms);
            // The socket may belong to another server that won the same number. The pause gives a
            // losing server time to exit, so that the check of IsRunning below tells the two
            // apart.
            std::this_thread::sleep_for(200ms);
            if (!server->IsRunning() || !fs::exists(socket))
                continue;
            m_Name = ":" + std::to_string(n);
            // Ownership moves to the member only for a server that works. One that failed is
            // destroyed at the end of its loop pass.
            m_Server = std::move(server);
            return;
        }
    }
    // SIGTERM lets the server shut down in order and remove its lock and socket, which would
    // otherwise make later scans skip the number. The wait gives it up to 5 s for that.
    ~VirtualDisplay() {
        if (m_Server) {
            m_Server->Signal(SIGTERM);
            m_Server->Wait(5s);
        }
    }
    const std::string& Name() const { return m_Name; }

private:
    std::string m_Name;
    std::unique_ptr<Child> m_Server;
};

TEST(WindowRun, OpensAWindowDrawsPausesWhenHiddenAndExitsCleanlyWhenClosed) {
    const fs::path folder = ScratchFolder("window");
    // Declared before the game's process on purpose: locals are destroyed in reverse order, so the
    // display outlives the program that draws on it, even when an assertion ends the test early.
    VirtualDisplay display(folder);
    // `make test` installs both; their absence is a broken set-up, not a reason to pass.
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    ASSERT_TRUE(fs::exists("/usr/bin/xdotool")) << "no xdotool (scripts/install-deps installs it)";
    auto env = kTestAssets;
    env["DISPLAY"] = display.Name();
    // Makes SDL use X11, and with it the virtual display, instead of choosing a video driver
    // itself.
    env["SDL_VIDEODRIVER"] = "x11";
    env["WAYLAND_DISPLAY"] = "";
    // In sanitizer builds the X11 client, D-Bus and the GL driver leave allocations at exit that
    // are theirs, not the game's (the in-process render tests keep leak checking on).
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    const fs::path png = folder / "window.png";
    // No --frames here, so the run has to go on after the screenshot of frame 10 until it is told
    // to stop.
    Child run({FORCERUN_EXE, "--screenshot", png.string(), "--screenshot-frame", "10", "--width", "120",
               "--height", "200"},
              env, folder / "out.txt");
    // Time to start up, open the window and get past frame 10, so that the picture is taken before
    // the window is resized below.
    std::this_thread::sleep_for(2s);
    ASSERT_TRUE(run.IsRunning()) << "a window run goes on until it is closed\n"
                                 << ReadText(folder / "out.txt");
    // Hidden (as when minimised, or when a phone shows another app) the game pauses; shown and
    // focused again it resumes.
    const std::map<std::string, std::string> xenv{{"DISPLAY", display.Name()}};
    // Each call first searches for the window by its exact title, waiting with --sync until there
    // is one, and the given commands then act on the window found. The log name differs from call
    // to call, so each tool's output is kept.
    auto xdotool = [&](std::vector<std::string> args, const char* log) {
        args.insert(args.begin(), {"/usr/bin/xdotool", "search", "--sync", "--name", "^forcerun$"});
        Child tool(args, xenv, folder / log);
        EXPECT_EQ(tool.Wait(10s).exitStatus, 0) << ReadText(folder / log);
        // xdotool returns when the X server has done its part. The game still has to receive the
        // event and write the log line that the caller looks for next.
        std::this_thread::sleep_for(700ms);
    };
    xdotool({"windowunmap", "--sync"}, "unmap.txt");
    EXPECT_NE(ReadText(folder / "out.txt").find("[info] paused: the window is in the background"),
              std::string::npos)
        << ReadText(folder / "out.txt");
    // No window manager is started on this display, so the focus is given explicitly after the
    // window is shown again.
    xdotool({"windowmap", "--sync", "windowfocus", "--sync"}, "map.txt");
    EXPECT_NE(ReadText(folder / "out.txt").find("[info] resumed"), std::string::npos)
        << ReadText(folder / "out.txt");
    // A resized window renders at its new size in pixels.
    xdotool({"windowsize", "--sync", "160", "240"}, "size.txt");
    EXPECT_NE(ReadText(folder / "out.txt").find("[info] window resized to 160x240 pixels"), std::string::npos)
        << ReadText(folder / "out.txt");
    // Lets some frames be drawn at the new size, so that GL errors caused by the resize would be
    // in the log searched below.
    std::this_thread::sleep_for(1s);
    // SDL turns the terminate signal into its quit event, the same one a window manager's close
    // button sends.
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait(20s).exitStatus, 0);
    const std::string out = ReadText(folder / "out.txt");
    EXPECT_NE(out.find("window 120x200"), std::string::npos) << out;
    // With a display available the program must really have opened a window; a silent fall back to
    // headless would still produce a correct picture.
    EXPECT_EQ(out.find("running headless"), std::string::npos) << out;
    EXPECT_EQ(out.find("GL error"), std::string::npos) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

    const Image image = LoadPng(png);
    // 120 and not 160: the screenshot of frame 10 dates from before the resize.
    ASSERT_EQ(image.width, 120) << out;
    EXPECT_TRUE(Near(image.At(0, 0), Rgba32{10, 20, 30, 255}));
    EXPECT_TRUE(Near(image.At(60, 100), Rgba32{140, 70, 35, 255}));
    if (!HasFailure())
        fs::remove_all(folder);
}

TEST(WindowRun, CaptureReadsTheWindowsFramesBack) {
    const fs::path folder = ScratchFolder("windowcapture");
    // As in the test above, the display comes before the child process, so that it is destroyed
    // after it.
    VirtualDisplay display(folder);
    ASSERT_FALSE(display.Name().empty()) << "Xvfb did not start (scripts/install-deps installs it)";
    auto env = kTestAssets;
    env["DISPLAY"] = display.Name();
    env["SDL_VIDEODRIVER"] = "x11";
    env["WAYLAND_DISPLAY"] = "";
    env["ASAN_OPTIONS"] = "detect_leaks=0";
    const fs::path apng = folder / "window.png";
    // A window run ends by itself after --frames, and the capture is written then.
    Child run({FORCERUN_EXE, "--capture", apng.string(), "--capture-from", "5", "--capture-frames", "4", "--frames",
               "12", "--width", "120", "--height", "200"},
              env, folder / "out.txt");
    ASSERT_EQ(run.Wait(60s).exitStatus, 0) << ReadText(folder / "out.txt");
    const std::string out = ReadText(folder / "out.txt");
    EXPECT_EQ(out.find("running headless"), std::string::npos) << out;
    EXPECT_EQ(out.find("[error]"), std::string::npos) << out;

    const Decoded decoded = Decode(apng);
    ASSERT_TRUE(decoded.error.empty()) << decoded.error;
    EXPECT_EQ(decoded.summary["width"], 120);
    EXPECT_EQ(decoded.summary["height"], 200);
    // Without --capture-every each frame of the span is kept: 5, 6, 7 and 8.
    ASSERT_EQ(decoded.summary["frames"].size(), 4u);
    for (const auto& frame : decoded.summary["frames"]) {
        // Real frame times: each frame shows for the time it took, not a fixed step.
        const double seconds = frame["delay"][0].get<double>() / frame["delay"][1].get<double>();
        // The two bounds also catch a zero denominator, since the quotient would then be infinite
        // or NaN and fail at least one of them.
        EXPECT_GE(seconds, 0.0);
        EXPECT_LE(seconds, 0.1) << "a frame's delta is never longer than a tenth of a second";
    }
    // The last of the four, the run's frame 8. Corner and middle are checked as in the headless
    // runs, which shows that reading back from a window gives the same colours the same way up.
    const Image frame = DecodedFrame(apng, 3);
    ASSERT_EQ(frame.width, 120);
    EXPECT_TRUE(Near(frame.At(0, 0), Rgba32{10, 20, 30, 255}));
    EXPECT_TRUE(Near(frame.At(60, 100), Rgba32{140, 70, 35, 255}));
    if (!HasFailure())
        fs::remove_all(folder);
}

}  // namespace
}  // namespace engine::test
