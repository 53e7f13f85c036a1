/*
 * Runs a gathering unit as a state machine that Awake wires once and Update ticks. The usual round
 * is search, move, harvest, return and place, with transitions that read the target, the stockpile
 * and the carried count. TakeFromTarget, Take and DropAllResources change that count and raise
 * OnGatheredChanged after it, so they also decide which transition opens next.
 */
#include "src/ai/gathering/Gatherer.h"

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "src/ai/gathering/EnemyDetector.h"
#include "src/ai/gathering/GathererStates.h"
#include "src/ai/gathering/WoodDropper.h"
#include "src/utilities/AppOf.h"

void Gatherer::Awake() {
    auto* agent = GetComponent<Engine::NavMeshAgent>();
    auto* animator = GetComponent<Engine::Animator>();
    // The detector is added here at run time, so the object need not be set up with one.
    auto* detector = GameObject().AddComponent<EnemyDetector>();
    Engine::ParticleSystem* particles = nullptr;
    for (Engine::Transform* child : GetTransform().Children())
        if ((particles = child->GameObject().GetComponentInChildren<Engine::ParticleSystem>(true))) break;

    _stateMachine = StateMachine(0);
    // The owner is set after the assignment above, which replaces the whole machine.
    _stateMachine.SetOwner(*this);
    auto search = std::make_shared<SearchForResource>(*this);
    auto move = std::make_shared<MoveToSelectedResource>(*this, agent, animator);
    auto harvest = std::make_shared<HarvestResource>(*this, animator);
    auto back = std::make_shared<ReturnToStockpile>(*this, agent, animator);
    auto place = std::make_shared<PlaceResourcesInStockpile>(*this);
    auto flee = std::make_shared<Flee>(*this, agent, *detector, animator, particles);
    _move = move;

    auto closer = [this](const Engine::Component* c) {
        return c && Engine::Vector3::Distance(GetTransform().Position(), c->GetTransform().Position()) < 1;
    };
    // Held as a Ref and tested on each call, so a detector that is gone counts as no enemy.
    Engine::Ref<EnemyDetector> seen(detector);
    auto enemyNear = [seen] { return seen && seen->EnemyInRange(); };

    _stateMachine.AddTransition(search, move, [this] { return Target() != nullptr; });
    _stateMachine.AddTransition(move, search, [move] { return move->TimeStuck > 1; });
    _stateMachine.AddTransition(move, harvest, [this, closer] { return Target() && closer(Target()); });
    // Cannot hold together with the next rule: with a maximum of 20, a pile that runs out at 12
    // units leads to a new search, but at 20 to the stockpile.
    _stateMachine.AddTransition(harvest, search, [this] {
        return (!Target() || Target()->Available() <= 0) && _gathered < _maxCarried;
    });
    _stateMachine.AddTransition(harvest, back, [this] { return _gathered >= _maxCarried; });
    _stateMachine.AddTransition(back, place, [this, closer] { return StockPile() && closer(StockPile()); });
    _stateMachine.AddTransition(place, search, [this] { return _gathered == 0; });
    // Can interrupt any state; once the enemy is out of range the gatherer searches afresh instead
    // of resuming.
    _stateMachine.AddAnyTransition(flee, enemyNear);
    _stateMachine.AddTransition(flee, search, [enemyNear] { return !enemyNear(); });
    _stateMachine.SetState(search);
}

void Gatherer::Update() { _stateMachine.Tick(); }

std::string Gatherer::StateName() const {
    const AIState* s = _stateMachine.CurrentState();
    if (!s) return {};
    std::string name = Engine::TypeDisplayName(typeid(*s));
    // Keeps what follows the last "::", so "A::Flee" gives "Flee"; an unqualified name stays
    // whole.
    if (auto at = name.rfind("::"); at != std::string::npos) name = name.substr(at + 2);
    return name;
}

void Gatherer::TakeFromTarget() {
    GatherableResource* target = Target();
    // The unit is counted only if the pile gave one. The maximum is not checked here; the
    // transitions out of harvest watch it.
    if (!target || !target->Take()) return;
    ++_gathered;
    OnGatheredChanged.Invoke(_gathered);
}

bool Gatherer::Take() {
    if (_gathered <= 0) return false;
    --_gathered;
    OnGatheredChanged.Invoke(_gathered);
    return true;
}

void Gatherer::DropAllResources() {
    if (_gathered <= 0) return;
    if (WoodDropper* dropper = GetScene().FindFirst<WoodDropper>())
        dropper->Drop(_gathered, GetTransform().Position());
    // Reported before the reset below, while _gathered still holds the dropped amount.
    Zub::Utilities::AppOf(*this).Report("drop", {{"gatherer", GameObject().Name()}, {"units", _gathered}});
    _gathered = 0;
    OnGatheredChanged.Invoke(0);
}

ENGINE_REGISTER_COMPONENT(Gatherer, Engine::Behaviour).Field("_maxCarried", &Gatherer::_maxCarried);
