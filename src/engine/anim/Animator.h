#pragma once
// The animator: plays an animator controller on the nodes below its object. Every enabled
// animator on an active object advances once per frame in the animation phase, by the scaled
// delta, after the updates (so requests made there show in the same frame's pose) and before the
// late updates.
//
// Requests:
// - Play(state): jumps to the state at once (no blend).
// - CrossFadeInFixedTime(state, seconds): starts the state from its beginning and blends into it
//   over that many seconds while the state that was playing runs on. A request for the state
//   that is already playing (or already fading in) restarts it the same way, blending from the
//   pose of the moment: every request is a restart, and users that want repeats ignored filter
//   them before asking. A request during a fade blends from the pose the fade had reached.
// - SetFloat / GetFloat: float parameters; a state may scale its playback speed by one.
// A state given by a hash the controller does not know, or an unknown parameter, changes nothing;
// the first such request per hash logs a warning naming the object and the controller.
//
// The animator writes only the properties its controller's clips key; a state that leaves one of
// them alone puts it back to the pose the node had when the animator first bound to it.

#include "engine/anim/AnimatorController.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Animator : public Component {
public:
    /// The name hash by which states and parameters are requested: 32-bit FNV-1a over the name's
    /// UTF-8 bytes. It is stable across runs, builds and platforms, so hashes may be computed once
    /// and kept (or written down).
    static constexpr std::int32_t StringToHash(std::string_view name) {
        std::uint32_t h = 2166136261u;
        for (const char c : name) {
            h ^= static_cast<std::uint8_t>(c);
            h *= 16777619u;
        }
        return static_cast<std::int32_t>(h);
    }

    Animator();
    ~Animator() override;

    const std::shared_ptr<AnimatorController>& Controller() const { return m_Controller; }
    /// Replaces the controller; the animator starts over in its default state.
    void SetController(std::shared_ptr<AnimatorController> controller);

    /// Multiplies the playback of every state and the fades (1: as authored).
    float Speed() const { return m_Speed; }
    void SetSpeed(float speed) { m_Speed = speed; }

    void Play(std::int32_t stateHash, float normalizedTime = 0.0f);
    void CrossFadeInFixedTime(std::int32_t stateHash, float durationSeconds);
    void SetFloat(std::int32_t parameterHash, float value);
    /// 0 for an unknown parameter.
    float GetFloat(std::int32_t parameterHash) const;
    bool HasState(std::int32_t stateHash) const;

    // Read-back. The current state is the one playing, or the one a running fade leaves.
    /// 0 when there is no controller.
    std::int32_t CurrentStateHash() const;
    /// Time in the current state over its clip's length; it counts on past 1 while a state loops.
    float CurrentNormalizedTime() const;
    bool IsInTransition() const { return m_Next.state >= 0; }
    /// The state a running fade leads to; 0 when none runs.
    std::int32_t NextStateHash() const;
    float NextNormalizedTime() const;
    /// How far a running fade is, 0 to 1 (0 when none runs).
    float TransitionProgress() const;

    /// Advances by `deltaTime` seconds and poses the nodes (unless culled); the animation system
    /// calls it once a frame.
    void Advance(float deltaTime);

    /// A culled animator runs on (states, times, fades and exits) but poses no node: its owner
    /// shows nothing it moves, and sampling every clip of a hidden model was most of the
    /// animation work of a frame. The first frame it is not culled poses it at the current time.
    bool IsCulled() const { return m_Culled; }
    void SetCulled(bool culled) { m_Culled = culled; }

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int state = -1;
        float time = 0.0f;  // seconds into the state, not wrapped
        bool exited = false;
    };
    struct Binding {
        Ref<SceneObject> node;
        NodePose rest;
        bool position = false, rotation = false, scale = false;  // keyed by some clip
    };

    /// Binds the nodes and enters the default state the first time the animator is used; false
    /// without a controller.
    bool EnsureBound();
    int ResolveState(std::int32_t hash);
    void StartFade(int state, float duration);
    float StateSpeed(int state) const;
    float StateLength(int state) const;
    void Sample(const Playing& playing, std::vector<NodePose>& out) const;
    void WritePose();
    void WarnOnce(std::int32_t hash, bool parameter) const;
    std::string Describe() const;

    // Designer fields.
    std::shared_ptr<AnimatorController> m_Controller;
    float m_Speed = 1.0f;

    // Runtime state; lazily set up, so requests work before the first frame.
    bool m_Bound = false;
    std::vector<Binding> m_Bindings;
    std::vector<std::vector<int>> m_TrackBindings;  // per state, per clip track: binding index or -1
    std::vector<float> m_Parameters;
    Playing m_Current;
    Playing m_Next;  // state -1: no fade
    float m_FadeElapsed = 0.0f;
    float m_FadeDuration = 0.0f;
    bool m_FadeFromSnapshot = false;  // the fade starts from a frozen pose rather than m_Current
    std::vector<NodePose> m_Snapshot;
    std::vector<NodePose> m_Output;
    std::vector<NodePose> m_Scratch;
    bool m_HasOutput = false;
    bool m_Culled = false;
    mutable std::vector<std::int64_t> m_Warned;  // hashes already warned about (parameters offset)
    bool m_Registered = false;
};

}  // namespace engine
