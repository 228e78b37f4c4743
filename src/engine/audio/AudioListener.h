#pragma once
// Where the game is heard from. The listener of the game is the first enabled AudioListener on
// an active object (in order of enabling), usually on the main camera's object; when the scene
// has none, the main camera's pose stands in, so a camera alone is enough to hear the game.

#include "engine/core/Component.h"

namespace engine {

class AudioListener : public Component {
public:
    /// The listener in use; nullptr when no enabled listener is on an active object.
    static AudioListener* Main();
    ~AudioListener() override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace engine
