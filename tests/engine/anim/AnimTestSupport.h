#pragma once
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/BlendShapeMesh.h"
#include "engine/anim/ClipPlayer.h"
#include "tests/support/EngineTest.h"

namespace Engine::Testing {

// One constant value of a pose clip.
struct PoseValue {
    std::string path;
    std::string property;
    float value;
};

// A hand to animate: Hand (the animated root) > Thumb > Tip, and Hand > Face with three blend
// shapes. Clips and controllers are written into the test's assets folder and loaded from there.
class AnimTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        hand = Make("Hand");
        thumb = &Make("Thumb", hand)->GetTransform();
        tip = &Make("Tip", &thumb->GameObject())->GetTransform();
        face = Make("Face", hand)->AddComponent<BlendShapeMesh>();
        face->blendShapes = {"Angry", "Happy", "Sad"};
    }

    // A clip holding each value for its whole length.
    void PoseClip(const std::string& name, const std::vector<PoseValue>& values, float length = 1,
                  bool loop = true) {
        nlohmann::json curves = nlohmann::json::array();
        for (const auto& v : values)
            curves.push_back(
                {{"path", v.path}, {"property", v.property}, {"keys", {{0, v.value}, {length, v.value}}}});
        WriteAsset(
            "anim/" + name + ".json",
            nlohmann::json{{"type", "AnimationClip"}, {"length", length}, {"loop", loop}, {"curves", curves}}
                .dump());
    }
    static nlohmann::json ClipRef(const std::string& name) { return {{"asset", "anim/" + name + ".json"}}; }

    AnimatorController* Controller(const std::string& name, const nlohmann::json& body) {
        nlohmann::json j = body;
        j["type"] = "AnimatorController";
        WriteAsset("anim/" + name + ".json", j.dump());
        return app->Assets().Load<AnimatorController>("anim/" + name + ".json");
    }
    Animator* AddAnimator(AnimatorController* controller) {
        auto* a = hand->AddComponent<Animator>();
        a->SetController(controller);
        return a;
    }

    SceneObject* hand = nullptr;
    Transform* thumb = nullptr;
    Transform* tip = nullptr;
    BlendShapeMesh* face = nullptr;
};

}  // namespace Engine::Testing
