/*
 * Rebuilds its list of enemies on waking, enabling, starting and each update, and hands out those
 * that still exist.
 */
#include "src/ai/UnitHasher.h"

#include "engine/data/Register.h"

namespace Zub {

std::vector<Enemy*> UnitHasher::Enemies() const {
    std::vector<Enemy*> out;
    out.reserve(_enemies.size());
    for (const auto& e : _enemies)
        if (Enemy* enemy = e.Get()) out.push_back(enemy);
    return out;
}

void UnitHasher::Refresh() {
    _enemies.clear();
    for (Enemy* e : Finds<Enemy>()) _enemies.emplace_back(e);
}

void UnitHasher::Awake() { Refresh(); }

void UnitHasher::OnEnable() {
    // The override replaces the base version, so the base must be called explicitly to keep its
    // own enabling work.
    GameStateMachineUser::OnEnable();
    Refresh();
}

void UnitHasher::Start() { Refresh(); }

void UnitHasher::Update() { Refresh(); }

}  // namespace Zub

ENGINE_REGISTER_COMPONENT(Zub::UnitHasher, Zub::Core::GameStateMachineUser);
