#pragma once
#include "engine/core/Component.h"
#include "src/effects/SoundPresetPlayer.h"
#include "src/progression/TrackableValue.h"
#include "src/ui/DotView.h"
#include "src/ui/FillBarBase.h"
#include "src/ui/FlyingUISpawnSettings.h"

namespace Zub::UI {

// The coins sample's director: every so often (game time) a wave of coins, in turn a stream that
// pays in bulk, a rain whose coins also pay one by one, and a bunch that the director pays for
// when it is over; each wave sounds a coin preset.
class CoinsSampleDirector : public Engine::Behaviour {
public:
    Engine::Ref<Gameplay::FlyingUISpawnSettings> _rain;
    Engine::Ref<SoundPresetPlayer> _sound;
    float _period = 1.2f;
    int _count = 5;
    float _bunchReward = 10;
    // Waves so far; the sample's dots show it.
    Databases::TrackableValue<int> Waves{0};

    void Start() override;
    void Update() override;

private:
    double _nextWave = 0;
};

// Progress towards the next 50 coins.
class CoinGoalBar : public FillBarBase {
public:
    float _goal = 50;
    float Calculate() override;
};

// The director's waves, five to a row.
class WaveDots : public DotView {
public:
    Engine::Ref<CoinsSampleDirector> _director;
    Databases::TrackableValue<int>* Trackable() override;

private:
    Databases::TrackableValue<int> _shown{0};
    Engine::Event<int>::Id _follow = 0;
};

}  // namespace Zub::UI
