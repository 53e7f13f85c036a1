#pragma once
#include <vector>

#include "engine/data/AssetDatabase.h"
#include "engine/ui/Text.h"
#include "src/gameplay/Health.h"
#include "src/gameplay/PoolType.h"

namespace Zub::Gameplay {

using Zub::PoolType;

// The sample's gun: turns to the first target still standing and fires a bullet at it every so
// often (game time), until none is left. Bullets come from the scene's pools and go back to them
// after the kind's lifetime.
class KitGun : public Engine::Behaviour {
public:
    Engine::Ref<PoolType> _bullet;
    std::vector<Engine::Ref<Health>> _targets;
    float _speed = 8;
    float _firstShot = 1;
    float _delayBetweenShots = 1;
    // Where on a target the gun aims, above the target's own position.
    float _aimHeight = 0.95f;

    int ShotsFired() const { return shots_; }

    void Start() override;
    void Update() override;

private:
    Health* NextTarget() const;
    double nextShot_ = 0;
    int shots_ = 0;
};

// Counts the knock-outs on a label and slows time down for each one.
class KitDirector : public Engine::Behaviour {
public:
    std::vector<Engine::Ref<Health>> _targets;
    Engine::Ref<Engine::Text> _label;

    int Kills() const { return kills_; }

    void Start() override;
    void OnDestroy() override;

private:
    void Show();
    int kills_ = 0;
    std::vector<std::pair<Engine::Ref<Health>, Engine::Event<>::Id>> subscriptions_;
};

// A flash that shrinks away and is gone after its lifetime.
class KitFlash : public Engine::Behaviour {
public:
    float _lifetime = 0.25f;

    void Start() override;
};

}  // namespace Zub::Gameplay
