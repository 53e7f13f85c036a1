/*
 * Declares the behaviours of a gatherer as separate states with the same three hooks from AIState:
 * OnEnter, Tick and OnExit. Each state keeps a Ref to the gatherer it was built with, and those
 * that need an agent, animator, detector or particle system receive them through the constructor
 * as well. No state holds another state, so they share data only through the gatherer and these
 * common components, and the order in which they follow one another is not fixed here.
 */
#pragma once
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/math/Vector.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystem.h"
#include "src/ai/AIState.h"

// Naming these classes is enough here, because the header only passes them by reference or holds
// them in a Ref; code that calls into them needs their full definitions.
class Gatherer;
class EnemyDetector;

// Picks one of the five nearest piles that still hold something.
class SearchForResource : public AIState {
public:
    explicit SearchForResource(Gatherer& gatherer) : _gatherer(&gatherer) {}
    void OnEnter() override {}
    void Tick() override;
    void OnExit() override {}

private:
    Engine::Ref<Gatherer> _gatherer;
};

// Walks to the chosen pile; standing still adds up as time stuck.
class MoveToSelectedResource : public AIState {
public:
    // Declared without a value, so one source file has to define it, as StockPile.cpp does for
    // Pct.
    static const int Speed;
    MoveToSelectedResource(Gatherer& gatherer, Engine::NavMeshAgent* agent, Engine::Animator* animator)
        : _gatherer(&gatherer), _navMeshAgent(agent), _animator(animator) {}
    void OnEnter() override;
    void Tick() override;
    void OnExit() override;
    // Public, unlike the state's other data, so code outside the state can read or reset it.
    float TimeStuck = 0;

private:
    Engine::Ref<Gatherer> _gatherer;
    Engine::Ref<Engine::NavMeshAgent> _navMeshAgent;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Vector3 _lastPosition;
};

// Takes three units a second from the pile.
class HarvestResource : public AIState {
public:
    static const int Harvest;
    HarvestResource(Gatherer& gatherer, Engine::Animator* animator)
        : _gatherer(&gatherer), _animator(animator) {}
    void OnEnter() override {}
    void Tick() override;
    void OnExit() override {}

private:
    Engine::Ref<Gatherer> _gatherer;
    Engine::Ref<Engine::Animator> _animator;
    float _resourcesPerSecond = 3;
    // A double keeps finer steps than a float as a running time grows, which matters for intervals
    // as short as a third of a second.
    double _nextTakeResourceTime = 0;
};

class ReturnToStockpile : public AIState {
public:
    static const int Speed;
    ReturnToStockpile(Gatherer& gatherer, Engine::NavMeshAgent* agent, Engine::Animator* animator)
        : _gatherer(&gatherer), _navMeshAgent(agent), _animator(animator) {}
    void OnEnter() override;
    // Empty, so all the work of this state lies in entering and leaving it, and it does not check
    // for arrival itself.
    void Tick() override {}
    void OnExit() override;

private:
    Engine::Ref<Gatherer> _gatherer;
    Engine::Ref<Engine::NavMeshAgent> _navMeshAgent;
    Engine::Ref<Engine::Animator> _animator;
};

// Hands the load over one unit per frame.
class PlaceResourcesInStockpile : public AIState {
public:
    explicit PlaceResourcesInStockpile(Gatherer& gatherer) : _gatherer(&gatherer) {}
    void OnEnter() override {}
    void Tick() override;
    void OnExit() override {}

private:
    Engine::Ref<Gatherer> _gatherer;
};

// Drops the load and runs away from the beast, faster than it walks.
class Flee : public AIState {
public:
    static const int FleeParam;
    static constexpr float FLEE_SPEED = 6;
    static constexpr float FLEE_DISTANCE = 5;
    Flee(Gatherer& gatherer, Engine::NavMeshAgent* agent, EnemyDetector& detector, Engine::Animator* animator,
         Engine::ParticleSystem* particles)
        : _gatherer(&gatherer),
          _navMeshAgent(agent),
          _enemyDetector(&detector),
          _animator(animator),
          _particleSystem(particles) {}
    void OnEnter() override;
    void Tick() override;
    void OnExit() override;

private:
    Engine::Ref<Gatherer> _gatherer;
    Engine::Ref<Engine::NavMeshAgent> _navMeshAgent;
    Engine::Ref<EnemyDetector> _enemyDetector;
    Engine::Ref<Engine::Animator> _animator;
    Engine::Ref<Engine::ParticleSystem> _particleSystem;
    float _initialSpeed = 0;
};
