#include "engine/platform/CommandLine.h"

#include "engine/core/Log.h"
#include "engine/core/Utf8.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <system_error>
#include <utility>

namespace engine {

namespace {

/// What went wrong with a value, or nullopt when it was taken.
using Problem = std::optional<std::string>;

struct Option {
    std::string_view name;       // "--frames"
    std::string_view shortName;  // "-h", or empty
    std::string_view argument;   // "N"; empty for a flag
    std::string_view help;
    Problem (*apply)(std::string_view value, ParsedCommandLine& out);
    /// The value may be left out; it then goes only as "--opt=value", and alone means "".
    bool isValueOptional = false;
};

/// The value as the message shows it: quoted, with control characters escaped so that the
/// error stays on one line whatever was typed.
// Arguments echoed into a message: control bytes and bytes that are not UTF-8 become \xNN, so
// the message stays one printable line.
std::string Printable(std::string_view value) {
    std::string text;
    while (!value.empty()) {
        const std::size_t length = Utf8::ValidSequenceLength(value);
        const auto byte = static_cast<unsigned char>(value.front());
        if (length == 0 || byte < 0x20 || byte == 0x7f) {
            text += fmt::format("\\x{:02x}", byte);
            value.remove_prefix(1);
        } else {
            text += value.substr(0, length);
            value.remove_prefix(length);
        }
    }
    return text;
}

std::string Quoted(std::string_view value) {
    return "'" + Printable(value) + "'";
}

bool AllDigits(std::string_view value) {
    return !value.empty() &&
           std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Decimal digits only: no sign, no spaces, no hex, so "-1", "+3" and "1x" are refused rather
/// than read as something the user did not mean.
template <typename T>
std::optional<T> ParseWhole(std::string_view value, bool* tooLarge) {
    *tooLarge = false;
    if (!AllDigits(value))
        return std::nullopt;
    T number{};
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (ec == std::errc::result_out_of_range) {
        *tooLarge = true;
        return std::nullopt;
    }
    if (ec != std::errc() || end != value.data() + value.size())
        return std::nullopt;
    return number;
}

Problem ApplyHelp(std::string_view, ParsedCommandLine& out) {
    out.showHelp = true;
    return std::nullopt;
}

Problem ApplyHeadless(std::string_view, ParsedCommandLine& out) {
    out.settings.headless = true;
    return std::nullopt;
}

Problem ApplyDataDir(std::string_view value, ParsedCommandLine& out) {
    // An empty folder would silently mean "the default" to the application.
    if (value.empty())
        return "needs a folder, not an empty value";
    out.settings.dataDir = std::filesystem::path(std::string(value));
    return std::nullopt;
}

Problem ApplyScene(std::string_view value, ParsedCommandLine& out) {
    // Names and indices are checked against the scene list at start-up, where the list is known.
    if (value.empty())
        return "needs a scene name or index, not an empty value";
    out.settings.initialScene = std::string(value);
    return std::nullopt;
}

Problem ApplyFrames(std::string_view value, ParsedCommandLine& out) {
    bool tooLarge = false;
    const auto frames = ParseWhole<int>(value, &tooLarge);
    if (tooLarge)
        return fmt::format("{} is too many frames (at most {})", Quoted(value),
                           std::numeric_limits<int>::max());
    if (!frames)
        return fmt::format("{} is not a whole number of frames", Quoted(value));
    out.settings.frames = *frames;
    return std::nullopt;
}

Problem ApplyFixedDt(std::string_view value, ParsedCommandLine& out) {
    double seconds = 0.0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
    if (ec == std::errc::result_out_of_range)
        return fmt::format("{} is out of range", Quoted(value));
    if (value.empty() || ec != std::errc() || end != value.data() + value.size())
        return fmt::format("{} is not a number of seconds", Quoted(value));
    if (!std::isfinite(seconds))
        return fmt::format("{} is not a finite number of seconds", Quoted(value));
    if (seconds <= 0.0)
        return fmt::format("{} is not more than 0 seconds", Quoted(value));
    // Frames advance by a float: a value that does not survive the narrowing is refused too.
    const auto narrowed = static_cast<float>(seconds);
    if (!std::isfinite(narrowed) || narrowed <= 0.0f)
        return fmt::format("{} is out of range", Quoted(value));
    out.settings.fixedDeltaTime = narrowed;
    return std::nullopt;
}

Problem ApplySeed(std::string_view value, ParsedCommandLine& out) {
    bool tooLarge = false;
    const auto seed = ParseWhole<std::uint64_t>(value, &tooLarge);
    if (tooLarge)
        return fmt::format("{} is too large for a seed (at most {})", Quoted(value),
                           std::numeric_limits<std::uint64_t>::max());
    if (!seed)
        return fmt::format("{} is not a whole number from 0 up", Quoted(value));
    out.settings.seed = *seed;
    return std::nullopt;
}

Problem ApplyLogLevel(std::string_view value, ParsedCommandLine& out) {
    const auto level = Log::ParseLogLevel(value);
    if (!level)
        return fmt::format("{} is not a log level (info, warning, error or off)", Quoted(value));
    out.settings.logLevel = *level;
    return std::nullopt;
}

// The game knows the policies and checks the name; bare --autoplay is its default, "best".
Problem ApplyAutoplay(std::string_view value, ParsedCommandLine& out) {
    out.settings.autoplay = value.empty() ? std::string("best") : std::string(value);
    return std::nullopt;
}

Problem ApplyWatch(std::string_view, ParsedCommandLine& out) {
    out.settings.watchAssets = true;
    return std::nullopt;
}

Problem ApplyNoWatch(std::string_view, ParsedCommandLine& out) {
    out.settings.watchAssets = false;
    return std::nullopt;
}

Problem ApplyNoDebugMenu(std::string_view, ParsedCommandLine& out) {
    out.settings.debugMenu = false;
    return std::nullopt;
}

Problem ApplyRecord(std::string_view value, ParsedCommandLine& out) {
    if (value.empty())
        return "needs a file, not an empty value";
    out.settings.recordFile = std::filesystem::path(std::string(value));
    return std::nullopt;
}

Problem ApplyReplay(std::string_view value, ParsedCommandLine& out) {
    // The file itself is read and checked at start-up, where its errors can name its lines.
    if (value.empty())
        return "needs a file, not an empty value";
    out.settings.replayFile = std::filesystem::path(std::string(value));
    return std::nullopt;
}

/// Recording over the file being replayed would truncate it before a frame of it is read.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    const auto canonicalA = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ec), ec);
    if (ec)
        return a == b;
    const auto canonicalB = std::filesystem::weakly_canonical(std::filesystem::absolute(b, ec), ec);
    if (ec)
        return a == b;
    return canonicalA == canonicalB;
}

// Window and screenshot sizes: a GL framebuffer of more than this on a side is refused by most
// drivers anyway, and a clear message beats a failed context.
constexpr int kMaxScreenSide = 16384;

Problem ApplySide(std::string_view value, int& out) {
    bool tooLarge = false;
    const auto pixels = ParseWhole<int>(value, &tooLarge);
    if (!pixels && !tooLarge)
        return fmt::format("{} is not a whole number of pixels", Quoted(value));
    if (tooLarge || *pixels < 1 || *pixels > kMaxScreenSide)
        return fmt::format("{} is not from 1 to {} pixels", Quoted(value), kMaxScreenSide);
    out = *pixels;
    return std::nullopt;
}

Problem ApplyWidth(std::string_view value, ParsedCommandLine& out) {
    return ApplySide(value, out.settings.width);
}

Problem ApplyHeight(std::string_view value, ParsedCommandLine& out) {
    return ApplySide(value, out.settings.height);
}

Problem ApplyScreenshot(std::string_view value, ParsedCommandLine& out) {
    if (value.empty())
        return "needs a file name, not an empty value";
    out.settings.screenshotPath = std::filesystem::path(std::string(value));
    return std::nullopt;
}

/// A count of frames from 1 up: zero or a sign is refused rather than read as "all" or "none".
Problem ApplyFrameCount(std::string_view value, int& out, std::string_view what) {
    bool tooLarge = false;
    const auto count = ParseWhole<int>(value, &tooLarge);
    if (tooLarge)
        return fmt::format("{} is too large (at most {})", Quoted(value), std::numeric_limits<int>::max());
    if (!count || *count < 1)
        return fmt::format("{} is not {} from 1 up", Quoted(value), what);
    out = *count;
    return std::nullopt;
}

Problem ApplyScreenshotFrame(std::string_view value, ParsedCommandLine& out) {
    return ApplyFrameCount(value, out.settings.screenshotFrame, "a frame number");
}

Problem ApplyCapture(std::string_view value, ParsedCommandLine& out) {
    // Whether the file can be made is checked as the run starts, where the error can say why.
    if (value.empty())
        return "needs a file name, not an empty value";
    out.settings.capturePath = std::filesystem::path(std::string(value));
    return std::nullopt;
}

Problem ApplyCaptureFrom(std::string_view value, ParsedCommandLine& out) {
    return ApplyFrameCount(value, out.settings.captureFrom, "a frame number");
}

Problem ApplyCaptureFrames(std::string_view value, ParsedCommandLine& out) {
    return ApplyFrameCount(value, out.settings.captureFrames, "a number of frames");
}

Problem ApplyCaptureEvery(std::string_view value, ParsedCommandLine& out) {
    return ApplyFrameCount(value, out.settings.captureEvery, "a whole number");
}

Problem ApplyCaptureWidth(std::string_view value, ParsedCommandLine& out) {
    return ApplySide(value, out.settings.captureWidth);
}

// "X,Y,W,H" in drawable pixels from the bottom-left; what lies outside the screen is clipped
// when it is read (Screen::SafeArea), since the window may still change size.
Problem ApplySafeArea(std::string_view value, ParsedCommandLine& out) {
    int parts[4] = {0, 0, 0, 0};
    std::size_t start = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t comma = value.find(',', start);
        if ((i < 3) != (comma != std::string_view::npos))
            return fmt::format("{} is not X,Y,W,H (four whole numbers of pixels)", Quoted(value));
        const std::string_view part = value.substr(start, comma == std::string_view::npos ? value.npos : comma - start);
        bool tooLarge = false;
        const auto n = ParseWhole<int>(part, &tooLarge);
        if (!n || tooLarge || *n < 0 || *n > kMaxScreenSide)
            return fmt::format("{} is not X,Y,W,H (four whole numbers of pixels from 0 to {})", Quoted(value),
                               kMaxScreenSide);
        parts[i] = *n;
        start = comma + 1;
    }
    if (parts[2] < 1 || parts[3] < 1)
        return fmt::format("{} has an empty area (W and H must be 1 or more)", Quoted(value));
    out.safeArea = ScreenRect{static_cast<float>(parts[0]), static_cast<float>(parts[1]),
                              static_cast<float>(parts[2]), static_cast<float>(parts[3])};
    return std::nullopt;
}

// The one list of options: the parser and the usage text both read it, so they cannot drift.
// A span, so that adding an option touches only its own line.
std::span<const Option> Options() {
    static const std::string kFramesHelp =
        fmt::format("stop after N frames; a headless run without it stops after {} ({} s at 1/60 s)",
                    kDefaultHeadlessFrames, kDefaultHeadlessFrames / 60);
    static const auto kOptions = std::to_array<Option>({
        {"--help", "-h", "", "show this text and exit", &ApplyHelp},
        {"--data-dir", "", "DIR",
         "keep saves and settings in DIR (default: FORCERUN_DATA_DIR, then the user's data folder)",
         &ApplyDataDir},
        {"--scene", "", "NAME|INDEX", "start in this scene, by name or scene list index (default: the first)",
         &ApplyScene},
        {"--headless", "", "", "run without a window", &ApplyHeadless},
        {"--frames", "", "N", kFramesHelp, &ApplyFrames},
        {"--fixed-dt", "", "S", "seconds each headless frame advances, more than 0 (default 0.0166667)",
         &ApplyFixedDt},
        {"--seed", "", "N",
         "seed the random numbers, 0 to 18446744073709551615 (default: a new seed each run)", &ApplySeed},
        {"--log-level", "", "LEVEL", "lowest level logged: info, warning, error or off (default: info)",
         &ApplyLogLevel},
        {"--autoplay", "", "[=POLICY]",
         "play by itself, through touches: best, worst or random choices (--autoplay alone: best)",
         &ApplyAutoplay, true},
        {"--record", "", "FILE", "write each frame's touches and mouse to FILE, one JSON line a frame",
         &ApplyRecord},
        {"--replay", "", "FILE", "play the touches and mouse of a --record file instead of live input",
         &ApplyReplay},
        {"--width", "", "N", "window width in pixels (default 540)", &ApplyWidth},
        {"--height", "", "N", "window height in pixels (default 960)", &ApplyHeight},
        {"--safe-area", "", "X,Y,W,H",
         "pretend the screen's safe area is this rect of pixels from the bottom-left (default: the whole screen)",
         &ApplySafeArea},
        {"--screenshot", "", "FILE",
         "write frame --screenshot-frame as a PNG file; a headless run then draws offscreen, and ends after "
         "that frame unless --frames is given",
         &ApplyScreenshot},
        {"--screenshot-frame", "", "N", "the frame --screenshot writes, counted from 1 (default 1)",
         &ApplyScreenshotFrame},
        {"--capture", "", "FILE",
         "write the rendered frames as an animated PNG (APNG) file; a headless run then draws offscreen, and "
         "ends after the last captured frame unless --frames is given",
         &ApplyCapture},
        {"--capture-from", "", "N", "the first frame --capture writes, counted from 1 (default 1)",
         &ApplyCaptureFrom},
        {"--capture-frames", "", "M", "how many frames of the run --capture spans (default: to the end of the run)",
         &ApplyCaptureFrames},
        {"--capture-every", "", "K",
         "keep every K-th frame of the span, each shown for K frames' time (default 1: every frame)",
         &ApplyCaptureEvery},
        {"--capture-width", "", "W",
         "scale the captured frames down to W pixels wide, keeping their aspect (default: as drawn)",
         &ApplyCaptureWidth},
        {"--watch", "", "",
         "development builds: reload assets saved while the game runs (default: on in a window, off headless)",
         &ApplyWatch},
        {"--no-watch", "", "", "development builds: do not watch the assets folder", &ApplyNoWatch},
        {"--no-debug-menu", "", "",
         "development builds: leave the debug menu out of this run, as a package build does", &ApplyNoDebugMenu},
    });
    return kOptions;
}

const Option* FindOption(std::string_view name) {
    for (const Option& option : Options())
        if (option.name == name || (!option.shortName.empty() && option.shortName == name))
            return &option;
    return nullptr;
}

CommandLineError Error(std::string_view subject, std::string_view problem) {
    // The subject may be an option name as typed; values in `problem` come Quoted already.
    return CommandLineError{fmt::format("forcerun: {}: {}", Printable(subject), problem)};
}

}  // namespace

