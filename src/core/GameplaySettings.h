#pragma once
#include <vector>

#include "engine/math/Color.h"
#include "src/core/SingletonData.h"

namespace Zub::Core {

class GameplaySettings : public SingletonData<GameplaySettings> {
public:
    // Level templates, one of which is built into every level scene.
    std::vector<Engine::Ref<Engine::Prefab>> levels;
    // Death
    Engine::Color grayDeathColor;
    float grayDeathDuration = 0;
    float grayCorpseLifetime = 0;
    float holdTimeToWin = 0;
};

}  // namespace Zub::Core
