#pragma once
#include "src/core/SmartScript.h"

namespace Zub {

// Shortcuts for testing a level: Space wins it, R builds it again; the operations set the
// saved money and passed levels or push a result.
class CheatConsole : public Core::SmartScript {
public:
    float _money = 0;
    int _levelsPassed = 0;

    void Update() override;

    void SetMoney();
    void LevelsPassed();
    void PushWin();
    void PushLose();
    void ReloadLevel();
};

}  // namespace Zub
