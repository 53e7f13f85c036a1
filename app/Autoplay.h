#pragma once
#include <string>

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/math/Vector.h"

namespace Engine {
class Application;
}

namespace Game {

// A bot that plays through the same input a person uses: taps to start rounds and to continue,
// and drags on the floating joystick. It reads the game's state to decide, but never touches it.
// "win" tries to pin the opponent, "lose" lets itself be pinned, "idle" only taps.
class Autoplay : public Engine::InputSource {
public:
    Autoplay(Engine::Application& app, std::string mode);
    void Feed(Engine::Input& input, int frame) override;

private:
    enum class Hand { Up, Down };
    void Tap(Engine::Input& input, Engine::Vector2 at, int frame);
    bool TapButton(Engine::Input& input, int frame);
    bool ClaimReward(Engine::Input& input, int frame);
    Engine::Vector2 Steer() const;

    Engine::Application& app_;
    std::string mode_;
    bool pressed_ = false;
    int releaseAt_ = -1;
    int nextTapAt_ = 0;
    Engine::Vector2 pressAt_{};
    float phase_ = 0;
};

}  // namespace Game
