#pragma once
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/render/ParticleSystem.h"
#include "src/ai/StateMachine.h"
#include "src/ai/gathering/GatherableResource.h"
#include "src/ai/gathering/StockPile.h"

class EnemyDetector;
class SearchForResource;
class MoveToSelectedResource;
class HarvestResource;
class ReturnToStockpile;
class PlaceResourcesInStockpile;
class Flee;

// Walks to piles, harvests up to its maximum, brings the load to the stockpile unit by unit,
// and runs from beasts, dropping what it carries as a new pile.
class Gatherer : public Engine::Behaviour {
public:
    // Raised with the new load after every change.
    Engine::Event<int> OnGatheredChanged;
    int _maxCarried = 20;

    GatherableResource* Target() const { return _target.Get(); }
    void SetTarget(GatherableResource* target) { _target = target; }
    ::StockPile* StockPile() const { return _stockPile.Get(); }
    void SetStockPile(::StockPile* pile) { _stockPile = pile; }
    int Gathered() const { return _gathered; }

    void TakeFromTarget();
    bool Take();
    void DropAllResources();

    const StateMachine& Machine() const { return _stateMachine; }
    // The name of the current state's class ("Flee", ...).
    std::string StateName() const;

    void Awake() override;
    void Update() override;

private:
    StateMachine _stateMachine;
    int _gathered = 0;
    Engine::Ref<GatherableResource> _target;
    Engine::Ref<::StockPile> _stockPile;
    std::shared_ptr<MoveToSelectedResource> _move;
};
