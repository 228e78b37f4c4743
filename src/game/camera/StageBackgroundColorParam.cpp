#include "game/camera/StageBackgroundColorParam.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"

#include <algorithm>

namespace forcerun {

using GameDefine::ForceType;

int StageBackgroundColorParam::CalcIndex(ForceType forceType, int level) {
    switch (forceType) {
        case ForceType::Fire:
        case ForceType::Fairy:
        case ForceType::Robot:
            return level - 2;
        case ForceType::Dark:
        case ForceType::Poison:
        case ForceType::Monster:
            return level + 2;
        default:
            return level - 1;
    }
}

engine::Rgba32 StageBackgroundColorParam::GetBackgroundColor(ForceType forceType, int level) const {
    const int index = CalcIndex(forceType, level);
    const int count = static_cast<int>(m_BackgroundColors.size());
    if (index >= 0 && index < count)
        return m_BackgroundColors[static_cast<std::size_t>(index)];

    engine::Log::Error("無効な番号です。BackgroundColors[{}]", index);
    if (count == 0)
        return engine::Rgba32{};
    // Clamped rather than left unchanged: a table one entry short still gives the stage the
    // colour of the nearest level of the same group, so a change of force stays visible, and
    // the caller keeps a colour to fade to.
    return m_BackgroundColors[static_cast<std::size_t>(std::clamp(index, 0, count - 1))];
}

engine::Rgba32 StageBackgroundColorParam::GetRandomBackgroundColor() const {
    if (m_BackgroundColors.empty()) {
        engine::Log::Error("無効な番号です。BackgroundColors[0]");
        return engine::Rgba32{};
    }
    const int index = engine::Random::Range(0, static_cast<int>(m_BackgroundColors.size()));
    return m_BackgroundColors[static_cast<std::size_t>(index)];
}

}  // namespace forcerun
