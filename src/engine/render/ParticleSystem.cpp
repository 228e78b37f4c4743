#include "engine/render/ParticleSystem.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/TypeRegistry.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <exception>

namespace engine {

ENGINE_REGISTER_COMPONENT(ParticleSystem)

namespace {

// The physics world's pull; a gravity modifier of 1 falls like a rigid body does.
constexpr float kGravity = 9.81f;
// A zero or negative duration would make a looping system wrap forever within one step.
constexpr float kMinDuration = 0.05f;
// Large enough for any effect; a typo of a few more zeros must not take the memory with it.
constexpr int kMaxPool = 100000;
constexpr float kTwoPi = 6.28318530718f;

float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

std::shared_ptr<Texture> SoftDisc() {
    // Full in the middle, fading to nothing at the rim: a glow rather than a square.
    constexpr int kSize = 32;
    std::vector<Rgba32> pixels(kSize * kSize);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / kSize * 2.0f - 1.0f;
            const float dy = (static_cast<float>(y) + 0.5f) / kSize * 2.0f - 1.0f;
            const float fall = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            const auto alpha = static_cast<std::uint8_t>(std::lround(255.0f * fall * (2.0f - fall)));
            pixels[static_cast<std::size_t>(y * kSize + x)] = Rgba32{255, 255, 255, alpha};
        }
    }
    auto texture = std::make_shared<Texture>(kSize, kSize, std::move(pixels));
    texture->SetWrap(TextureWrap::Clamp);
    return texture;
}

}  // namespace

ParticleSystem::ParticleSystem() = default;
ParticleSystem::~ParticleSystem() = default;

void ParticleSystem::VisitFields(FieldVisitor& v) {
    Component::VisitFields(v);
    v("m_Duration", m_Duration);
    v("m_Looping", m_Looping);
    v("m_PlayOnEnable", m_PlayOnEnable);
    v("m_StartDelay", m_StartDelay);
    v("m_StartLifetime", m_StartLifetime);
    v("m_StartSpeed", m_StartSpeed);
    v("m_StartSize", m_StartSize);
    v("m_StartColor", m_StartColor);
    v("m_SizeOverLifetime", m_SizeOverLifetime);
    v("m_ColorOverLifetime", m_ColorOverLifetime);
    v("m_GravityModifier", m_GravityModifier);
    v("m_RateOverTime", m_RateOverTime);
    v("m_Bursts", m_Bursts);
    v("m_Shape", m_Shape);
    v("m_SimulationSpace", m_SimulationSpace);
    v("m_MaxParticles", m_MaxParticles);
    v("m_StopAction", m_StopAction);
    v("m_Material", m_Material);
}

const std::shared_ptr<Material>& ParticleSystem::DefaultMaterial() {
    static const std::shared_ptr<Material> material = [] {
        auto m = std::make_shared<Material>(Shader::Find("Particle"));
        m->SetBlendMode(BlendMode::Additive);
        m->SetDoubleSided(true);
        m->SetTexture(Material::MainTexId(), SoftDisc());
        return m;
    }();
    return material;
}

void ParticleSystem::SetMaxParticles(int count) {
    m_MaxParticles = std::clamp(count, 0, kMaxPool);
    if (m_Particles.size() > static_cast<std::size_t>(m_MaxParticles))
        m_Particles.resize(static_cast<std::size_t>(m_MaxParticles));
    m_Particles.reserve(static_cast<std::size_t>(m_MaxParticles));
}

void ParticleSystem::SetSimulationSpace(SimulationSpace space) {
    if (space == m_SimulationSpace)
        return;
    // The live particles stay where they are on screen.
    const Mat4 toWorld = GetTransform().LocalToWorldMatrix();
    const Mat4 convert = space == SimulationSpace::World ? toWorld : glm::inverse(toWorld);
    for (Live& p : m_Particles) {
        p.position = Vec3(convert * Vec4(p.position, 1.0f));
        p.velocity = Vec3(convert * Vec4(p.velocity, 0.0f));
    }
    m_SimulationSpace = space;
}

// ---- lifecycle

