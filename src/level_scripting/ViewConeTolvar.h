#pragma once
#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
#include "engine/math/Color.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Image.h"

// A guard's view: each frame, a target within half the opening angle either side of the cone's
// forward and within its range on the ground is seen, unless a wall stands between; while it is
// seen the finding list is called every frame and the cone image turns to the alert colour.
class ViewConeTolvar : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> targetObj;
    // Degrees, the full opening of the cone.
    float angle = 0;
    float range = 0;
    bool targetObjInRange = false;
    bool disableDetection = false;
    // Degrees: 0 straight ahead, positive to the cone's right.
    float angleCalculated = 0;
    Engine::Ref<Engine::SceneObject> coneObj;
    Engine::Color colorIdle = Engine::Color::White();
    Engine::Color colorAlert = Engine::Color::White();
    Engine::Ref<Engine::Image> coneImage;
    Engine::EventList eventToFireAtFinding;
    // Layers whose colliders block the view (triggers never do); 0 sees through everything.
    int wallLayers = Engine::Physics::DefaultRaycastLayers;

    void DetectTargetObjInRangeOrNot();
    void DisableViewConeDetection();
    void DisableConeVisual();
    void EnableConeVisual();

    void Start() override { EnableConeVisual(); }
    void Update() override { DetectTargetObjInRangeOrNot(); }

private:
    bool WallBetween(Engine::Vector3 from, const Engine::SceneObject& target) const;
    void Paint(const Engine::Color& c);
};

// The target's guilt: levels wire a cone's finding list to the check, which punishes only the
// guilty.
class ViewConeTargetObjGuilty : public Engine::Behaviour {
public:
    Engine::Ref<Engine::SceneObject> targetObj;
    bool guilty = false;
    Engine::EventList punishmentEvent;

    void MakeBabyGuilty() { guilty = true; }
    void MakeBabyNotGuilty() { guilty = false; }
    void CheckBabyGuiltyOrNot() {
        if (guilty) punishmentEvent.Invoke();
    }
};
