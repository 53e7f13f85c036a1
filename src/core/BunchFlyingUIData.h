#pragma once
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"

namespace Zub::UI {

// The look of a coin bunch (asset data): each pair is a range from which every coin draws its
// own value.
class BunchFlyingUIData : public Engine::Asset {
public:
    Engine::Vector2 count{0, 0};
    float sizeUpDelay = 0;
    Engine::Vector2 sizeUpAmplitude{0, 0};
    Engine::Vector2 sizeUpDuration{0, 0};
    Engine::Vector2 sizeUpScale{0, 0};
    Engine::Vector2 afterMoveDuration{0, 0};
    Engine::Vector2 afterMoveScale{0, 0};
    int hapticAmplitude = 0;
    int hapticDuration = 0;
};

}  // namespace Zub::UI
