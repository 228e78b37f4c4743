// The time table and the experience table: FUZZ_TABLE picks which. A table either parses, or is
// refused with one reason that names the resource (and the line and column, or the field).

#include "FuzzSupport.h"

#include "data/ExpTable.h"
#include "data/TimeTable.h"

namespace {
#if FUZZ_TABLE == 1
using Table = forcerun::TimeTable::Table;
constexpr const char* kFile = "DataTable/TimeTable";
#else
using Table = forcerun::ExpTable::Table;
constexpr const char* kFile = "DataTable/ExpTable";
#endif
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace forcerun;
    Table table;
    std::string error;
    if (TimeTable::ParseTable(fuzz::AsText(data, size), kFile, table, &error))
        fuzz::Check(error.empty(), "a table that parsed left an error", error);
    else
        fuzz::CheckRefusal(error, kFile);
    return 0;
}