CommandLineResult ParseCommandLine(const std::vector<std::string_view>& args) {
    ParsedCommandLine out;
    // The parser only records the ask; the caller falls back to headless when there is no display.
    out.settings.headless = false;

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // "-" and "--" name no option; nothing here takes positional arguments.
        if (arg.size() < 2 || arg[0] != '-' || arg == "--")
            return Error(Quoted(arg), "unexpected argument (options start with --; see --help)");

        const std::size_t equals = arg.starts_with("--") ? arg.find('=') : std::string_view::npos;
        const std::string_view name = arg.substr(0, equals);
        const Option* option = FindOption(name);
        if (option == nullptr)
            return Error(name, "unknown option (see --help)");

        std::string_view value;
        if (option->argument.empty()) {
            if (equals != std::string_view::npos)
                return Error(name, "takes no value");
        } else if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
            if (option->isValueOptional && value.empty())
                return Error(name, fmt::format("missing value after = (the option alone, or {}=value)", name));
        } else if (option->isValueOptional) {
            // Alone: the next argument is never taken as its value.
        } else {
            // A following option is not taken as the value: "--data-dir --headless" is a slip.
            // A value that really starts with "--" goes as "--opt=--value".
            if (i + 1 >= args.size() || args[i + 1].starts_with("--"))
                return Error(name, fmt::format("missing value {}", option->argument));
            value = args[++i];
        }

        if (Problem problem = option->apply(value, out))
            return Error(name, *problem);
    }
    if (!out.settings.recordFile.empty() && !out.settings.replayFile.empty() &&
        SameFile(out.settings.recordFile, out.settings.replayFile))
        return Error("--record", fmt::format("{} is the file being replayed; recording would overwrite it",
                                             Quoted(out.settings.recordFile.string())));
    if (out.settings.capturePath.empty()) {
        // Capture settings without a capture would be ignored without a word.
        for (const std::string_view name : {"--capture-from", "--capture-frames", "--capture-every", "--capture-width"})
            for (const std::string_view arg : args)
                if (arg == name || arg.starts_with(std::string(name) + "="))
                    return Error(name, "needs --capture FILE");
    } else {
        // Two outputs on one file: the later write would destroy the earlier, or the input.
        const std::pair<std::string_view, const std::filesystem::path*> others[] = {
            {"--record", &out.settings.recordFile},
            {"--replay", &out.settings.replayFile},
            {"--screenshot", &out.settings.screenshotPath}};
        for (const auto& [option, path] : others)
            if (!path->empty() && SameFile(out.settings.capturePath, *path))
                return Error("--capture", fmt::format("{} is also the {} file", Quoted(out.settings.capturePath.string()),
                                                      option));
    }
    // The screen owns the safe area; a run's override is a property of its screen from here on.
    if (out.safeArea)
        Screen::SetSafeAreaOverride(out.safeArea);
    return out;
}

CommandLineResult ParseCommandLine(int argc, const char* const* argv) {
    std::vector<std::string_view> args;
    for (int i = 1; i < argc; ++i)
        args.emplace_back(argv[i]);
    return ParseCommandLine(args);
}

std::string Usage() {
    std::string text =
        "Usage: forcerun [options]\n"
        "\n"
        "Options (values go as \"--opt value\" or \"--opt=value\"):\n";
    for (const Option& option : Options()) {
        std::string left = option.shortName.empty() ? std::string(option.name)
                                                    : fmt::format("{}, {}", option.shortName, option.name);
        if (!option.argument.empty())
            left += option.isValueOptional ? std::string(option.argument) : fmt::format(" {}", option.argument);
        text += fmt::format("  {:<20} {}\n", left, option.help);
    }
    text +=
        "\n"
        "Exit status: 0 when the run ends, 1 when it cannot start or fails, 2 for a bad command line.\n";
    return text;
}

}  // namespace engine
