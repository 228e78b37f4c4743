#pragma once
// The `forcerun` command line: options into AppSettings, with one-line errors and a usage text.
// Values go either as "--opt value" or as "--opt=value". When an option is given twice, the
// last one holds.

#include "engine/core/Application.h"
#include "engine/core/Screen.h"

#include <optional>

#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace engine {

/// Frames a headless run plays when --frames is absent (10 s at the default 1/60 s), so that a
/// run without a window always ends.
inline constexpr int kDefaultHeadlessFrames = 600;

struct ParsedCommandLine {
    /// `headless` is false unless --headless was given, and `frames` stays negative unless
    /// --frames was given: the caller decides what a run without them does.
    AppSettings settings;
    bool showHelp = false;
    /// --safe-area, also handed to Screen::SetSafeAreaOverride when the line parses.
    std::optional<ScreenRect> safeArea;
};

struct CommandLineError {
    /// One line, starting "forcerun: " and naming the option (or argument) and the problem.
    std::string message;
};

using CommandLineResult = std::variant<ParsedCommandLine, CommandLineError>;

/// `args` are the arguments after the program name.
CommandLineResult ParseCommandLine(const std::vector<std::string_view>& args);
/// argv as main receives it; argv[0] is the program name and is skipped.
CommandLineResult ParseCommandLine(int argc, const char* const* argv);

/// The usage text: a synopsis, then one line per option with its argument and what it does.
std::string Usage();

}  // namespace engine
