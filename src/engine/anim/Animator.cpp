#include "engine/anim/Animator.h"

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/TypeRegistry.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace engine {

ENGINE_REGISTER_COMPONENT(Animator)

namespace {
// A fade ends on the frame its elapsed time reaches the duration; six frames of 1/60 s sum to a
// hair under 0.1 s in floats, and must still end a 0.1 s fade.
constexpr float kFadeTolerance = 1e-5f;

// A weight of 0 gives `a` and 1 gives `b`. Rotations use slerp, which turns at an even rate along
// the shorter arc.
NodePose Blend(const NodePose& a, const NodePose& b, float w) {
    NodePose out;
    out.position = glm::mix(a.position, b.position, w);
    out.rotation = glm::slerp(a.rotation, b.rotation, w);
    out.scale = glm::mix(a.scale, b.scale, w);
    return out;
}
}  // namespace

Animator::Animator() = default;

Animator::~Animator() {
    // The system holds plain pointers, so an animator destroyed while still registered must take
    // itself out of the list.
    if (m_Registered)
        AnimationSystem::Instance().Remove(*this);
}

void Animator::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Controller", m_Controller);
    v("m_Speed", m_Speed);
}

void Animator::OnEnable() {
    AnimationSystem::Instance().Add(*this);
    m_Registered = true;
}

void Animator::OnDisable() {
    // The state is kept: an animator enabled again goes on where it was.
    AnimationSystem::Instance().Remove(*this);
    m_Registered = false;
}

void Animator::SetController(std::shared_ptr<AnimatorController> controller) {
    // Nodes go back to their rest pose before another controller takes them over.
    if (m_Bound) {
        for (Binding& b : m_Bindings) {
            SceneObject* node = b.node.Get();
            if (node == nullptr)
                continue;
            Transform& t = node->GetTransform();
            // Restores just the properties that some track keys; the others were never written
            // here and may have been moved by other code.
            if (b.position)
                t.SetLocalPosition(b.rest.position);
            if (b.rotation)
                t.SetLocalRotation(b.rest.rotation);
            if (b.scale)
                t.SetLocalScale(b.rest.scale);
        }
    }
    // The old bindings are needed for the restore above, so they are dropped after it. Clearing
    // m_Bound makes the next use bind again, and clearing m_Warned lets the new controller's
    // problems be logged.
    m_Controller = std::move(controller);
    m_Bound = false;
    m_Bindings.clear();
    m_TrackBindings.clear();
    m_Next = {};
    m_HasOutput = false;
    m_Warned.clear();
}

std::string Animator::Describe() const {
    const std::string where = fmt::format("Animator on '{}'", GetSceneObject().Path());
    if (!m_Controller)
        return where;
    return fmt::format("{} (controller '{}')", where, m_Controller->ResourcePath());
}

// Binds on first use and returns false when there is no controller. Rest poses are those the nodes
// have at that moment, and nodes are not looked up again until SetController resets the binding.
bool Animator::EnsureBound() {
    if (!m_Controller)
        return false;
    if (m_Bound)
        return true;
    m_Bound = true;
    const auto& states = m_Controller->States();
    m_TrackBindings.assign(states.size(), {});
    SceneObject& root = GetSceneObject();
    std::vector<std::string> paths;  // per binding, to share nodes between clips
    std::vector<std::string> missing;
    for (std::size_t s = 0; s < states.size(); ++s) {
        const AnimationClip& clip = *states[s].clip;
        for (const AnimationClip::Track& track : clip.Tracks()) {
            int index = -1;
            // Clips that key the same path share one binding, and with it one rest pose and one
            // slot in the pose arrays.
            if (auto it = std::find(paths.begin(), paths.end(), track.path); it != paths.end()) {
                index = static_cast<int>(it - paths.begin());
            } else {
                SceneObject* node = track.path.empty() ? &root : root.FindByPath(track.path);
                if (node == nullptr) {
                    if (std::find(missing.begin(), missing.end(), track.path) == missing.end())
                        missing.push_back(track.path);
                } else {
                    Binding b;
                    b.node = node;
                    const Transform& t = node->GetTransform();
                    b.rest = {t.LocalPosition(), t.LocalRotation(), t.LocalScale()};
                    m_Bindings.push_back(std::move(b));
                    paths.push_back(track.path);
                    index = static_cast<int>(m_Bindings.size()) - 1;
                }
            }
            // One entry per track, -1 for a missing node, so that Sample can walk a clip's tracks
            // and this list with the same index.
            m_TrackBindings[s].push_back(index);
            if (index < 0)
                continue;
            // The flags gather what the tracks of all states key. If one state rotates an arm and
            // another does not, the arm is still written in the second state and returns to its
            // rest rotation.
            Binding& b = m_Bindings[static_cast<std::size_t>(index)];
            b.position |= track.property == AnimatedProperty::Position;
            b.rotation |= track.property == AnimatedProperty::Rotation;
            b.scale |= track.property == AnimatedProperty::Scale;
        }
    }
    // A model may lack a node its clips key (a simpler variant): it still animates the rest.
    for (const std::string& path : missing)
        Log::Warning("{}: no node '{}' below it; its tracks are skipped", Describe(), path);

    m_Parameters.clear();
    for (const auto& p : m_Controller->Parameters())
        m_Parameters.push_back(p.defaultValue);
    m_Current = {m_Controller->DefaultState(), 0.0f, false};
    m_Next = {};
    return true;
}

