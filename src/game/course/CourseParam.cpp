/*
 * Finds a piece type's entry by using its number as a list index.
 */
#include "game/course/CourseParam.h"

#include "engine/core/Log.h"

namespace forcerun {

const CourseParam::PartsData* CourseParam::GetData(PartsType key) const {
    const auto index = static_cast<std::int64_t>(key);
    // The signed comparison also rejects negative keys; with five entries, Goal (5) fails.
    if (index >= 0 && index < static_cast<std::int64_t>(m_PartsList.size()))
        return &m_PartsList[static_cast<std::size_t>(index)];
    engine::Log::Error("無効な番号です。PartsType[{}]", engine::EnumToString(key));
    return nullptr;
}

}  // namespace forcerun
