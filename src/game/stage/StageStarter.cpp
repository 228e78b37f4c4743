/*
 * Runs a whole stage start in one call: find the record, then Init, Create and one ManagedUpdate
 * on the StageManager of the same object. The record comes from the loaded service or from a table
 * parsed on the spot. When neither yields one, the stage is still initialised with a null record,
 * so the later steps run all the same.
 */
#include "game/stage/StageStarter.h"

#include "data/DataTableImport.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "game/stage/StageManager.h"

#include <string>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(StageStarter)

void StageStarter::OnStart() {
    auto* stage = GetSceneObject().GetComponent<StageManager>();
    if (stage == nullptr) {
        engine::Log::Error("StageStarter '{}' needs a StageManager on its object", GetSceneObject().Path());
        return;
    }
    TimeTable* service = engine::FindFirstObjectOfType<TimeTable>();
    if (service != nullptr && service->IsLoaded()) {
        stage->Init(m_StageId);
    } else {
        // The boot never ran: read the table the way its loader would, but now rather than a
        // frame later.
        const std::string path =
            std::string(DataTableImport::DATA_TABLE_PATH) + "/" +
            std::string(
                DataTableImport::JSON_CLASS_NAMES[static_cast<std::size_t>(DataTableImport::Table::Time)]);
        std::string error;
        TimeTable::Table table;
        const auto text = engine::Resources::LoadText(path, &error);
        // Parsing is tried only once the text has loaded; whichever step fails shares the same
        // error string for the log.
        if (!text || !TimeTable::ParseTable(*text, path, table, &error)) {
            engine::Log::Error("StageStarter '{}': the time table cannot be read ({}); only the goal is laid",
                               GetSceneObject().Path(), error);
            stage->Init(nullptr);
        } else {
            const TimeTable::Data* record = nullptr;
            // The first match wins: if entries 0 and 3 both carry the wanted id, entry 0 is kept.
            for (const TimeTable::Data& data : table.Elements)
                if (record == nullptr && data.StageId == m_StageId)
                    record = &data;
            if (record == nullptr)
                engine::Log::Error(
                    "StageStarter '{}': stage {} is not in the time table; only the goal is laid",
                    GetSceneObject().Path(), m_StageId);
            // The record points into the local table, so it is valid only inside this branch.
            stage->Init(record);
        }
    }
    stage->Create();
    stage->ManagedUpdate();
    // Also set when only the goal was laid; it stays false if there is no StageManager.
    m_IsCreated = true;
}

}  // namespace forcerun
