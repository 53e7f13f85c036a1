#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

class AttackTell;
class EnemyFightSystem;
class JoystickOnUiTolvar;
class MatchSystem;

// Teaches the counter on screen. Until the player has won a round it calls out each attack
// ("LEAN AWAY!" with an arrow the way out as the opponent rears back, "PRESS!" as it comes down);
// after a lost or drawn round it says what did it. Every text is the level's own.
class DuelCoach : public Engine::Behaviour {
public:
    // Labels (any component on a text's object); an empty text hides them.
    Engine::Ref<Engine::Component> prompt;
    Engine::Ref<Engine::Component> arrow;
    Engine::Ref<Engine::Component> hint;
    Engine::Ref<AttackTell> tell;
    // Whether this level calls out the attacks until the first won round.
    bool promptUntilFirstWin = false;
    std::string leanAwayText = "LEAN AWAY!";
    std::string pressText = "PRESS!";
    std::string leftArrow = "\u25c0";
    std::string rightArrow = "\u25b6";
    std::string eitherArrow = "\u25c0  \u25b6";
    std::string pressArrow = "\u25b2";
    // Seconds a call stays up when nothing else takes it down.
    float promptSeconds = 1.0f;
    // Seconds a round's hint stays up into the next round, for a player who taps on at once.
    float hintSeconds = 2.5f;
    // After a lost round: pinned while standing tall under the swing, pinned while down.
    std::string hintSwungOver;
    std::string hintStayedLow;
    // After a drawn round.
    std::string hintTimeRanOut;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Call(const std::string& word, const std::string& way);
    void Hint(const std::string& text);
    bool Prompting() const;
    static float WindowDelay(bool won);

    Engine::Ref<EnemyFightSystem> referee_;
    Engine::Ref<JoystickOnUiTolvar> stick_;
    Engine::Ref<MatchSystem> match_;
    Engine::Subscription cue_, down_, won_, lost_;
    bool wonARound_ = false;
    bool inPlay_ = false;
    int playerScore_ = 0, enemyScore_ = 0, round_ = 1;
    float promptUntil_ = -1;
    float hintUntil_ = -1;
    // When the match's result window opens; the hint must not sit over it.
    float windowAt_ = -1;
    // Whether the player stood tall when the opponent last got on top.
    bool tallWhenPinned_ = false;
    bool wasInteracting_ = false;
};
