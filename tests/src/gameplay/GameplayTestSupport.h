#pragma once
#include <string>
#include <vector>

#include "engine/data/SceneLoader.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/MeshRenderer.h"
#include "src/gameplay/Health.h"
#include "tests/src/core/CoreTestSupport.h"

namespace Zub::Testing {

// A scene with a gameplay settings asset, a marker template for effects, and helpers to count
// what the kit leaves in the scene.
class GameplayTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        WriteAsset(
            "Resources/GameplaySettings.json",
            R"({"type": "GameplaySettings", "grayDeathColor": [0.5, 0.5, 0.5, 1], "grayDeathDuration": 0.5,
                       "grayCorpseLifetime": 1})");
        WriteAsset("Effects/Puff.json", R"({"type": "Prefab", "objects": [{"id": "p", "name": "Puff"}]})");
    }
    Engine::Prefab* Puff() { return app->Assets().Load<Engine::Prefab>("Effects/Puff"); }
    int Count(const std::string& name) {
        int n = 0;
        for (auto* o : scene().AllObjects())
            if (o->Name() == name && !o->IsBeingDestroyed()) ++n;
        return n;
    }
    // A health on a new object with a two-part body to tint.
    Gameplay::Health* MakeHealth(const std::string& name = "Target", float max = 100) {
        Engine::SceneObject* o = Make(name);
        o->SetActive(false);
        auto* h = o->AddComponent<Gameplay::Health>();
        h->_maxPoints = max;
        o->AddComponent<Engine::MeshRenderer>()->color = {1, 0, 0, 1};
        Make("Arm", o)->AddComponent<Engine::MeshRenderer>()->color = {0, 0, 1, 1};
        o->SetActive(true);
        return h;
    }
    // Names of the events raised, in order.
    void Watch(Gameplay::Health& h) {
        h.PointsChanged.Subscribe([this] { log.push_back("PointsChanged"); });
        h.Damaged.Subscribe([this] { log.push_back("Damaged"); });
        h.Died.Subscribe([this] { log.push_back("Died"); });
    }
};

}  // namespace Zub::Testing
