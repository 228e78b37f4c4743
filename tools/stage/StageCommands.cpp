#include "stage/StageCommands.h"

#include "engine/core/Log.h"
#include "game/solver/StageSolver.h"
#include "stage/StageCurve.h"
#include "stage/StageLint.h"
#include "stage/StageMap.h"
#include "stage/StageSolveReport.h"
#include "stage/StageTable.h"
#include "stage/StageToolApp.h"

#include <fmt/format.h>
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace forcerun::stagetool {

namespace {

namespace fs = std::filesystem;

// A lint error has its own status, so a script can tell a table with faults from a run that could
// not be done.
constexpr int kOk = 0;
constexpr int kLintError = 1;
constexpr int kBadInput = 2;

constexpr std::string_view kUsage =
    "usage: forcerun-stage lint [--table FILE] [--json]\n"
    "       forcerun-stage map STAGE --out FILE.png [--table FILE]\n"
    "       forcerun-stage solve [STAGE] [--random N] [--table FILE] [--json]\n"
    "       forcerun-stage curve [--random N] [--table FILE] [--json]\n"
    "  --table FILE  a time table to check instead of the shipped DataTable/TimeTable\n"
    "  --json        findings, plans or the curve as JSON on standard output\n"
    "  --random N    N runs choosing at random (seeds 1..N): their win rate and levels\n"
    "                (curve: 200 unless given)\n"
    "exit status: 0 done, 1 lint found an error or the curve breaks its rule, 2 bad input\n";

struct Options {
    std::string command;
    std::string table;
    std::string out;
    std::optional<int> stage;
    std::optional<int> randomRuns;
    bool json = false;
};

constexpr int kCurveRandomRuns = 200;

// Returns the status as well as printing, so a caller can report and leave in one statement.
int BadInput(const std::string& message) {
    fmt::print(stderr, "forcerun-stage: {}\n", message);
    return kBadInput;
}

std::optional<int> ParseStageId(std::string_view text) {
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both tests are needed: "7x" parses as 7 without an error but stops before the x. Empty text
    // and numbers too large for an int come back as errors.
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Nullopt after telling what is wrong with the command line.
std::optional<Options> ParseArguments(int argc, char** argv, int* status) {
    *status = kBadInput;
    Options options;
    if (argc < 2) {
        fmt::print(stderr, "forcerun-stage: no command given\n{}", kUsage);
        return std::nullopt;
    }
    options.command = argv[1];
    if (options.command == "--help" || options.command == "-h" || options.command == "help") {
        fmt::print(stdout, "{}", kUsage);
        *status = kOk;
        return std::nullopt;
    }
    const bool lint = options.command == "lint";
    const bool map = options.command == "map";
    const bool solve = options.command == "solve";
    const bool curve = options.command == "curve";
    if (!lint && !map && !solve && !curve) {
        fmt::print(stderr, "forcerun-stage: unknown command '{}'\n{}", options.command, kUsage);
        return std::nullopt;
    }
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&](std::string& into) {
            // A following option is no value: "--table --json" is a slip.
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) {
                fmt::print(stderr, "forcerun-stage: {} needs a value\n{}", arg, kUsage);
                return false;
            }
            into = argv[++i];
            return true;
        };
        if (arg == "--table") {
            if (!value(options.table))
                return std::nullopt;
        } else if (arg == "--out" && map) {
            if (!value(options.out))
                return std::nullopt;
        } else if (arg == "--json" && !map) {
            options.json = true;
        } else if (arg == "--random" && (solve || curve)) {
            std::string count;
            if (!value(count))
                return std::nullopt;
            options.randomRuns = ParseStageId(count);
            if (!options.randomRuns || *options.randomRuns < 1) {
                fmt::print(stderr, "forcerun-stage: --random '{}' is not a count of runs (1 or more)\n", count);
                return std::nullopt;
            }
        } else if (arg.starts_with("-")) {
            fmt::print(stderr, "forcerun-stage: {}: unknown option '{}'\n{}", options.command, arg, kUsage);
            return std::nullopt;
        } else if (!lint && !curve && !options.stage) {
            options.stage = ParseStageId(arg);
            if (!options.stage) {
                fmt::print(stderr, "forcerun-stage: '{}' is not a stage id (a whole number)\n", arg);
                return std::nullopt;
            }
        } else {
            fmt::print(stderr, "forcerun-stage: {}: unexpected argument '{}'\n{}", options.command, arg, kUsage);
            return std::nullopt;
        }
    }
    if (map && !options.stage) {
        fmt::print(stderr, "forcerun-stage: map needs a STAGE\n{}", kUsage);
        return std::nullopt;
    }
    if (map && options.out.empty()) {
        fmt::print(stderr, "forcerun-stage: map needs --out FILE.png\n{}", kUsage);
        return std::nullopt;
    }
    return options;
}

std::string TableName(const Options& options) {
    return options.table.empty() ? std::string("the shipped time table") : fmt::format("time table {}", options.table);
}