void ParticleSystem::OnCreate() {
    SetMaxParticles(m_MaxParticles);
}

void ParticleSystem::OnEnable() {
    RenderSystem::Instance().AddParticleSystem(*this);
    m_Registered = true;
    ResetPlayback();
    if (m_PlayOnEnable)
        PlayOwn();
}

void ParticleSystem::OnDisable() {
    RenderSystem::Instance().RemoveParticleSystem(*this);
    m_Registered = false;
    // A deactivated system starts afresh when it comes back; going away is not a stop to report
    // (the pool that deactivates a finished effect would hear about it twice).
    ResetPlayback();
}

void ParticleSystem::ResetPlayback() {
    m_Particles.clear();
    m_Time = 0.0f;
    m_CycleTime = 0.0f;
    m_RateCarry = 0.0f;
    m_Playing = false;
    m_Emitting = false;
    m_StopPending = false;
}

// ---- operations

template <class Fn>
void ParticleSystem::ForEachSystem(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    // Collected first: a stop report may deactivate or add systems while we go. Deepest first, so
    // a system that waits for the ones below it (FinishIfDone) finds them done in the same call.
    const std::vector<ParticleSystem*> systems = GetComponentsInChildren<ParticleSystem>();
    for (auto it = systems.rbegin(); it != systems.rend(); ++it)
        fn(**it);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.PlayOwn(); });
}

void ParticleSystem::Stop(bool withChildren, StopBehavior behavior) {
    ForEachSystem(withChildren, [behavior](ParticleSystem& s) { s.StopOwn(behavior); });
}

void ParticleSystem::Clear(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.ClearOwn(); });
}

bool ParticleSystem::IsPlaying(bool withChildren) const {
    if (!withChildren)
        return m_Playing;
    for (const ParticleSystem* system : GetComponentsInChildren<ParticleSystem>())
        if (system->m_Playing)
            return true;
    return false;
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    const auto alive = [](const ParticleSystem& s) { return s.m_Emitting || !s.m_Particles.empty(); };
    if (!withChildren)
        return alive(*this);
    for (const ParticleSystem* system : GetComponentsInChildren<ParticleSystem>())
        if (alive(*system))
            return true;
    return false;
}

void ParticleSystem::PlayOwn() {
    if (!m_Registered || m_Playing)
        return;
    SetMaxParticles(m_MaxParticles);
    // Particles left over from a stop play on; emission starts over.
    m_Time = 0.0f;
    m_CycleTime = 0.0f;
    m_RateCarry = 0.0f;
    m_Playing = true;
    m_Emitting = true;
    m_StopPending = true;
}

void ParticleSystem::StopOwn(StopBehavior behavior) {
    if (!m_Registered)
        return;
    m_Playing = false;
    m_Emitting = false;
    if (behavior == StopBehavior::StopEmittingAndClear)
        m_Particles.clear();
    FinishIfDone();
}

void ParticleSystem::ClearOwn() {
    m_Particles.clear();
    FinishIfDone();
}

bool ParticleSystem::OthersInTreeAlive() const {
    // No allocation: this runs every frame while a finished system waits for those below it.
    const auto visit = [this](const SceneObject& object, const auto& self) -> bool {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            const auto* other = ComponentCast<ParticleSystem>(&object.GetComponentAt(i));
            if (other != nullptr && other != this && other->m_Registered &&
                (other->m_Emitting || !other->m_Particles.empty()))
                return true;
        }
        for (std::size_t i = 0; i < object.ChildCount(); ++i) {
            if (object.Child(i).ActiveInHierarchy() && self(object.Child(i), self))
                return true;
        }
        return false;
    };
    return visit(GetSceneObject(), visit);
}

void ParticleSystem::FinishIfDone() {
    if (!m_StopPending || m_Emitting || !m_Particles.empty())
        return;
    // An effect is its whole tree: sparks below a flash still fly when the flash is gone, and
    // the effect's report must wait for them.
    if (OthersInTreeAlive())
        return;
    m_StopPending = false;
    m_Playing = false;
    RunStopAction();
    NotifyAncestors();
}

