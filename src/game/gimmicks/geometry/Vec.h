#pragma once
// The plain vector types the fracture geometry works in; nothing else of the engine is used here.

#include "engine/core/Math.h"

namespace forcerun {

using Vec2 = engine::Vec2;
using Vec3 = engine::Vec3;

}  // namespace forcerun
