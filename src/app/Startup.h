#pragma once
// The application's start-up: before any scene controller starts, the frame rate is fixed and
// the "Startup" template (the long-lived services) is created at the root.

#include "foundation/SingletonComponent.h"

#include <cstdint>

namespace forcerun {

class Startup : public SingletonComponent<Startup> {
public:
    static constexpr std::int32_t FPS = 60;

    /// The start-up hook; runs once per application start.
    static void Initialize();
};

}  // namespace forcerun
