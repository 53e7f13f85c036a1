#pragma once
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/ui/Image.h"

class EnemyFightSystem;
// The round clock: a fill image that empties over `roundTime`, and the whole seconds left on a
// label beside it. A round whose clock runs out is drawn. It runs only while its own object is
// shown.
class MatchTimer : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Image> timerImage;
    // Any component on the label's object (interface or scene text); none shows no number.
    Engine::Ref<Engine::Component> secondsText;
    float roundTime = 30;
    float timeLeft = 0;
    bool roundFinished = false;
    bool roundStarted = false;

    Engine::Event<> RoundFinished;

    void StartRound();
    void ResetTimer();
    void EnableTimer();
    void DisableTimer();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void ShowFill(float fraction);
    void ShowSeconds(float left);
    // Counts resets, so the clock can tell that a handler of RoundFinished already reset it.
    unsigned resets_ = 0;
    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Subscription fightStarted_;
};
