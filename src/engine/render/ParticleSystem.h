#pragma once
// Pooled CPU particles drawn as camera-facing billboards.
//
// A system plays when its object becomes active (unless m_PlayOnEnable is off), always from the
// start of its duration. Over the duration it emits its bursts and m_RateOverTime particles a
// second; without m_Looping it stops emitting at the end. Once nothing is alive and nothing more
// will be emitted, by it and by the systems below it, the system has stopped and runs its stop
// action once per play: nothing, deactivating or destroying its object, or telling the components
// on its object that implement IParticleSystemStopped (pooled effects use this to return to
// their pool).
//
// Particles advance by the scaled frame delta in the animation phase (FramePhase::Animation, see
// AttachRenderPhases), headless too; the render system draws the live ones per camera, on their
// object's layer, with the system's material (a soft additive glow when none is set). Sizes are
// world units whatever the object's scale.
//
// JSON form (a component in a scene or template):
//   { "type": "ParticleSystem", "m_Duration": 1, "m_Looping": false, "m_StartLifetime": 1,
//     "m_StartSpeed": 3, "m_StartSize": 0.5, "m_StartColor": [255, 200, 80, 255],
//     "m_SizeOverLifetime": { "m_Start": 1, "m_End": 0 },
//     "m_ColorOverLifetime": { "m_Start": [255, 255, 255, 255], "m_End": [255, 255, 255, 0] },
//     "m_GravityModifier": 1, "m_RateOverTime": 0, "m_Bursts": [ { "m_Time": 0, "m_Count": 20 } ],
//     "m_Shape": { "m_ShapeType": "Cone", "m_Angle": 25, "m_Radius": 0.2 },
//     "m_SimulationSpace": "World", "m_MaxParticles": 100, "m_StopAction": "Callback",
//     "m_Material": "materials/Spark" }

#include "engine/core/Component.h"
#include "engine/core/Math.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Material;

/// Implemented by components that want to hear that a particle system on their object stopped
/// (its stop action must be Callback).
class IParticleSystemStopped {
public:
    virtual ~IParticleSystemStopped() = default;
    virtual void OnParticleSystemStopped() = 0;
};

class ParticleSystem : public Component {
public:
    enum class ShapeType { Sphere, Cone };
    enum class SimulationSpace {
        /// Particles live in the object's frame and move with it.
        Local,
        /// Particles are left where they were emitted when the object moves.
        World,
    };
    enum class StopAction { None, Disable, Destroy, Callback };
    enum class StopBehavior { StopEmitting, StopEmittingAndClear };

    struct Burst {
        /// Seconds into the duration (each cycle, when looping).
        float m_Time = 0.0f;
        int m_Count = 30;
        void VisitFields(FieldVisitor& v) {
            v("m_Time", m_Time);
            v("m_Count", m_Count);
        }
    };

    /// Where particles start and which way they fly, in the object's frame.
    struct Shape {
        /// Sphere: anywhere inside the radius, flying outwards. Cone: from a disc of the radius
        /// across the object's z axis, flying along +z and spreading by up to m_Angle degrees
        /// towards the rim (a radius of 0 makes a point that sprays the whole cone).
        ShapeType m_ShapeType = ShapeType::Cone;
        float m_Radius = 1.0f;
        float m_Angle = 25.0f;
        void VisitFields(FieldVisitor& v) {
            v("m_ShapeType", m_ShapeType);
            v("m_Radius", m_Radius);
            v("m_Angle", m_Angle);
        }
    };

    /// A multiplier going linearly from m_Start at birth to m_End at death.
    struct SizeOverLifetime {
        float m_Start = 1.0f;
        float m_End = 1.0f;
        void VisitFields(FieldVisitor& v) {
            v("m_Start", m_Start);
            v("m_End", m_End);
        }
    };
    struct ColorOverLifetime {
        Rgba32 m_Start{255, 255, 255, 255};
        Rgba32 m_End{255, 255, 255, 255};
        void VisitFields(FieldVisitor& v) {
            v("m_Start", m_Start);
            v("m_End", m_End);
        }
    };

