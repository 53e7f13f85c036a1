/*
 * Runs a timed show of coin waves with two views beside it. CoinsSampleDirector launches a wave
 * each period and counts it in Waves; WaveDots subscribes to that count and shows it in groups of
 * five. CoinGoalBar takes its fill from the saved money, which the bunch wave raises through its
 * callback.
 */
#include "src/ui/CoinsSample.h"

#include <cmath>

#include "engine/core/Application.h"
#include "engine/data/Register.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/progression/GameProgressionDatabase.h"
#include "src/ui/FlyingUISpawner.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/DMath.h"

namespace Zub::UI {

void CoinsSampleDirector::Start() { _nextWave = Zub::Utilities::AppOf(*this).Time() + _period; }

void CoinsSampleDirector::Update() {
    Engine::Application& app = Zub::Utilities::AppOf(*this);
    if (app.Time() < _nextWave) return;
    // Adding to the planned time keeps the rhythm: with a period of 2, a wave due at 10 but run at
    // 10.05 is still followed by one at 12.
    _nextWave += _period;
    FlyingUISpawner* spawner = Core::CommonGameplayFacade::_flyingSpawner();
    // Without a spawner this turn passes uncounted, so the same kind of wave is tried next time.
    if (!spawner) return;
    const float w = static_cast<float>(app.ScreenWidth());
    const float h = static_cast<float>(app.ScreenHeight());
    // On a screen 1000 wide, the start lies between 250 and 750 across.
    const Engine::Vector3 from{Utilities::DMath::Random(w * 0.25f, w * 0.75f), h * 0.3f, 0};
    switch (Waves.Value() % 3) {
        case 0:
            spawner->Spawn(from, _count, true);
            break;
        case 1:
            spawner->Spawn(from, _count, true, _rain.Get());
            break;
        default: {
            // Copied, so the callback does not depend on the director still existing when it runs.
            const float reward = _bunchReward;
            spawner->SpawnBunch({w * 0.5f, h * 0.45f, 0}, [reward] {
                if (auto* db = Core::CommonGameplayFacade::_db())
                    db->Money.SetValue(db->Money.Value() + reward);
            });
        }
    }
    if (SoundPresetPlayer* sound = _sound.Get()) sound->Play();
    Waves.SetValue(Waves.Value() + 1);
}

float CoinGoalBar::Calculate() {
    auto* db = Core::CommonGameplayFacade::_db();
    if (!db || _goal <= 0) return 0;
    // The bar starts over at each full goal: with a goal of 100, money of 250 fills half and 200
    // shows empty.
    return std::fmod(db->Money.Value(), _goal) / _goal;
}

// Subscribes once, guarded by _follow; while the director is unset, a later call tries again.
Databases::TrackableValue<int>* WaveDots::Trackable() {
    // The row shows the waves of the current five.
    if (CoinsSampleDirector* d = _director.Get(); d && !_follow) {
        Engine::Ref<WaveDots> self = this;
        // Counts 1 to 5 show as they are and 6 shows 1; a multiple of five such as 10 shows a full
        // row, and 0 shows none.
        _follow = d->Waves.Changed.Subscribe([self](int waves) {
            if (WaveDots* dots = self.Get())
                dots->_shown.SetValue(waves % 5 == 0 && waves > 0 ? 5 : waves % 5);
        });
    }
    return &_shown;
}

}  // namespace Zub::UI

ENGINE_REGISTER_COMPONENT(Zub::UI::CoinsSampleDirector, Engine::Behaviour)
    .Field("_rain", &Zub::UI::CoinsSampleDirector::_rain)
    .Field("_sound", &Zub::UI::CoinsSampleDirector::_sound)
    .Field("_period", &Zub::UI::CoinsSampleDirector::_period)
    .Field("_count", &Zub::UI::CoinsSampleDirector::_count)
    .Field("_bunchReward", &Zub::UI::CoinsSampleDirector::_bunchReward);
ENGINE_REGISTER_COMPONENT(Zub::UI::CoinGoalBar, Zub::UI::FillBarBase)
    .Field("_goal", &Zub::UI::CoinGoalBar::_goal);
ENGINE_REGISTER_COMPONENT(Zub::UI::WaveDots, Zub::UI::DotView)
    .Field("_director", &Zub::UI::WaveDots::_director);
