#pragma once
// The time table the tool works on: a designer's file, or the one the game ships.

#include "data/TimeTable.h"

#include <optional>
#include <string>
#include <vector>

namespace forcerun::stagetool {

/// Read and parsed as the game parses it. `file` empty: the shipped DataTable/TimeTable of the
/// running world's assets. Nullopt with one line naming the file and what is wrong in `error`.
std::optional<TimeTable::Table> LoadTimeTable(const std::string& file, std::string* error);

/// The first record of `stageId`, as the game picks it; nullptr when there is none.
const TimeTable::Data* FindStage(const TimeTable::Table& table, int stageId);

/// Every stage the game can play, in the table's order (the order it plays them in): the first
/// record of each id.
std::vector<const TimeTable::Data*> PlayedStages(const TimeTable::Table& table);

/// The record with the most running time (the first of equals): the most course to lay and the
/// most to choose along it. nullptr for an empty table.
const TimeTable::Data* LongestStage(const TimeTable::Table& table);

}  // namespace forcerun::stagetool
