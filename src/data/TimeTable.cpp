#include "data/TimeTable.h"

#include "engine/core/TypeRegistry.h"

namespace forcerun {

std::optional<int> TimeTable::NextStageId(int stageId) const {
    const Data* current = GetData(stageId);
    if (current == nullptr)
        return std::nullopt;
    const std::vector<Data>& stages = m_Table.Elements;
    const std::size_t at = static_cast<std::size_t>(current - stages.data());
    for (std::size_t step = 1; step <= stages.size(); ++step) {
        const Data& next = stages[(at + step) % stages.size()];
        if (GetData(next.StageId) == &next)
            return next.StageId;
    }
    return stageId;  // not reached: the loop comes back to the current record
}

}  // namespace forcerun

ENGINE_REGISTER_COMPONENT_AS(forcerun::TimeTable, "TimeTable")