void Animator::WarnOnce(std::int32_t hash, bool parameter) const {
    // Parameters and states share the list; a parameter's entry is moved out of the int32 range.
    const std::int64_t key = parameter ? (std::int64_t{1} << 32) + hash : hash;
    if (std::find(m_Warned.begin(), m_Warned.end(), key) != m_Warned.end())
        return;
    m_Warned.push_back(key);
    if (!m_Controller)
        Log::Warning("{} has no controller; requests to it are ignored", Describe());
    else if (parameter)
        Log::Warning("{}: no float parameter with hash {}; the request is ignored", Describe(), hash);
    else
        Log::Warning("{}: no state with hash {}; the request is ignored", Describe(), hash);
}

int Animator::ResolveState(std::int32_t hash) {
    if (!EnsureBound()) {
        // A fixed hash of 0 makes the missing controller a single warning, whatever hashes are
        // asked for.
        WarnOnce(0, false);
        return -1;
    }
    const int state = m_Controller->FindState(hash);
    if (state < 0)
        WarnOnce(hash, false);
    return state;
}

void Animator::Play(std::int32_t stateHash, float normalizedTime) {
    const int state = ResolveState(stateHash);
    if (state < 0)
        return;
    // Position 0.5 in a 0.6 s clip starts at 0.3 s. The time is stored unwrapped, as Sample wraps
    // or clamps it.
    m_Current = {state, normalizedTime * StateLength(state), false};
    // Drops a running fade, so the new state shows in full at once.
    m_Next = {};
    m_FadeFromSnapshot = false;
}

void Animator::CrossFadeInFixedTime(std::int32_t stateHash, float durationSeconds) {
    const int state = ResolveState(stateHash);
    if (state < 0)
        return;
    // Zero, negative and NaN durations switch at once; TransitionProgress divides by the duration,
    // so a fade needs one above zero.
    if (!(durationSeconds > 0.0f)) {
        Play(stateHash);
        return;
    }
    StartFade(state, durationSeconds);
}

void Animator::StartFade(int state, float duration) {
    if (IsInTransition()) {
        // Interrupted: the new fade starts from what was last shown, and the old states stop.
        if (!m_HasOutput) {
            m_Output.resize(m_Bindings.size());
            Sample(m_Current, m_Output);
        }
        m_Snapshot = m_Output;
        m_FadeFromSnapshot = true;
    } else {
        m_FadeFromSnapshot = false;
    }
    m_Next = {state, 0.0f, false};
    m_FadeElapsed = 0.0f;
    m_FadeDuration = duration;
}

void Animator::SetFloat(std::int32_t parameterHash, float value) {
    if (!EnsureBound()) {
        WarnOnce(0, false);
        return;
    }
    const int p = m_Controller->FindParameter(parameterHash);
    if (p < 0) {
        WarnOnce(parameterHash, true);
        return;
    }
    m_Parameters[static_cast<std::size_t>(p)] = value;
}

float Animator::GetFloat(std::int32_t parameterHash) const {
    if (!m_Controller)
        return 0.0f;
    const int p = m_Controller->FindParameter(parameterHash);
    if (p < 0) {
        WarnOnce(parameterHash, true);
        return 0.0f;
    }
    const auto i = static_cast<std::size_t>(p);
    // Reading does not bind, so until then the controller's default is returned.
    return m_Bound ? m_Parameters[i] : m_Controller->Parameters()[i].defaultValue;
}

bool Animator::HasState(std::int32_t stateHash) const {
    return m_Controller && m_Controller->FindState(stateHash) >= 0;
}

std::int32_t Animator::CurrentStateHash() const {
    if (!m_Controller)
        return 0;
    const int state = m_Bound ? m_Current.state : m_Controller->DefaultState();
    return m_Controller->States()[static_cast<std::size_t>(state)].hash;
}

float Animator::CurrentNormalizedTime() const {
    if (!m_Controller || !m_Bound)
        return 0.0f;
    return m_Current.time / StateLength(m_Current.state);
}

std::int32_t Animator::NextStateHash() const {
    return IsInTransition() ? m_Controller->States()[static_cast<std::size_t>(m_Next.state)].hash : 0;
}

float Animator::NextNormalizedTime() const {
    return IsInTransition() ? m_Next.time / StateLength(m_Next.state) : 0.0f;
}

