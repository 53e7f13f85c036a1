#pragma once
#include <cmath>
#include <string>

#include "engine/core/SceneObject.h"
#include "src/animation/DAnimation.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {

// A scene with one object whose animation is configured before the object wakes up, so that a
// play on enable sees the configuration. Frames are 0.02 s, so times add up exactly enough.
class AnimationTest : public Engine::Testing::EngineTest {
protected:
    static constexpr float kDt = 0.02f;

    void SetUp() override {
        EngineTest::SetUp();
        NewScene("Animations");
    }

    template <class T>
    T* Add(Engine::SceneObject*& holder, const std::string& name = "Animated") {
        holder = Make(name);
        holder->SetActive(false);
        auto* a = holder->AddComponent<T>();
        a->_ease = Engine::Ease::Linear;
        a->duration = 1;
        return a;
    }
    void Wait(float seconds) { app->StepFrames(static_cast<int>(std::lround(seconds / kDt)), kDt); }
    static Engine::Vector3 Pos(Engine::SceneObject* o) { return o->GetTransform().Position(); }
};

}  // namespace Zub::Testing
