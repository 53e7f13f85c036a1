#pragma once
#include <functional>

#include "engine/core/Event.h"
#include "engine/render/Camera.h"
#include "engine/routine/Routine.h"
#include "src/core/SmartScript.h"
#include "src/ui/FlyingUIIcon.h"
#include "src/ui/FlyingUISpawnSettings.h"

namespace Zub {

class PunchAnimation;

// Sends coin icons across the interface to the money bar. The bunch is a burst that only shows
// the coins (the caller changes the money); a stream may pay in bulk or coin by coin.
class FlyingUISpawner : public Core::SmartScript {
public:
    Engine::Ref<Gameplay::FlyingUISpawnSettings> _defaultSpawnSettings;
    Engine::Ref<Engine::Camera> _camera;
    Engine::Ref<FlyingUIIcon> _coinIcon;
    Engine::Ref<PunchAnimation> _coinIconPunch;

    void Awake() override;

    // `screenPoint` is in the interface's space (screen pixels); `onComplete` runs once the
    // longest flight a coin of the bunch can take is over.
    void SpawnBunch(Engine::Vector3 screenPoint, std::function<void()> onComplete = {});
    // `count` coins from one point, then the money rises by `count` after the settings' delay.
    void Spawn(Engine::Vector3 from, int count, bool isPositionUI,
               Gameplay::FlyingUISpawnSettings* settings = nullptr);
    void Spawn(Engine::Vector3 from, bool isPositionUI, Gameplay::FlyingUISpawnSettings* settings = nullptr);

    // Each coin flight of a bunch as it starts, with its direction (radians).
    Engine::Event<float> BunchCoinStarted;

private:
    // The parts that were not authored, looked for in the scene (again, while still missing).
    void FindParts();
    Engine::Routine BunchRoutine(Engine::Vector3 screenPoint, std::function<void()> onComplete);
    Engine::Routine CoinFlight(Engine::Vector3 screenPoint, float angle);
};

}  // namespace Zub
