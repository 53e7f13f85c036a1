#pragma once
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "src/ui/DButton.h"
#include "tests/support/EngineTest.h"

namespace Zub::Testing {

// A 540 x 960 screen with one screen-space canvas; buttons are made in its middle.
class InterfaceTest : public Engine::Testing::EngineTest {
protected:
    static constexpr Engine::Vector2 kOnButton{270, 480};
    static constexpr Engine::Vector2 kOffButton{20, 20};

    void SetUp() override {
        EngineTest::SetUp();
        NewScene("Interface");
        Engine::SceneObject* o = Engine::CreateRectObject(scene(), "Canvas");
        canvas = o->AddComponent<Engine::Canvas>();
    }

    Engine::RectTransform* MakeRect(const std::string& name, Engine::SceneObject* parent,
                                    Engine::Vector2 position, Engine::Vector2 size = {200, 100}) {
        Engine::SceneObject* o =
            Engine::CreateRectObject(scene(), name, parent ? parent : &canvas->GameObject());
        auto* rt = static_cast<Engine::RectTransform*>(&o->GetTransform());
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(position);
        return rt;
    }
    // An image in the middle of the screen; inactive when the caller still has fields to set
    // before the components wake up.
    Engine::SceneObject* MakeButtonObject(const std::string& name = "Button", bool active = true) {
        Engine::SceneObject* o = &MakeRect(name, nullptr, {0, 0})->GameObject();
        o->AddComponent<Engine::Image>();
        o->SetActive(active);
        return o;
    }

    void Press(Engine::Vector2 at = kOnButton) {
        app->GetInput().PointerDown(at);
        Frame();
    }
    void Release(Engine::Vector2 at = kOnButton) {
        app->GetInput().PointerUp(at);
        Frame();
    }
    void Tap(Engine::Vector2 at = kOnButton) {
        Press(at);
        Release(at);
    }
    // Records the five events of a button in the order they are raised.
    void Watch(UI::DButton& b) {
        b.Clicked.AddListener([this] { events.push_back("Clicked"); });
        b.PointerDown.AddListener([this] { events.push_back("PointerDown"); });
        b.PointerUp.AddListener([this] { events.push_back("PointerUp"); });
        b.MouseEnter.AddListener([this] { events.push_back("MouseEnter"); });
        b.MouseExit.AddListener([this] { events.push_back("MouseExit"); });
    }

    Engine::Canvas* canvas = nullptr;
    std::vector<std::string> events;
};

}  // namespace Zub::Testing
