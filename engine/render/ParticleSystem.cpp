/*
 * Runs particle effects as a small state machine over a list of live particles. The public
 * operations fan out through Targets() to the per-system versions, which change the state and
 * clock. Each frame Update() passes scaled time to Simulate(), which moves and retires the live
 * particles first, then emits new ones, then decides whether the effect has ended. New particles
 * come from EmitOne(), which draws from the system's own generator.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"

namespace Engine {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kDegToRad = 0.017453292519943295f;
}  // namespace

std::vector<ParticleSystem*> ParticleSystem::Targets(bool withChildren) {
    if (!withChildren) return {this};
    return GameObject().GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
    for (auto* p : Targets(withChildren)) p->PlaySelf();
}
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    for (auto* p : Targets(withChildren)) p->StopSelf(behavior);
}
void ParticleSystem::Pause(bool withChildren) {
    for (auto* p : Targets(withChildren)) p->PauseSelf();
}
void ParticleSystem::Clear(bool withChildren) {
    // The state and cycle clock stay as they are, so a playing system goes on emitting.
    for (auto* p : Targets(withChildren)) p->particles_.clear();
}

void ParticleSystem::PlaySelf() {
    if (state_ == State::Playing) return;
    // A resume keeps the clock, the emission carry and the burst flag. A paused system with
    // nothing left to show, for example one stopped, paused and then cleared, restarts instead.
    if (state_ == State::Paused && (emitting_ || !particles_.empty())) {
        state_ = State::Playing;
        return;
    }
    // A restart keeps the particles still alive from the previous run; callers that want an empty
    // start must clear first.
    state_ = State::Playing;
    emitting_ = true;
    time_ = 0;
    emitCarry_ = 0;
    burstDone_ = false;
}

void ParticleSystem::StopSelf(ParticleStopBehavior behavior) {
    // Simulate() holds back only for Paused, so the particles left in a stopped system still move
    // and age out.
    state_ = State::Stopped;
    emitting_ = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) particles_.clear();
}

void ParticleSystem::PauseSelf() {
    // A stopped system with live particles can be frozen too. Its emitting_ stays false, so Play
    // then lets them finish without emitting more.
    if (state_ == State::Playing || !particles_.empty()) state_ = State::Paused;
}

std::mt19937& ParticleSystem::Rng() {
    // Seeding waits for the first draw, so a randomSeed set before then takes effect and a later
    // change does not. Restarting the effect continues the sequence rather than repeating it.
    if (!seeded_) {
        rng_.seed(randomSeed ? randomSeed : static_cast<uint32_t>(InstanceId() * 2654435761u));
        seeded_ = true;
    }
    return rng_;
}

float ParticleSystem::Uniform(float a, float b) { return std::uniform_real_distribution<float>(a, b)(Rng()); }

void ParticleSystem::EmitOne() {
    Particle p;
    Vector3 dir;
    if (shape == ParticleShape::Sphere) {
        // An even height z with an even angle spreads directions evenly over the sphere. The max
        // keeps rounding from handing sqrt a negative number.
        float z = Uniform(-1, 1), phi = Uniform(0, 6.2831853f), r = std::sqrt(std::max(0.0f, 1 - z * z));
        dir = {r * std::cos(phi), r * std::sin(phi), z};
        // Volume grows with the cube of the radius, so the cube root keeps the filling even: a
        // draw of 0.125 lands at half the radius.
        p.position = dir * (shapeRadius * std::cbrt(Uniform(0, 1)));
    } else {
        // Particles at the rim leave at the full angle, those at the centre along the axis.
        float theta = Uniform(0, 6.2831853f);
        // Area grows with the square of the radius, so a draw of 0.25 lands halfway to the rim.
        float rim = std::sqrt(Uniform(0, 1));
        // Halfway out, a shapeAngle of 25 tilts the particle by 12.5 degrees. With no radius they
        // all start at one point, so the tilt takes a draw of its own.
        float tilt = shapeAngle * kDegToRad * (shapeRadius > 0 ? rim : Uniform(0, 1));
        p.position = Vector3(std::cos(theta), std::sin(theta), 0) * (shapeRadius * rim);
        dir = {std::cos(theta) * std::sin(tilt), std::sin(theta) * std::sin(tilt), std::cos(tilt)};
    }
    p.velocity = dir * startSpeed;
    // World-space particles are placed once, at birth, and do not follow the object afterwards.
    // Local ones are converted when WorldPosition() is asked.
    if (simulationSpace == ParticleSimulationSpace::World) {
        p.position = GetTransform().TransformPoint(p.position);
        p.velocity = GetTransform().TransformDirection(p.velocity);
    }
    p.lifetime = startLifetime;
    p.size = startSize;
    p.color = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Emit(int count) {
    // What exceeds the cap is dropped, not postponed: with 995 alive and a cap of 1000, Emit(20)
    // adds 5. A negative count adds none.
    for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) EmitOne();
}

Vector3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == ParticleSimulationSpace::World ? p.position
                                                             : GetTransform().TransformPoint(p.position);
}

void ParticleSystem::Simulate(float dt) {
    if (state_ == State::Paused || dt <= 0) return;
    Vector3 gravity = Vector3::Down() * (kGravity * gravityModifier);
    // Local particles need gravity in local axes, worked out anew each step, so that they still
    // fall downwards in the world when the object is tilted.
    if (simulationSpace == ParticleSimulationSpace::Local)
        gravity = GetTransform().InverseTransformDirection(gravity);
    for (auto& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so the move already uses this step's gravity.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    // Removal precedes emission so that the freed places count towards maxParticles in the same
    // step. New particles start at age 0 and first move in the next call.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

    if (state_ == State::Playing && emitting_) {
        float remaining = dt;
        // A long frame may cross several cycle ends; each cycle gets its burst.
        while (true) {
            // The test comes before the clock moves, so a burstTime of 0 fires on the very first
            // pass.
            if (!burstDone_ && time_ >= burstTime) {
                burstDone_ = true;
                Emit(burstCount);
            }
            // Leaving after the burst test lets a burstTime reached by a step that ends inside the
            // cycle fire in this same call.
            if (remaining <= 0) break;
            // Steps stop at the cycle's end. If duration is cut from 5 to 2 while the clock is at
            // 3, the difference is negative; the max makes the step 0 and the cycle ends below.
            float step = std::max(0.0f, std::min(remaining, duration - time_));
            time_ += step;
            remaining -= step;
            // The fraction carries over so that slow rates are not lost: at 10 per second, two
            // steps of 0.25 s emit 2 and then 3.
            emitCarry_ += rateOverTime * step;
            int n = static_cast<int>(emitCarry_);
            emitCarry_ -= static_cast<float>(n);
            Emit(n);
            if (time_ >= duration) {
                // A duration of 0 or less ends emission even when looping, because the clock could
                // not advance and the loop would not finish.
                if (!looping || duration <= 0) {
                    time_ = duration;
                    emitting_ = false;
                    break;
                }
                time_ = 0;
                burstDone_ = false;
            }
        }
    }
    // A single-cycle effect counts as playing until its last particle has gone.
    if (state_ == State::Playing && !emitting_ && particles_.empty()) state_ = State::Stopped;
}

void ParticleSystem::OnEnable() {
    if (!playOnAwake) return;
    // PlaySelf() ignores a playing system and resumes a paused one, so stopping and clearing first
    // is what guarantees a fresh start. Other systems below this one are left alone.
    StopSelf(ParticleStopBehavior::StopEmittingAndClear);
    PlaySelf();
}

void ParticleSystem::Update() { Simulate(Application::Of(GetScene()).DeltaTime() * simulationSpeed); }

ENGINE_REGISTER_ENUM(Engine::ParticleShape, {"Sphere", ParticleShape::Sphere}, {"Cone", ParticleShape::Cone});
ENGINE_REGISTER_ENUM(Engine::ParticleSimulationSpace, {"Local", ParticleSimulationSpace::Local},
                     {"World", ParticleSimulationSpace::World});
// Play, Stop, Pause and Clear run with their default arguments, so they reach the children too,
// and Stop lets live particles finish. Emit acts on this system alone.
ENGINE_REGISTER_COMPONENT(Engine::ParticleSystem, Engine::Behaviour)
    .Field("duration", &ParticleSystem::duration)
    .Field("looping", &ParticleSystem::looping)
    .Field("playOnAwake", &ParticleSystem::playOnAwake)
    .Field("startLifetime", &ParticleSystem::startLifetime)
    .Field("startSpeed", &ParticleSystem::startSpeed)
    .Field("startSize", &ParticleSystem::startSize)
    .Field("startColor", &ParticleSystem::startColor)
    .Field("gravityModifier", &ParticleSystem::gravityModifier)
    .Field("simulationSpeed", &ParticleSystem::simulationSpeed)
    .Field("maxParticles", &ParticleSystem::maxParticles)
    .Field("simulationSpace", &ParticleSystem::simulationSpace)
    .Field("rateOverTime", &ParticleSystem::rateOverTime)
    .Field("burstCount", &ParticleSystem::burstCount)
    .Field("burstTime", &ParticleSystem::burstTime)
    .Field("shape", &ParticleSystem::shape)
    .Field("shapeRadius", &ParticleSystem::shapeRadius)
    .Field("shapeAngle", &ParticleSystem::shapeAngle)
    .Field("material", &ParticleSystem::material)
    .Field("randomSeed", &ParticleSystem::randomSeed)
    .Operation("Play", Argument::Kind::None, [](ParticleSystem& p, const Argument&) { p.Play(); })
    .Operation("Stop", Argument::Kind::None, [](ParticleSystem& p, const Argument&) { p.Stop(); })
    .Operation("Pause", Argument::Kind::None, [](ParticleSystem& p, const Argument&) { p.Pause(); })
    .Operation("Clear", Argument::Kind::None, [](ParticleSystem& p, const Argument&) { p.Clear(); })
    .Operation("Emit", &ParticleSystem::Emit);

}  // namespace Engine
