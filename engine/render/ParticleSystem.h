#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/render/Material.h"

namespace Engine {

enum class ParticleShape { Sphere, Cone };
enum class ParticleSimulationSpace { Local, World };
enum class ParticleStopBehavior { StopEmitting, StopEmittingAndClear };

struct Particle {
    // In the system's local space or in world space, after simulationSpace.
    Vector3 position;
    Vector3 velocity;
    float age = 0;
    float lifetime = 0;
    float size = 0;
    Color color;
};

// A particle effect: while playing it emits particles over time and in a burst at the start of
// each cycle of `duration` seconds, and moves the live ones every frame in game time. Particles
// leave from a sphere (outwards) or from the base of a cone along the local forward axis.
// Emission draws from the system's own random sequence, so effects never disturb the game's.
class ParticleSystem : public Behaviour {
public:
    float duration = 5;
    bool looping = true;
    // Start from the beginning whenever the component is enabled (or its object activated).
    bool playOnAwake = true;
    float startLifetime = 5;
    float startSpeed = 5;
    float startSize = 1;
    Color startColor = Color::White();
    // Times the standard gravity of 9.81 downwards.
    float gravityModifier = 0;
    float simulationSpeed = 1;
    int maxParticles = 1000;
    ParticleSimulationSpace simulationSpace = ParticleSimulationSpace::Local;
    // Particles per second while emitting.
    float rateOverTime = 10;
    // Emitted at once when a cycle's time passes burstTime.
    int burstCount = 0;
    float burstTime = 0;
    ParticleShape shape = ParticleShape::Cone;
    float shapeRadius = 1;
    // Degrees between the cone's axis and its outermost particles.
    float shapeAngle = 25;
    Ref<Material> material;
    // 0: a seed taken from the object, different for every effect.
    uint32_t randomSeed = 0;

    // The operations act on this system and, with `withChildren`, on every system below it.
    // Play resumes a paused system and restarts a stopped one; it does nothing while playing.
    void Play(bool withChildren = true);
    // Ends emission; the live particles play out unless asked to clear.
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    // Freezes emission and the live particles until Play.
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits at once, whatever the state, up to maxParticles.
    void Emit(int count);

    // Playing from Play until it is stopped or paused, or (not looping) until the last particle
    // of its single cycle is gone.
    bool IsPlaying() const { return state_ == State::Playing; }
    bool IsPaused() const { return state_ == State::Paused; }
    // Not playing or paused, and no particle left.
    bool IsStopped() const { return state_ == State::Stopped && particles_.empty(); }
    bool IsEmitting() const { return state_ == State::Playing && emitting_; }
    bool IsAlive() const { return IsEmitting() || !particles_.empty(); }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& Particles() const { return particles_; }
    Vector3 WorldPosition(const Particle& p) const;
    // Seconds into the current cycle.
    float Time() const { return time_; }

    // Moves the effect on by `dt` seconds (already scaled by simulationSpeed).
    void Simulate(float dt);

    void OnEnable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };
    void PlaySelf();
    void StopSelf(ParticleStopBehavior behavior);
    void PauseSelf();
    void EmitOne();
    std::vector<ParticleSystem*> Targets(bool withChildren);
    std::mt19937& Rng();
    float Uniform(float a, float b);

    State state_ = State::Stopped;
    bool emitting_ = false;
    float time_ = 0;
    float emitCarry_ = 0;
    bool burstDone_ = false;
    std::vector<Particle> particles_;
    std::mt19937 rng_;
    bool seeded_ = false;
};

}  // namespace Engine
