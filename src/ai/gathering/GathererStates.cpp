/*
 * Carries out a gatherer's work in each state: choosing a pile, walking, harvesting, returning,
 * unloading and fleeing. The states do not switch the machine themselves; they change the
 * gatherer's target, stockpile and load, or their own stuck time, and its transition conditions
 * react. The walking and fleeing states enable the navigation agent on entering and disable it on
 * leaving, so each must switch it on before giving it a destination.
 */
#include "src/ai/gathering/GathererStates.h"

#include <algorithm>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Scene.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMesh.h"
#include "src/ai/gathering/EnemyDetector.h"
#include "src/ai/gathering/Gatherer.h"
#include "src/utilities/AppOf.h"

// Parameter names are hashed once at start-up, so the states can pass the number each time.
const int MoveToSelectedResource::Speed = Engine::Animator::StringToHash("Speed");
const int ReturnToStockpile::Speed = Engine::Animator::StringToHash("Speed");
const int HarvestResource::Harvest = Engine::Animator::StringToHash("Harvest");
const int Flee::FleeParam = Engine::Animator::StringToHash("Flee");

namespace {
void SetSpeed(Engine::Animator* a, int id, float v) {
    if (a) a->SetFloat(id, v);
}
}  // namespace

void SearchForResource::Tick() {
    Gatherer* g = _gatherer.Get();
    if (!g) return;
    const Engine::Vector3 at = g->GetTransform().Position();
    std::vector<GatherableResource*> piles = g->GetScene().FindAll<GatherableResource>();
    // Squared distances sort the same way as distances and need no square root; the stable sort
    // keeps equally distant piles in the order found.
    std::stable_sort(piles.begin(), piles.end(), [&](GatherableResource* a, GatherableResource* b) {
        return (a->GetTransform().Position() - at).SqrMagnitude() <
               (b->GetTransform().Position() - at).SqrMagnitude();
    });
    // Takes the five nearest piles that are enabled and hold something: if the nearest of eight is
    // empty, the second to sixth go in. With none, the target becomes null and the search repeats
    // on the next tick.
    std::vector<GatherableResource*> nearest;
    for (GatherableResource* p : piles)
        if (p->Enabled() && p->Available() > 0 && nearest.size() < 5) nearest.push_back(p);
    // Shuffling by a random key and taking the first is one uniform draw.
    g->SetTarget(nearest.empty() ? nullptr
                                 : nearest[Engine::Random::Range(0, static_cast<int>(nearest.size()))]);
}

void MoveToSelectedResource::OnEnter() {
    // Without this reset, the stuck time of an earlier trip could end the new one at once.
    TimeStuck = 0;
    Gatherer* g = _gatherer.Get();
    if (Engine::NavMeshAgent* agent = _navMeshAgent.Get()) {
        agent->SetEnabled(true);
        if (g && g->Target()) agent->SetDestination(g->Target()->GetTransform().Position());
    }
    SetSpeed(_animator.Get(), Speed, 1);
}

void MoveToSelectedResource::Tick() {
    Gatherer* g = _gatherer.Get();
    if (!g) return;
    Engine::Vector3 at = g->GetTransform().Position();
    // Only a position exactly equal to the last one counts as standing. The time adds up over the
    // whole trip: halts of 0.6 s and 0.5 s make 1.1 s, which passes the gatherer's limit of 1.
    if (Engine::Vector3::Distance(at, _lastPosition) == 0) TimeStuck += Zub::Utilities::AppOf(*g).DeltaTime();
    _lastPosition = at;
}

void MoveToSelectedResource::OnExit() {
    if (Engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    SetSpeed(_animator.Get(), Speed, 0);
}

void HarvestResource::Tick() {
    Gatherer* g = _gatherer.Get();
    if (!g || !g->Target()) return;
    const double now = Zub::Utilities::AppOf(*g).Time();
    if (now < _nextTakeResourceTime) return;
    // At 2 units per second, a take at time 10 allows the next from 10.5. A tick takes at most one
    // unit, however long the frame was.
    _nextTakeResourceTime = now + 1.0 / _resourcesPerSecond;
    g->TakeFromTarget();
    if (Engine::Animator* a = _animator.Get()) a->SetTrigger(Harvest);
}

void ReturnToStockpile::OnEnter() {
    Gatherer* g = _gatherer.Get();
    if (!g) return;
    // Looked up anew on each return. If there is none, no destination is set and the gatherer's
    // arrival condition stays false.
    g->SetStockPile(g->GetScene().FindFirst<StockPile>());
    if (Engine::NavMeshAgent* agent = _navMeshAgent.Get()) {
        agent->SetEnabled(true);
        if (g->StockPile()) agent->SetDestination(g->StockPile()->GetTransform().Position());
    }
    SetSpeed(_animator.Get(), Speed, 1);
}

void ReturnToStockpile::OnExit() {
    if (Engine::NavMeshAgent* agent = _navMeshAgent.Get()) agent->SetEnabled(false);
    SetSpeed(_animator.Get(), Speed, 0);
}

void PlaceResourcesInStockpile::Tick() {
    Gatherer* g = _gatherer.Get();
    if (!g || g->Gathered() <= 0) return;
    // One unit moves per tick, so a load of 3 takes three ticks; the transition to search then
    // sees 0.
    if (g->Take())
        if (StockPile* pile = g->StockPile()) pile->Add();
}

void Flee::OnEnter() {
    Engine::NavMeshAgent* agent = _navMeshAgent.Get();
    if (agent) agent->SetEnabled(true);
    // Dropped before the agent gets a new goal, so the load lands where the flight begins.
    if (Gatherer* g = _gatherer.Get()) g->DropAllResources();
    if (Engine::Animator* a = _animator.Get()) a->SetBool(FleeParam, true);
    if (agent) {
        // Kept for OnExit. SetState ignores a repeated choice of the current state, so this does
        // not run again during the flight and cannot store FLEE_SPEED as the initial speed.
        _initialSpeed = agent->speed;
        agent->speed = FLEE_SPEED;
    }
    if (Engine::ParticleSystem* p = _particleSystem.Get()) p->Play();
}

void Flee::Tick() {
    Engine::NavMeshAgent* agent = _navMeshAgent.Get();
    Gatherer* g = _gatherer.Get();
    EnemyDetector* detector = _enemyDetector.Get();
    // A new goal is chosen only when less than 1 unit remains, so the course holds even if the
    // beast moves.
    if (!agent || !g || !detector || agent->RemainingDistance() >= 1) return;
    const Engine::Vector3 at = g->GetTransform().Position();
    // With the gatherer at (4, 0, 0) and the beast at (1, 0, 0) this is (1, 0, 0), and the goal
    // lies FLEE_DISTANCE further along x.
    const Engine::Vector3 away = (at - detector->GetNearestBeastPosition()).Normalized();
    Engine::NavMeshHit hit;
    Engine::Vector3 goal = at + away * FLEE_DISTANCE;
    // If the mesh has no point within 10 units of the goal, the agent is sent to where it stands;
    // the remaining distance stays short and the next tick tries again.
    agent->SetDestination(Engine::NavMesh::SamplePosition(goal, hit, 10) ? hit.position : at);
}

void Flee::OnExit() {
    if (Engine::NavMeshAgent* agent = _navMeshAgent.Get()) {
        // The walking states use the same agent and would otherwise go on at the fleeing speed.
        agent->speed = _initialSpeed;
        agent->SetEnabled(false);
    }
    if (Engine::Animator* a = _animator.Get()) a->SetBool(FleeParam, false);
}