void ParticleSystem::NotifyAncestors() {
    // Systems above that waited for this one may be done now (a stop action that deactivated the
    // tree left them reset, and then there is nothing to do).
    for (SceneObject* object = GetSceneObject().Parent(); object != nullptr; object = object->Parent()) {
        for (std::size_t i = 0; i < object->ComponentCount(); ++i) {
            if (auto* above = ComponentCast<ParticleSystem>(&object->GetComponentAt(i)); above != nullptr)
                above->FinishIfDone();
        }
    }
}

void ParticleSystem::RunStopAction() {
    switch (m_StopAction) {
        case StopAction::None:
            break;
        case StopAction::Disable:
            GetSceneObject().SetActive(false);
            break;
        case StopAction::Destroy:
            if (World* world = World::Current())
                world->Destroy(GetSceneObject());
            break;
        case StopAction::Callback:
            for (IParticleSystemStopped* listener :
                 GetSceneObject().GetComponents<IParticleSystemStopped>()) {
                auto* component = dynamic_cast<Component*>(listener);
                if (component == nullptr || !component->IsEnabled())
                    continue;
                // Same rule as the engine's hooks: a failing listener is logged and goes no further.
                try {
                    listener->OnParticleSystemStopped();
                } catch (const std::exception& e) {
                    Log::Error(fmt::format("OnParticleSystemStopped of {} on '{}' failed: {}",
                                           component->TypeName(), GetSceneObject().Path(), e.what()));
                }
            }
            break;
    }
}

// ---- simulation

void ParticleSystem::SimulateAll(float deltaTime) {
    // Reused every frame; Refs, because a stop action may take systems out of the list.
    static std::vector<Ref<ParticleSystem>> snapshot;
    const auto& systems = RenderSystem::Instance().ParticleSystems();
    snapshot.assign(systems.begin(), systems.end());
    for (const Ref<ParticleSystem>& system : snapshot) {
        if (ParticleSystem* s = system.Get(); s != nullptr && s->m_Registered)
            s->Simulate(deltaTime);
    }
    snapshot.clear();
}

void ParticleSystem::Simulate(float dt) {
    if (!m_StopPending && m_Particles.empty())
        return;
    dt = std::max(dt, 0.0f);
    const Transform& transform = GetTransform();
    Step step{transform.LocalToWorldMatrix(), transform.Rotation(),
              Vec3(0.0f, -kGravity * m_GravityModifier, 0.0f)};
    // Gravity pulls down in the world, whichever way a local system's object is turned.
    if (m_SimulationSpace == SimulationSpace::Local)
        step.gravity = glm::inverse(step.rotation) * step.gravity;

    for (Live& p : m_Particles) {
        p.velocity += step.gravity * dt;
        p.position += p.velocity * dt;
        p.age += dt;
    }

    const float before = m_Time;
    m_Time += dt;
    if (m_Emitting) {
        // The delay holds the emission clock back; the step's rest emits.
        float left = before >= m_StartDelay ? dt : std::max(m_Time - m_StartDelay, 0.0f);
        const float duration = std::max(m_Duration, kMinDuration);
        for (int guard = 0; left > 0.0f && m_Emitting && guard < 10000; ++guard) {
            const float segment = std::min(left, duration - m_CycleTime);
            left -= segment;
            EmitSegment(m_CycleTime, m_CycleTime + segment, left, step);
            m_CycleTime += segment;
            if (m_CycleTime >= duration) {
                if (m_Looping)
                    m_CycleTime = 0.0f;
                else
                    m_Emitting = false;
            }
        }
    }

    // Swap-and-pop: order does not matter, and the pool never reallocates.
    for (std::size_t i = 0; i < m_Particles.size();) {
        if (m_Particles[i].age >= m_Particles[i].lifetime) {
            m_Particles[i] = m_Particles.back();
            m_Particles.pop_back();
        } else {
            ++i;
        }
    }
    FinishIfDone();
}

