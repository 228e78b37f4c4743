#include "services/AudioManager.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <string>

namespace forcerun {

ENGINE_REGISTER_COMPONENT(AudioManager)

void AudioManager::OnCreate() {
    SingletonComponent<AudioManager>::OnCreate();
    // Sounds without a place need a source. The scene data may name one (with its output group
    // and base volume); else the one on this object, else a plain one made here.
    if (!m_AudioSource) {
        engine::AudioSource* source = GetComponent<engine::AudioSource>();
        if (source == nullptr) {
            source = GetSceneObject().AddComponent<engine::AudioSource>();
            source->SetSpatial(false);
        }
        m_AudioSource.Reset(source);
    }
}

float AudioManager::Now() {
    return engine::Time::UnscaledTime();
}

void AudioManager::PlaySE(SEParam::SEType seType, std::optional<engine::Vec3> position) {
    if (!m_SEParam) {
        engine::Log::Error("AudioManager '{}' has no m_SEParam: set it in its scene data",
                           GetSceneObject().Path());
        return;
    }
    const SEParam::SEData* data = m_SEParam->GetData(seType);
    if (data == nullptr || !data->Clip().IsSet())
        return;
    std::string error;
    const std::shared_ptr<engine::AudioClip>& clip = data->Clip().Get(&error);
    if (!clip) {
        // Asked again at every play while the file stays broken: said once, with a count later.
        engine::Log::Repeating(engine::LogLevel::Error,
                               fmt::format("効果音[{}]のクリップ[{}]を読み込めません: {}",
                                           engine::EnumToString(seType), data->Clip().Path(), error));
        return;
    }
    if (GetPlayingCount(seType) >= data->MaxPlayingCount())
        return;

    // Without a device (or with the silent one) nothing is heard, but the slot is still taken
    // for the clip's length, so the limits behave the same everywhere.
    if (position) {
        engine::AudioSource::PlayClipAtPoint(clip, *position, data->Volume());
    } else if (engine::AudioSource* source = m_AudioSource.Get()) {
        source->PlayOneShot(clip, data->Volume());
    } else {
        engine::Log::Error("AudioManager '{}' has lost its audio source", GetSceneObject().Path());
        return;
    }

    PlayData* slot = SearchEmptyData();
    if (slot == nullptr)
        slot = &m_PlayDataList.emplace_back();
    slot->IsPlaying = true;
    slot->SEType = seType;
    slot->EndTime = Now() + clip->Length();
}

int AudioManager::GetPlayingCount(SEParam::SEType seType) const {
    int count = 0;
    for (const PlayData& slot : m_PlayDataList)
        if (slot.IsPlaying && slot.SEType == seType)
            ++count;
    return count;
}

AudioManager::PlayData* AudioManager::SearchEmptyData() {
    for (PlayData& slot : m_PlayDataList)
        if (!slot.IsPlaying)
            return &slot;
    return nullptr;
}

void AudioManager::OnUpdate() {
    const float now = Now();
    for (auto it = m_PlayDataList.rbegin(); it != m_PlayDataList.rend(); ++it)
        if (it->IsPlaying && it->EndTime <= now)
            it->IsPlaying = false;
}

}  // namespace forcerun
