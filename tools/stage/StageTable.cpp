#include "stage/StageTable.h"

#include "data/DataTableImport.h"
#include "engine/core/Resources.h"

#include <fmt/format.h>

#include <fstream>
#include <sstream>

namespace forcerun::stagetool {

// `error` is written without a null check on every failure, so callers must pass a real string.
std::optional<TimeTable::Table> LoadTimeTable(const std::string& file, std::string* error) {
    std::string text;
    std::string name = file;
    if (file.empty()) {
        name = DataTableImport::ResourcePath(DataTableImport::Table::Time);
        std::string why;
        const auto loaded = engine::Resources::LoadText(name, &why);
        if (!loaded) {
            *error = fmt::format("the shipped time table cannot be read: {}", why);
            return std::nullopt;
        }
        text = *loaded;
    } else {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            *error = fmt::format("time table {} cannot be opened", file);
            return std::nullopt;
        }
        std::ostringstream buffer;
        buffer << in.rdbuf();
        if (in.bad()) {
            *error = fmt::format("time table {} cannot be read", file);
            return std::nullopt;
        }
        text = buffer.str();
    }
    TimeTable::Table table;
    std::string why;
    // `name` goes to the parser too, which is what lets its own prefix be recognised and cut: with
    // name "t.json", "t.json: bad value" becomes "bad value".
    if (!TimeTable::ParseTable(text, name, table, &why)) {
        // The parser names the file itself; said once is enough.
        if (why.starts_with(name + ":"))
            why = why.substr(name.size() + 1);
        if (why.starts_with(" "))
            why = why.substr(1);
        *error = fmt::format("time table {} does not parse: {}", name, why);
        return std::nullopt;
    }
    return table;
}

const TimeTable::Data* FindStage(const TimeTable::Table& table, int stageId) {
    for (const TimeTable::Data& record : table.Elements)
        if (record.StageId == stageId)
            return &record;
    return nullptr;
}

std::vector<const TimeTable::Data*> PlayedStages(const TimeTable::Table& table) {
    std::vector<const TimeTable::Data*> stages;
    for (const TimeTable::Data& record : table.Elements)
        if (FindStage(table, record.StageId) == &record)
            stages.push_back(&record);
    return stages;
}

const TimeTable::Data* LongestStage(const TimeTable::Table& table) {
    const TimeTable::Data* longest = nullptr;
    // Below zero so that a record without courses, at 0 seconds, can still be chosen.
    float most = -1.0f;
    for (const TimeTable::Data& record : table.Elements) {
        float seconds = 0.0f;
        for (const TimeTable::Course& course : record.Courses)
            seconds += course.Duration;
        if (seconds > most) {
            most = seconds;
            longest = &record;
        }
    }
    return longest;
}

}  // namespace forcerun::stagetool
