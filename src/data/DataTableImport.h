#pragma once
// Where the data tables live among the designer's assets, and how they are fetched.

#include "engine/core/Resources.h"

#include <array>
#include <string>
#include <string_view>

namespace forcerun {

class DataTableImport {
public:
    enum class Table : int { Time = 0, Exp = 1, Max = 2 };

    static constexpr std::string_view DATA_TABLE_PATH = "DataTable";
    /// Indexed by Table.
    static constexpr std::array<std::string_view, static_cast<std::size_t>(Table::Max)> JSON_CLASS_NAMES{
        "TimeTable", "ExpTable"};

    /// "DataTable/TimeTable" and "DataTable/ExpTable"; empty for a value outside the list.
    static std::string ResourcePath(Table table);

    /// Starts loading the table's text; the request completes on a later frame. A value outside
    /// the list logs an error and returns an empty request, which reads as done and failed.
    static engine::TextRequest LoadTableData(Table table);
};

}  // namespace forcerun