float Animator::TransitionProgress() const {
    return IsInTransition() ? std::clamp(m_FadeElapsed / m_FadeDuration, 0.0f, 1.0f) : 0.0f;
}

float Animator::StateLength(int state) const {
    return m_Controller->States()[static_cast<std::size_t>(state)].clip->Length();
}

float Animator::StateSpeed(int state) const {
    const auto& s = m_Controller->States()[static_cast<std::size_t>(state)];
    float speed = s.speed * m_Speed;
    // The factors multiply: a state speed of 1, an animator speed of 2 and a parameter of 0.5 play
    // at 1.
    if (s.speedParameter >= 0)
        speed *= m_Parameters[static_cast<std::size_t>(s.speedParameter)];
    // A NaN or infinity would stay in the state's time on every later frame, so such a speed
    // counts as standing still.
    return std::isfinite(speed) ? speed : 0.0f;
}

void Animator::Sample(const Playing& playing, std::vector<NodePose>& out) const {
    // Starts from the rest pose so that nodes this clip does not key hold no values left over from
    // another state. `out` must already have one entry per binding.
    for (std::size_t i = 0; i < m_Bindings.size(); ++i)
        out[i] = m_Bindings[i].rest;
    const auto& state = m_Controller->States()[static_cast<std::size_t>(playing.state)];
    const AnimationClip& clip = *state.clip;
    const float length = clip.Length();
    float t = playing.time;
    if (state.loop) {
        // std::fmod keeps the sign, so playing backwards needs the extra step: -0.2 in a 0.6 s
        // clip stays -0.2 and becomes 0.4.
        t = std::fmod(t, length);
        if (t < 0.0f)
            t += length;
    } else {
        t = std::clamp(t, 0.0f, length);
    }
    const auto& tracks = clip.Tracks();
    const auto& bindings = m_TrackBindings[static_cast<std::size_t>(playing.state)];
    for (std::size_t k = 0; k < tracks.size(); ++k) {
        if (bindings[k] >= 0)
            tracks[k].Apply(t, out[static_cast<std::size_t>(bindings[k])]);
    }
}

void Animator::Advance(float deltaTime) {
    if (!EnsureBound())
        return;
    // Exits first look at where the state stands after this frame's time.
    m_Current.time += deltaTime * StateSpeed(m_Current.state);
    if (IsInTransition()) {
        m_Next.time += deltaTime * StateSpeed(m_Next.state);
        // Fades run on in seconds whichever way the states play.
        m_FadeElapsed += deltaTime * std::abs(m_Speed);
        if (m_FadeElapsed + kFadeTolerance >= m_FadeDuration) {
            m_Current = m_Next;
            m_Next = {};
            m_FadeFromSnapshot = false;
        }
    }
    if (!IsInTransition()) {
        const auto& state = m_Controller->States()[static_cast<std::size_t>(m_Current.state)];
        // Once per entry into the state, also when the clip's end was passed during the fade in.
        if (state.exit.to >= 0 && !m_Current.exited &&
            m_Current.time / state.clip->Length() + kFadeTolerance >= state.exit.exitTime) {
            m_Current.exited = true;
            if (state.exit.duration > 0.0f)
                StartFade(state.exit.to, state.exit.duration);
            else
                m_Current = {state.exit.to, 0.0f, false};
        }
    }
    if (m_Culled) {
        m_HasOutput = false;  // a fade that starts now samples where the states stand
        return;
    }
    WritePose();
}

void Animator::WritePose() {
    const std::size_t n = m_Bindings.size();
    m_Output.resize(n);
    if (IsInTransition()) {
        // The incoming pose gets its own buffer, since m_Output holds the outgoing one and is
        // blended in place.
        m_Scratch.resize(n);
        const float w = TransitionProgress();
        Sample(m_Next, m_Scratch);
        // After an interruption the frozen snapshot stands in for the outgoing state. It has one
        // entry per binding, because bindings do not change while a fade runs.
        if (m_FadeFromSnapshot) {
            for (std::size_t i = 0; i < n; ++i)
                m_Output[i] = Blend(m_Snapshot[i], m_Scratch[i], w);
        } else {
            Sample(m_Current, m_Output);
            for (std::size_t i = 0; i < n; ++i)
                m_Output[i] = Blend(m_Output[i], m_Scratch[i], w);
        }
    } else {
        Sample(m_Current, m_Output);
    }
    m_HasOutput = true;
    for (std::size_t i = 0; i < n; ++i) {
        const Binding& b = m_Bindings[i];
        SceneObject* node = b.node.Get();
        // A node that is gone is skipped but keeps its slot, so the other indices stay valid.
        if (node == nullptr)
            continue;
        Transform& t = node->GetTransform();
        if (b.position)
            t.SetLocalPosition(m_Output[i].position);
        if (b.rotation)
            t.SetLocalRotation(m_Output[i].rotation);
        if (b.scale)
            t.SetLocalScale(m_Output[i].scale);
    }
}

}  // namespace engine