void ParticleSystem::EmitSegment(float from, float to, float endAge, const Step& step) {
    // A particle born at cycle time t is (to - t) + endAge old at the end of this step.
    for (const Burst& burst : m_Bursts) {
        if (burst.m_Time >= from && burst.m_Time < to)
            Emit(burst.m_Count, to - burst.m_Time + endAge, step);
    }
    if (m_RateOverTime <= 0.0f)
        return;
    const float owed = m_RateCarry + m_RateOverTime * (to - from);
    // A particle owed but for rounding (30 a second over 60 frames) is due now, not a frame late.
    const float whole = std::floor(owed + 1e-3f);
    for (float n = 1.0f; n <= whole; n += 1.0f) {
        if (m_Particles.size() >= static_cast<std::size_t>(m_MaxParticles))
            break;
        const float born = from + (n - m_RateCarry) / m_RateOverTime;
        Emit(1, std::max(to - born, 0.0f) + endAge, step);
    }
    m_RateCarry = std::max(owed - whole, 0.0f);
}

void ParticleSystem::Emit(int count, float age, const Step& step) {
    if (m_StartLifetime <= 0.0f)
        return;
    for (int i = 0; i < count && m_Particles.size() < static_cast<std::size_t>(m_MaxParticles); ++i) {
        Vec3 position(0.0f);
        Vec3 direction = math::Forward;
        if (m_Shape.m_ShapeType == ShapeType::Sphere) {
            const float z = Random::Range(-1.0f, 1.0f);
            const float phi = Random::Range(0.0f, kTwoPi);
            const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
            direction = Vec3(r * std::cos(phi), r * std::sin(phi), z);
            position = direction * (m_Shape.m_Radius * std::cbrt(Random::Value()));
        } else {
            const float angle = glm::radians(std::clamp(m_Shape.m_Angle, 0.0f, 90.0f));
            const float theta = Random::Range(0.0f, kTwoPi);
            float tilt = 0.0f;
            if (m_Shape.m_Radius > 0.0f) {
                // Spread grows towards the rim, so the cone opens from the disc.
                const float rho = std::sqrt(Random::Value());
                position = Vec3(std::cos(theta), std::sin(theta), 0.0f) * (rho * m_Shape.m_Radius);
                tilt = angle * rho;
            } else {
                // A point: directions even over the cone's cap.
                tilt = std::acos(Random::Range(std::cos(angle), 1.0f));
            }
            direction =
                Vec3(std::sin(tilt) * std::cos(theta), std::sin(tilt) * std::sin(theta), std::cos(tilt));
        }
        if (m_SimulationSpace == SimulationSpace::World) {
            position = Vec3(step.localToWorld * Vec4(position, 1.0f));
            direction = step.rotation * direction;
        }
        Live p;
        p.velocity = direction * m_StartSpeed;
        // Already `age` seconds into its life: where it would be had the step been split there.
        p.position = position + p.velocity * age + 0.5f * step.gravity * age * age;
        p.velocity += step.gravity * age;
        p.age = age;
        p.lifetime = m_StartLifetime;
        m_Particles.push_back(p);
    }
}

ParticleSystem::Particle ParticleSystem::MakeParticle(const Live& live, const Mat4& localToWorld) const {
    Particle out;
    if (m_SimulationSpace == SimulationSpace::Local) {
        out.position = Vec3(localToWorld * Vec4(live.position, 1.0f));
        out.velocity = Vec3(localToWorld * Vec4(live.velocity, 0.0f));
    } else {
        out.position = live.position;
        out.velocity = live.velocity;
    }
    out.age = live.age;
    out.lifetime = live.lifetime;
    const float t = std::clamp(live.age / live.lifetime, 0.0f, 1.0f);
    out.size = m_StartSize * Lerp(m_SizeOverLifetime.m_Start, m_SizeOverLifetime.m_End, t);
    out.color = m_StartColor.ToVec4() *
                glm::mix(m_ColorOverLifetime.m_Start.ToVec4(), m_ColorOverLifetime.m_End.ToVec4(), t);
    return out;
}

ParticleSystem::Particle ParticleSystem::GetParticle(std::size_t index) const {
    return MakeParticle(m_Particles.at(index), GetTransform().LocalToWorldMatrix());
}

}  // namespace engine
