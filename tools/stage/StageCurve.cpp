#include "stage/StageCurve.h"

#include "engine/core/Reflection.h"
#include "game/course/CourseParam.h"
#include "game/gimmicks/GimmickParam.h"
#include "game/player/Player.h"
#include "stage/StageTable.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <algorithm>
#include <cmath>
#include <set>

namespace forcerun::stagetool {

namespace {

using PartsType = CourseParam::PartsType;

std::string Ending(const StageSolver::Plan& plan) {
    if (!plan.isFound)
        return "no way through";
    return fmt::format("{} {}", engine::EnumToString(plan.forceType), plan.level);
}

std::string Percent(float rate) {
    return fmt::format("{:.0f}%", rate * 100.0f);
}

nlohmann::ordered_json EndingToJson(const StageSolver::Plan& plan) {
    return {{"found", plan.isFound},
            {"level", plan.level},
            {"force", engine::EnumToString(plan.forceType)},
            {"exp", plan.exp}};
}

// Seconds to a tenth, as the text shows them.
double Tenths(float value) {
    return std::round(static_cast<double>(value) * 10.0) / 10.0;
}

}  // namespace

CurveRow MeasureStage(const TimeTable::Data& record, const StageSolver& solver, int randomRuns) {
    CurveRow row;
    row.stageId = record.StageId;
    const StageSolver::Laid laid = solver.Lay(record);
    const StageSolver::Result solved = solver.Solve(record);
    row.best = solved.best;
    row.worst = solved.worst;
    row.random = solver.PlayRandom(solved.choices, randomRuns);
    if (!laid.isLaid)
        return row;

    row.seconds = solver.SecondsTo(laid.goalStart);
    row.choices = static_cast<int>(solved.choices.size());
    row.choicesPer10s = row.seconds > 0.0f ? static_cast<float>(row.choices) * 10.0f / row.seconds : 0.0f;
    // Nothing to choose before the first choice, between two and after the last.
    float empty = solver.SecondsTo(solved.choices.empty() ? laid.goalStart : solved.choices.front().holdFrom);
    for (std::size_t c = 0; c + 1 < solved.choices.size(); ++c)
        empty = std::max(empty, solver.SecondsOver(solved.choices[c + 1].holdFrom - solved.choices[c].holdTo));
    if (!solved.choices.empty())
        empty = std::max(empty, solver.SecondsOver(laid.goalStart - solved.choices.back().holdTo));
    row.longestEmpty = empty;

    std::set<int> kinds;
    for (const GimmickCreateData& gate : laid.layout.GimmickCreateDatas())
        kinds.insert(gate.GimmickId());
    row.gateKinds.assign(kinds.begin(), kinds.end());
    for (const CourseCreateData& piece : laid.layout.CourseCreateDatas()) {
        row.hasCliff = row.hasCliff || piece.PartsType() == PartsType::Cliff;
        row.hasCurve = row.hasCurve || piece.PartsType() == PartsType::LeftCurve ||
                       piece.PartsType() == PartsType::RightCurve;
    }
    return row;
}

std::vector<CurveRow> MeasureCurve(const TimeTable::Table& table, const StageSolver& solver, int randomRuns) {
    std::vector<CurveRow> rows;
    for (const TimeTable::Data* record : PlayedStages(table))
        rows.push_back(MeasureStage(*record, solver, randomRuns));
    return rows;
}

std::vector<std::string> BrokenRules(const std::vector<CurveRow>& rows, const CurveRule& rule) {
    std::vector<std::string> broken;
    if (rows.empty()) {
        broken.push_back("the table has no stages");
        return broken;
    }
    std::set<int> kinds;
    bool cliff = false;
    bool curve = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const CurveRow& row = rows[i];
        const std::string stage = fmt::format("stage {}", row.stageId);
        if (row.seconds < rule.minSeconds || row.seconds > rule.maxSeconds)
            broken.push_back(fmt::format("{}: {:.1f} s long, outside {:.0f}..{:.0f}", stage, row.seconds,
                                         rule.minSeconds, rule.maxSeconds));
        if (row.choicesPer10s < rule.minChoicesPer10s)
            broken.push_back(fmt::format("{}: {:.1f} choices per 10 s, under {:.1f}", stage, row.choicesPer10s,
                                         rule.minChoicesPer10s));
        if (row.longestEmpty > rule.maxEmptySeconds)
            broken.push_back(fmt::format("{}: {:.1f} s with nothing to choose, over {:.1f}", stage, row.longestEmpty,
                                         rule.maxEmptySeconds));
        if (!row.best.isFound || row.best.level < Player::kWinLevel)
            broken.push_back(fmt::format("{}: the best plan ends at level {}, under {}", stage, row.best.level,
                                         Player::kWinLevel));
        const float rate = row.random.WinRate();
        if (i == 0 && (rate < rule.firstWinRateMin || rate > rule.firstWinRateMax))
            broken.push_back(fmt::format("{} (the first): random choices win {}, outside {}..{}", stage,
                                         Percent(rate), Percent(rule.firstWinRateMin), Percent(rule.firstWinRateMax)));
        if (i + 1 == rows.size() && rows.size() > 1 && (rate < rule.lastWinRateMin || rate > rule.lastWinRateMax))
            broken.push_back(fmt::format("{} (the last): random choices win {}, outside {}..{}", stage,
                                         Percent(rate), Percent(rule.lastWinRateMin), Percent(rule.lastWinRateMax)));
        if (i > 0) {
            const float before = rows[i - 1].random.WinRate();
            if (before - rate > rule.maxDropPerStage)
                broken.push_back(fmt::format("{}: random choices win {} after {}, a drop over {}", stage,
                                             Percent(rate), Percent(before), Percent(rule.maxDropPerStage)));
            if (rate - before > rule.maxRisePerStage)
                broken.push_back(fmt::format("{}: random choices win {} after {}, easier than the stage before",
                                             stage, Percent(rate), Percent(before)));
        }
        if (i >= rows.size() / 2 && rows.size() > 1 &&
            static_cast<int>(row.gateKinds.size()) < rule.laterStageGateKinds)
            broken.push_back(fmt::format("{}: {} gate kind{}, a later stage mixes at least {}", stage,
                                         row.gateKinds.size(), row.gateKinds.size() == 1 ? "" : "s",
                                         rule.laterStageGateKinds));
        kinds.insert(row.gateKinds.begin(), row.gateKinds.end());
        cliff = cliff || row.hasCliff;
        curve = curve || row.hasCurve;
    }
    std::vector<std::string> missing;
    for (int id = static_cast<int>(GimmickParam::GimmickType::Gate);
         id <= static_cast<int>(GimmickParam::GimmickType::Fairy_Poison_GateRevers); ++id)
        if (!kinds.contains(id))
            missing.push_back(engine::EnumToString(static_cast<GimmickParam::GimmickType>(id)));
    if (!cliff)
        missing.emplace_back("a Cliff");
    if (!curve)
        missing.emplace_back("a curve");
    if (!missing.empty())
        broken.push_back(fmt::format("no stage has {}", fmt::join(missing, ", ")));
    return broken;
}

