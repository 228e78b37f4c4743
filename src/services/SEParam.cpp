/*
 * Turns a sound type into a pointer into m_SoundEffects, so the result holds only until that list
 * is replaced or resized.
 */
#include "services/SEParam.h"

#include "engine/core/Log.h"

namespace forcerun {

const SEParam::SEData* SEParam::GetData(SEType seType) const {
    const auto index = static_cast<std::int64_t>(seType);
    if (index >= 0 && index < static_cast<std::int64_t>(m_SoundEffects.size()))
        return &m_SoundEffects[static_cast<std::size_t>(index)];
    engine::Log::Error("無効な番号です。SEType[{}]", engine::EnumToString(seType));
    return nullptr;
}

}  // namespace forcerun
