#pragma once
#include <vector>

#include "src/core/SmartScript.h"

namespace Zub {

// Walks through the children of a folder for ever, turning towards the next one as it goes.
class PointAnimation : public Core::SmartScript {
public:
    float _speed = 0;
    // Degrees per second.
    float _rotationSpeed = 0;
    Engine::Ref<Engine::Transform> _pointsFolder;
    std::vector<Engine::Ref<Engine::Transform>> _points;
    int _index = 0;

    void Awake() override;
    void Start() override;
    void Update() override;
};

}  // namespace Zub
