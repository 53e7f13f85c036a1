#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"

class ViewConeTolvar;

// Plays the heist sample through the same input a person uses: a swipe for the first steps,
// then the arrow keys from waypoint to waypoint, waiting at marked covers until the guard's cone
// turns away. A careless bot takes its own route and never waits. It reads the scene to decide
// and touches nothing but the input; as soon as a person presses a key or the screen, it stops.
class HeistBot : public Engine::Behaviour, public Engine::InputSource {
public:
    bool playing = true;
    bool careless = false;
    Engine::Ref<Engine::SceneObject> player;
    Engine::Ref<ViewConeTolvar> cone;
    std::vector<Engine::Ref<Engine::SceneObject>> route;
    // Indices into the route where the bot waits for the cone before going on.
    std::vector<int> covers;
    // Seconds to stand at each waypoint before going on (`pause` where the list ends).
    std::vector<float> holds;
    std::vector<Engine::Ref<Engine::SceneObject>> carelessRoute;
    // Seconds to stand still before the first step, and at a waypoint before going on.
    float startDelay = 1.0f;
    float pause = 0.25f;
    // The cone must be this far (degrees) from the bot's next stretch, and turning away.
    float safeAngle = 55;
    float tolerance = 0.12f;

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;
    void Feed(Engine::Input& input, int frame) override;

private:
    const std::vector<Engine::Ref<Engine::SceneObject>>& Route() const {
        return careless ? carelessRoute : route;
    }
    bool PersonTookOver(const Engine::Input& input) const;
    bool SafeToLeave(Engine::Vector3 from, Engine::Vector3 to);
    void Hold(Engine::Input& input, Engine::KeyCode key);
    void Detach();

    size_t next_ = 0;
    Engine::KeyCode held_ = Engine::KeyCode::None;
    int swipeFrame_ = -1;
    float waited_ = 0;
    float lastBearing_ = 0;
    bool haveBearing_ = false;
    bool attached_ = false;
};