    /// A live particle as the world sees it.
    struct Particle {
        Vec3 position{0.0f};
        Vec3 velocity{0.0f};
        float age = 0.0f;
        float lifetime = 0.0f;
        float size = 0.0f;
        Vec4 color{1.0f};
    };

    ParticleSystem();
    ~ParticleSystem() override;

    // ---- operations (withChildren: also the systems on active descendants)
    /// Starts from the beginning of the duration. A system that is playing goes on as it is; one
    /// that was stopped but still shows particles keeps them and emits again. Does nothing on an
    /// inactive object.
    void Play(bool withChildren = true);
    /// Ends emission; the live particles play out, or with StopEmittingAndClear go at once (and
    /// the stop is reported at once).
    void Stop(bool withChildren = true, StopBehavior behavior = StopBehavior::StopEmitting);
    /// Removes the live particles; emission goes on if it was going.
    void Clear(bool withChildren = true);
    /// Between Play and Stop (or the end of a non-looping system's particles).
    bool IsPlaying(bool withChildren = true) const;
    /// Emitting, or particles left.
    bool IsAlive(bool withChildren = true) const;
    /// Live particles of this system alone.
    std::size_t ParticleCount() const { return m_Particles.size(); }
    /// Live particle `index` (< ParticleCount()), in world space.
    Particle GetParticle(std::size_t index) const;
    /// Seconds since the last Play, start delay included.
    float Time() const { return m_Time; }

    /// Advances every playing system by the frame's delta; the animation phase calls it.
    static void SimulateAll(float deltaTime);

    // ---- designer fields
    float Duration() const { return m_Duration; }
    void SetDuration(float seconds) { m_Duration = seconds; }
    bool Looping() const { return m_Looping; }
    void SetLooping(bool looping) { m_Looping = looping; }
    bool PlayOnEnable() const { return m_PlayOnEnable; }
    void SetPlayOnEnable(bool play) { m_PlayOnEnable = play; }
    float StartDelay() const { return m_StartDelay; }
    void SetStartDelay(float seconds) { m_StartDelay = seconds; }
    float StartLifetime() const { return m_StartLifetime; }
    void SetStartLifetime(float seconds) { m_StartLifetime = seconds; }
    float StartSpeed() const { return m_StartSpeed; }
    void SetStartSpeed(float speed) { m_StartSpeed = speed; }
    float StartSize() const { return m_StartSize; }
    void SetStartSize(float size) { m_StartSize = size; }
    Rgba32 StartColor() const { return m_StartColor; }
    void SetStartColor(Rgba32 color) { m_StartColor = color; }
    SizeOverLifetime& SizeOverLife() { return m_SizeOverLifetime; }
    ColorOverLifetime& ColorOverLife() { return m_ColorOverLifetime; }
    float GravityModifier() const { return m_GravityModifier; }
    void SetGravityModifier(float modifier) { m_GravityModifier = modifier; }
    float RateOverTime() const { return m_RateOverTime; }
    void SetRateOverTime(float perSecond) { m_RateOverTime = perSecond; }
    std::vector<Burst>& Bursts() { return m_Bursts; }
    Shape& GetShape() { return m_Shape; }
    SimulationSpace GetSimulationSpace() const { return m_SimulationSpace; }
    void SetSimulationSpace(SimulationSpace space);
    int MaxParticles() const { return m_MaxParticles; }
    /// Grows the pool at once, so emission never allocates.
    void SetMaxParticles(int count);
    StopAction GetStopAction() const { return m_StopAction; }
    void SetStopAction(StopAction action) { m_StopAction = action; }
    /// The material drawn with; nullptr uses DefaultMaterial().
    const std::shared_ptr<Material>& GetMaterial() const { return m_Material; }
    void SetMaterial(std::shared_ptr<Material> material) { m_Material = std::move(material); }
    /// White soft discs, added to what is behind them.
    static const std::shared_ptr<Material>& DefaultMaterial();

