#pragma once
// The difficulty curve of a time table, as `forcerun-stage curve` prints and checks it: for each
// stage in the order the game plays them, how long it runs, how often it asks for a choice, the
// longest stretch with nothing to choose, its best and worst plans and what random choices make
// of it. The rule below is what the shipped table is held to; a designer's table is measured the
// same way.

#include "data/TimeTable.h"
#include "game/solver/StageSolver.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace forcerun::stagetool {

struct CurveRow {
    int stageId = 0;
    float seconds = 0.0f;        // from START, at rest, to the goal
    int choices = 0;             // gates and item rows the runner passes
    float choicesPer10s = 0.0f;
    float longestEmpty = 0.0f;   // seconds of running with nothing to choose
    std::vector<int> gateKinds;  // gimmick ids the stage places, ascending
    bool hasCliff = false;
    bool hasCurve = false;
    StageSolver::Plan best;
    StageSolver::Plan worst;
    StageSolver::RandomRuns random;
};

/// The curve rule. Win rates are fractions of the random runs.
struct CurveRule {
    float minSeconds = 20.0f;
    float maxSeconds = 35.0f;
    float minChoicesPer10s = 4.0f;  // a choice at least every 2.5 s on average
    float maxEmptySeconds = 4.0f;
    // The first stage teaches, the last one asks for care.
    float firstWinRateMin = 0.70f;
    float firstWinRateMax = 0.90f;
    float lastWinRateMin = 0.15f;
    float lastWinRateMax = 0.35f;
    // Gently: no stage much harder than the one before, none clearly easier (runs are noisy).
    float maxDropPerStage = 0.15f;
    float maxRisePerStage = 0.05f;
    // Later stages (the second half of the table) mix at least this many gate kinds.
    int laterStageGateKinds = 2;
};

/// One row per stage, in the table's order (the first record of each id, as the game reads it).
std::vector<CurveRow> MeasureCurve(const TimeTable::Table& table, const StageSolver& solver, int randomRuns);
CurveRow MeasureStage(const TimeTable::Data& record, const StageSolver& solver, int randomRuns);

/// What breaks the rule, a line each ("stage 3: 41.2 s long, over 35"); empty when it holds.
std::vector<std::string> BrokenRules(const std::vector<CurveRow>& rows, const CurveRule& rule = {});

/// The table, a line per stage, then the rule's verdict.
std::string FormatCurve(const std::vector<CurveRow>& rows, const std::vector<std::string>& broken);
/// {"stages": [{stage, seconds, choices, choicesPer10s, longestEmpty, best, worst, random}],
///  "broken": [lines]}.
nlohmann::ordered_json CurveToJson(const std::vector<CurveRow>& rows, const std::vector<std::string>& broken);

/// "82% (164 of 200), levels 1:0 2:12 3:24 4:100 5:64" (the random runs' wins and spread).
std::string FormatRandomRuns(const StageSolver::RandomRuns& random);
nlohmann::ordered_json RandomRunsToJson(const StageSolver::RandomRuns& random);

}  // namespace forcerun::stagetool
