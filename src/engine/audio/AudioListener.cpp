/*
 * Holds the enabled listeners in a list ordered by enabling: OnEnable appends, OnDisable removes,
 * and Main returns the front.
 */
#include "engine/audio/AudioListener.h"

#include "engine/core/TypeRegistry.h"

#include <algorithm>
#include <vector>

namespace engine {

namespace {
std::vector<AudioListener*>& EnabledListeners() {
    static std::vector<AudioListener*> listeners;
    return listeners;
}
}  // namespace

AudioListener* AudioListener::Main() {
    return EnabledListeners().empty() ? nullptr : EnabledListeners().front();
}

AudioListener::~AudioListener() {
    // Destruction erases too, so no dangling pointer stays; when OnDisable already ran, nothing
    // matches.
    std::erase(EnabledListeners(), this);
}

void AudioListener::OnEnable() {
    EnabledListeners().push_back(this);
}

void AudioListener::OnDisable() {
    std::erase(EnabledListeners(), this);
}

ENGINE_REGISTER_COMPONENT(AudioListener)

}  // namespace engine