    void VisitFields(FieldVisitor& v) override;

protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    // Stored per particle: the rest follows from the designer fields and the particle's age.
    struct Live {
        Vec3 position;  // in the simulation space
        Vec3 velocity;
        float age;
        float lifetime;
    };

    void PlayOwn();
    void StopOwn(StopBehavior behavior);
    void ClearOwn();
    // What emission needs of the object for one step.
    struct Step {
        Mat4 localToWorld;
        Quat rotation;
        Vec3 gravity;  // in the simulation space
    };
    void Simulate(float dt);
    void EmitSegment(float from, float to, float endAge, const Step& step);
    void Emit(int count, float age, const Step& step);
    /// Reports the stop and runs the stop action, once per play, when this system and every
    /// system below it have nothing left to show.
    void FinishIfDone();
    bool OthersInTreeAlive() const;
    void NotifyAncestors();
    void RunStopAction();
    void ResetPlayback();
    Particle MakeParticle(const Live& live, const Mat4& localToWorld) const;
    template <class Fn>
    void ForEachSystem(bool withChildren, Fn&& fn);

    friend class RenderSystem;  // reads the particles with one matrix per system

    float m_Duration = 5.0f;
    bool m_Looping = false;
    bool m_PlayOnEnable = true;
    float m_StartDelay = 0.0f;
    float m_StartLifetime = 5.0f;
    float m_StartSpeed = 5.0f;
    float m_StartSize = 1.0f;
    Rgba32 m_StartColor{255, 255, 255, 255};
    SizeOverLifetime m_SizeOverLifetime;
    ColorOverLifetime m_ColorOverLifetime;
    float m_GravityModifier = 0.0f;
    float m_RateOverTime = 10.0f;
    std::vector<Burst> m_Bursts;
    Shape m_Shape;
    SimulationSpace m_SimulationSpace = SimulationSpace::Local;
    int m_MaxParticles = 1000;
    StopAction m_StopAction = StopAction::None;
    std::shared_ptr<Material> m_Material;

    // Runtime state, fresh in every copy.
    std::vector<Live> m_Particles;  // capacity m_MaxParticles, reserved once
    float m_Time = 0.0f;            // since Play
    float m_CycleTime = 0.0f;       // emission clock within the current cycle of the duration
    float m_RateCarry = 0.0f;       // fraction of a particle owed by the rate, in [0, 1)
    bool m_Playing = false;
    bool m_Emitting = false;
    bool m_StopPending = false;  // played, and the stop not reported yet
    bool m_Registered = false;
};

template <>
struct EnumNames<ParticleSystem::ShapeType> {
    static constexpr std::array<EnumEntry<ParticleSystem::ShapeType>, 2> Entries{{
        {ParticleSystem::ShapeType::Sphere, "Sphere"},
        {ParticleSystem::ShapeType::Cone, "Cone"},
    }};
};
template <>
struct EnumNames<ParticleSystem::SimulationSpace> {
    static constexpr std::array<EnumEntry<ParticleSystem::SimulationSpace>, 2> Entries{{
        {ParticleSystem::SimulationSpace::Local, "Local"},
        {ParticleSystem::SimulationSpace::World, "World"},
    }};
};
template <>
struct EnumNames<ParticleSystem::StopAction> {
    static constexpr std::array<EnumEntry<ParticleSystem::StopAction>, 4> Entries{{
        {ParticleSystem::StopAction::None, "None"},
        {ParticleSystem::StopAction::Disable, "Disable"},
        {ParticleSystem::StopAction::Destroy, "Destroy"},
        {ParticleSystem::StopAction::Callback, "Callback"},
    }};
};

}  // namespace engine
