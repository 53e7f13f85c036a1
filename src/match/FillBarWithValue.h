#pragma once
#include "engine/core/Event.h"
#include "src/ui/FillBarBase.h"

class EnemyFightSystem;

namespace Zub {

// The pin countdown's bar: empty when a countdown starts, full when it runs out. `value` is the
// time left (written by BarCountdown), `max` the full countdown, taken when it starts.
class FillBarWithValue : public UI::FillBarBase {
public:
    float min = 0;
    float max = 0;
    float value = 0;

    void Start() override;
    void OnDestroy() override;

    void UpdateMaxValue();
    float Calculate() override;

private:
    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Event<>::Id subscription_ = 0;
};

}  // namespace Zub