// Told before anything is drawn, so a bad path costs no work and has its own words. The writer
// still reports what only writing finds out.
std::optional<std::string> UnwritableReason(const fs::path& out) {
    // With an error code the filesystem calls answer false on failure instead of throwing.
    std::error_code ec;
    // A bare "map.png" has an empty parent path, which stands for the current folder.
    const fs::path folder = out.parent_path().empty() ? fs::path(".") : out.parent_path();
    if (!fs::is_directory(folder, ec))
        return fmt::format("--out {}: folder {} does not exist", out.string(), folder.string());
    if (fs::is_directory(out, ec))
        return fmt::format("--out {}: is a folder", out.string());
    // An existing file must itself be writable; a new one needs a folder that can be written to.
    // access returns 0 when the permission is there.
    if (fs::exists(out, ec) ? ::access(out.c_str(), W_OK) != 0 : ::access(folder.c_str(), W_OK) != 0)
        return fmt::format("--out {}: cannot be written", out.string());
    return std::nullopt;
}

// The stage records a command covers: the one asked for, or every stage once, as the game
// reads them (the first record of an id).
std::vector<const TimeTable::Data*> StagesOf(const TimeTable::Table& table, const Options& options) {
    if (options.stage)
        return {FindStage(table, *options.stage)};
    return PlayedStages(table);
}

int RunLint(const Options& options, const TimeTable::Table& table, const StageSolver& solver) {
    // Everything the assembly would log comes back as a finding; the log would only repeat it.
    const engine::LogLevel level = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Off);
    // Lint gets the whole table and not the list from StagesOf, because a repeated stage id is
    // itself a finding.
    const std::vector<Finding> findings = LintTable(table, solver);
    engine::Log::SetLevel(level);
    if (options.json) {
        fmt::print(stdout, "{}\n", FindingsToJson(findings).dump(2));
    } else {
        int errors = 0;
        for (const Finding& finding : findings) {
            fmt::print(stdout, "{}\n", FormatFinding(finding));
            errors += finding.severity == Finding::Severity::Error ? 1 : 0;
        }
        // Whatever is not an error counts as a warning: 5 findings with 2 errors leave 3.
        const int warnings = static_cast<int>(findings.size()) - errors;
        fmt::print(stdout, "lint: {} stage record{}, {} error{}, {} warning{}\n", table.Elements.size(),
                   table.Elements.size() == 1 ? "" : "s", errors, errors == 1 ? "" : "s", warnings,
                   warnings == 1 ? "" : "s");
    }
    // Warnings alone keep the status at 0.
    return HasError(findings) ? kLintError : kOk;
}

int RunSolve(const Options& options, const TimeTable::Table& table, const StageSolver& solver) {
    std::vector<StageSolution> solutions;
    for (const TimeTable::Data* record : StagesOf(table, options))
        solutions.push_back(SolveStage(solver, *record, options.randomRuns.value_or(0)));
    if (options.json)
        fmt::print(stdout, "{}\n", SolutionsToJson(solutions).dump(2));
    else
        fmt::print(stdout, "{}", FormatSolutions(solutions));
    return kOk;
}

int RunCurve(const Options& options, const TimeTable::Table& table, const StageSolver& solver) {
    // The solver's warnings repeat for every run; the table says what matters.
    const engine::LogLevel level = engine::Log::GetLevel();
    engine::Log::SetLevel(engine::LogLevel::Error);
    const std::vector<CurveRow> rows = MeasureCurve(table, solver, options.randomRuns.value_or(kCurveRandomRuns));
    engine::Log::SetLevel(level);
    const std::vector<std::string> broken = BrokenRules(rows);
    if (options.json)
        fmt::print(stdout, "{}\n", CurveToJson(rows, broken).dump(2));
    else
        fmt::print(stdout, "{}", FormatCurve(rows, broken));
    return broken.empty() ? kOk : kLintError;
}

int RunMap(const Options& options, const TimeTable::Table& table, const StageSolver& solver) {
    // Both dereferences rest on earlier checks: ParseArguments demands a stage for map, and
    // RunStageTool has looked it up in this table.
    const TimeTable::Data* record = FindStage(table, *options.stage);
    StageMapInput input;
    input.record = record;
    input.solved = solver.Solve(*record);
    std::string error;
    // A failure that shows only while writing ends like any other bad input, with the writer's own
    // reason.
    if (!WriteStageMap(input, options.out, &error))
        return BadInput(error);
    fmt::print(stdout, "stage {}: map written to {}\n", record->StageId, options.out);
    return kOk;
}

}  // namespace

int RunStageTool(int argc, char** argv) {
    int status = kBadInput;
    const std::optional<Options> options = ParseArguments(argc, argv, &status);
    if (!options)
        return status;
    if (!options->out.empty())
        if (const auto reason = UnwritableReason(options->out))
            return BadInput(*reason);

    std::string error;
    const auto tool = StageToolApp::Start({}, &error);
    if (!tool)
        return BadInput(error);
    const auto solver = StageSolver::FromAssets(&error);
    if (!solver)
        return BadInput(fmt::format("the game's parameters cannot be read: {}", error));
    const auto table = LoadTimeTable(options->table, &error);
    if (!table)
        return BadInput(error);
    if (options->stage && FindStage(*table, *options->stage) == nullptr)
        return BadInput(fmt::format("stage {} is not in {}", *options->stage, TableName(*options)));

    if (options->command == "lint")
        return RunLint(*options, *table, *solver);
    if (options->command == "solve")
        return RunSolve(*options, *table, *solver);
    if (options->command == "curve")
        return RunCurve(*options, *table, *solver);
    return RunMap(*options, *table, *solver);
}

}  // namespace forcerun::stagetool