std::string FormatRandomRuns(const StageSolver::RandomRuns& random) {
    std::string text = fmt::format("{} ({} of {}), levels", Percent(random.WinRate()), random.wins, random.runs);
    for (std::size_t level = 1; level < random.levels.size(); ++level)
        text += fmt::format(" {}:{}", level, random.levels[level]);
    if (random.stuck > 0)
        text += fmt::format(", {} with no way through", random.stuck);
    return text;
}

nlohmann::ordered_json RandomRunsToJson(const StageSolver::RandomRuns& random) {
    nlohmann::ordered_json levels = nlohmann::ordered_json::object();
    for (std::size_t level = 1; level < random.levels.size(); ++level)
        levels[std::to_string(level)] = random.levels[level];
    return {{"runs", random.runs},
            {"wins", random.wins},
            {"winRate", std::round(static_cast<double>(random.WinRate()) * 1000.0) / 1000.0},
            {"stuck", random.stuck},
            {"levels", std::move(levels)}};
}

std::string FormatCurve(const std::vector<CurveRow>& rows, const std::vector<std::string>& broken) {
    std::string text = fmt::format("{:<6} {:>8} {:>7} {:>11} {:>7}  {:<11} {:<11} {}\n", "stage", "length s",
                                   "choices", "choices/10s", "empty s", "best", "worst", "random win");
    for (const CurveRow& row : rows)
        text += fmt::format("{:<6} {:>8.1f} {:>7} {:>11.1f} {:>7.1f}  {:<11} {:<11} {}\n", row.stageId, row.seconds,
                            row.choices, row.choicesPer10s, row.longestEmpty, Ending(row.best), Ending(row.worst),
                            FormatRandomRuns(row.random));
    if (broken.empty()) {
        text += fmt::format("curve: {} stage{}, the rule holds\n", rows.size(), rows.size() == 1 ? "" : "s");
    } else {
        text += fmt::format("curve: {} stage{}, the rule is broken:\n", rows.size(), rows.size() == 1 ? "" : "s");
        for (const std::string& line : broken)
            text += fmt::format("  {}\n", line);
    }
    return text;
}

nlohmann::ordered_json CurveToJson(const std::vector<CurveRow>& rows, const std::vector<std::string>& broken) {
    nlohmann::ordered_json stages = nlohmann::ordered_json::array();
    for (const CurveRow& row : rows)
        stages.push_back({{"stage", row.stageId},
                          {"seconds", Tenths(row.seconds)},
                          {"choices", row.choices},
                          {"choicesPer10s", Tenths(row.choicesPer10s)},
                          {"longestEmpty", Tenths(row.longestEmpty)},
                          {"gateKinds", row.gateKinds},
                          {"best", EndingToJson(row.best)},
                          {"worst", EndingToJson(row.worst)},
                          {"random", RandomRunsToJson(row.random)}});
    return {{"stages", std::move(stages)}, {"broken", broken}};
}

}  // namespace forcerun::stagetool
