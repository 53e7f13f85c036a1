#pragma once
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "src/core/SmartScript.h"
#include "src/match/FillBarWithValue.h"

class EnemyFightSystem;

namespace Zub {

// Shows the pin countdown's bar over the fighters while a countdown runs and fills it as the
// countdown runs down.
class BarCountdown : public Core::SmartScript {
public:
    Engine::Ref<Engine::SceneObject> _body;
    Engine::Ref<FillBarWithValue> _fillBar;

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

    void Show();
    void Hide();

private:
    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Event<>::Id started_ = 0, finished_ = 0;
};

}  // namespace Zub
