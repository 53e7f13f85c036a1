#pragma once
#include "engine/core/Component.h"
#include "src/core/SmartScript.h"

namespace Zub::UI {

// Kept for authored scenes; the engine's default font is used everywhere.
class DefaultFontInjection : public Engine::Behaviour {
public:
    bool _isOn = true;
};

}  // namespace Zub::UI

namespace Zub {

// Marks the main interface canvas.
class MainCanvasMark : public Engine::Behaviour {};

// Marks the money bar.
class MoneyBarMark : public Core::SmartScript {};

}  // namespace Zub
