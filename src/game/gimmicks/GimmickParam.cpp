/*
 * Finds a gate type's entry by its number and switches the hints, telling listeners only of real
 * changes.
 */
#include "game/gimmicks/GimmickParam.h"

#include "engine/core/Log.h"

namespace forcerun {

const GimmickParam::GimmickData* GimmickParam::GetData(GimmickType key) const {
    const auto index = static_cast<std::int64_t>(key);
    // With 7 entries the keys 0 to 6 are found; 7 or -1 is logged.
    if (index >= 0 && index < static_cast<std::int64_t>(m_GimmickList.size()))
        return &m_GimmickList[static_cast<std::size_t>(index)];
    engine::Log::Error("無効な番号です。PartsType[{}]", engine::EnumToString(key));
    return nullptr;
}

void GimmickParam::SetIsDispHint(bool isDispHint) {
    if (m_IsDispHint == isDispHint)
        return;
    // Stored before the event, so a handler reading IsDispHint sees the new value.
    m_IsDispHint = isDispHint;
    OnChangedDispHint.Invoke(isDispHint);
}

}  // namespace forcerun
