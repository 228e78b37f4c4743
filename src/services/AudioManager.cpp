#include "services/AudioManager.h"

#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/TypeRegistry.h"

#include <algorithm>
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
            source->SetOutputGroup(std::string(kSoundEffectGroup));
        }
        m_AudioSource.Reset(source);
    }
    // The music's own source on a child of its own, so stopping or ducking it leaves the
    // effects alone and the effects' source stays the only one on this object.
    engine::SceneObject* musicObject = engine::SceneObject::Create("Music", &GetSceneObject());
    engine::AudioSource* music = musicObject->AddComponent<engine::AudioSource>();
    music->SetSpatial(false);
    music->SetOutputGroup(std::string(kMusicGroup));
    m_MusicSource.Reset(music);
    Preload();
}

void AudioManager::Preload() {
    engine::AudioSystem* system = engine::AudioSystem::Current();
    const auto warm = [system](const engine::LazyAsset<engine::AudioClip>& asset) {
        if (!asset.IsSet())
            return;
        // A clip that does not load says so when it is played.
        if (const std::shared_ptr<engine::AudioClip>& clip = asset.Get(nullptr); clip && system != nullptr)
            clip->BufferOn(*system);
    };
    if (m_SEParam)
        for (const SEParam::SEData& data : m_SEParam->SoundEffects())
            warm(data.Clip());
    if (m_MusicParam) {
        warm(m_MusicParam->PlayLoop());
        warm(m_MusicParam->ResultSting());
    }
}

AudioManager* AudioManager::Find() {
    // The held instance: a search of every loaded object (a type test on each component) on
    // every sound was a third of the frame in which a gate is passed.
    return FindInstance();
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
        engine::AudioSource::PlayClipAtPoint(clip, *position, data->Volume(), std::string(kSoundEffectGroup));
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

    const auto index = static_cast<std::size_t>(seType);
    if (m_PlayedCounts.size() <= index)
        m_PlayedCounts.resize(index + 1, 0);
    ++m_PlayedCounts[index];
    if (data->DucksMusic())
        m_DuckEndTime = std::max(m_DuckEndTime, slot->EndTime);
}

int AudioManager::PlayedCount(SEParam::SEType seType) const {
    const auto index = static_cast<std::size_t>(seType);
    return index < m_PlayedCounts.size() ? m_PlayedCounts[index] : 0;
}

void AudioManager::PlayMusic(MusicParam::MusicType musicType) {
    engine::AudioSource* source = m_MusicSource.Get();
    if (source == nullptr)
        return;
    if (musicType == m_CurrentMusic && (musicType == MusicParam::MusicType::None || source->IsPlaying()))
        return;
    m_CurrentMusic = musicType;
    if (musicType == MusicParam::MusicType::None || !m_MusicParam) {
        source->Stop();
        if (!m_MusicParam && musicType != MusicParam::MusicType::None)
            engine::Log::Error("AudioManager '{}' has no m_MusicParam: set it in its scene data",
                               GetSceneObject().Path());
        return;
    }
    const bool isLoop = musicType == MusicParam::MusicType::Play;
    const engine::LazyAsset<engine::AudioClip>& asset = isLoop ? m_MusicParam->PlayLoop() : m_MusicParam->ResultSting();
    std::shared_ptr<engine::AudioClip> clip;
    if (asset.IsSet()) {
        std::string error;
        clip = asset.Get(&error);
        if (!clip)
            engine::Log::Error("音楽[{}]のクリップ[{}]を読み込めません: {}", engine::EnumToString(musicType),
                               asset.Path(), error);
    }
    if (!clip) {
        source->Stop();
        return;
    }
    source->SetClip(std::move(clip));
    source->SetLoop(isLoop);
    source->SetVolume(MusicVolume());
    source->Play();
}

float AudioManager::MusicVolume() const {
    const float base = m_MusicParam ? m_MusicParam->Volume() : 1.0f;
    return base * engine::AudioMixer::DbToGain(m_DuckLevelDb);
}

void AudioManager::UpdateDucking(float unscaledDelta) {
    if (!m_MusicParam)
        return;
    const float target = IsDucking() ? std::min(0.0f, m_MusicParam->DuckDb()) : 0.0f;
    const float depth = std::max(1.0f, -m_MusicParam->DuckDb());
    const float fade = m_MusicParam->DuckFade();
    // A fade of 0 (or less) jumps.
    const float step = fade > 0.0f ? depth / fade * unscaledDelta : depth;
    if (m_DuckLevelDb > target)
        m_DuckLevelDb = std::max(target, m_DuckLevelDb - step);
    else
        m_DuckLevelDb = std::min(target, m_DuckLevelDb + step);
    if (engine::AudioSource* source = m_MusicSource.Get())
        source->SetVolume(MusicVolume());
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
    UpdateDucking(engine::Time::UnscaledDeltaTime());
    const float now = Now();
    for (auto it = m_PlayDataList.rbegin(); it != m_PlayDataList.rend(); ++it)
        if (it->IsPlaying && it->EndTime <= now)
            it->IsPlaying = false;
}

}  // namespace forcerun
