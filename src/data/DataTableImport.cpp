/*
 * Maps a table value to its resource path and starts the asynchronous text request for it.
 */
#include "data/DataTableImport.h"

#include "engine/core/Log.h"

namespace forcerun {

std::string DataTableImport::ResourcePath(Table table) {
    const auto index = static_cast<std::size_t>(table);
    // The unsigned cast lets one comparison reject both ends: -1 becomes a huge index, and Max (2)
    // equals the size.
    if (index >= JSON_CLASS_NAMES.size())
        return {};
    std::string path(DATA_TABLE_PATH);
    path += '/';
    path += JSON_CLASS_NAMES[index];
    return path;
}

engine::TextRequest DataTableImport::LoadTableData(Table table) {
    const std::string path = ResourcePath(table);
    if (path.empty()) {
        engine::Log::Error("無効な番号です。PartsType[{}]", static_cast<int>(table));
        return {};
    }
    return engine::Resources::RequestTextAsync(path);
}

}  // namespace forcerun
