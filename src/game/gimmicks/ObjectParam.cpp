/*
 * Finds an item type's entry by using its number as the list index: with 7 entries, 0 to 6 succeed
 * and -1 or 7 fails.
 */
#include "game/gimmicks/ObjectParam.h"

#include "engine/core/Log.h"

namespace forcerun {

const ObjectParam::ObjectData* ObjectParam::GetData(ObjectType key) const {
    const auto index = static_cast<std::int64_t>(key);
    if (index >= 0 && index < static_cast<std::int64_t>(m_ObjectList.size()))
        return &m_ObjectList[static_cast<std::size_t>(index)];
    engine::Log::Error("無効な番号です。PartsType[{}]", engine::EnumToString(key));
    return nullptr;
}

}  // namespace forcerun
