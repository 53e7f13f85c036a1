#pragma once
#include "src/core/SmartScript.h"

namespace Zub::Core {

// Sits beside the match so that its results reach the scene's machine.
class _1_PushWinLoseState : public SmartScript {
public:
    void PushWin();
    void PushLose();
    void PushDraw();
};

}  // namespace Zub::Core
