#pragma once
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"
#include "engine/ui/Image.h"

// A finger picture that follows the pointer and shows itself, a little pressed in, while the
// screen is touched: for recordings of the game, where the real finger is not seen.
class FingerCursor : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Image> _hand;
    Engine::Vector3 _followOffset;
    float _scaleDuration = 0;
    float _scaleTo = 0;
    float _fadeDuration = 0;
    Engine::Ref<Engine::Transform> _handTransform;
    Engine::Vector3 _startScale;

    void Start() override;
    void Update() override;

private:
    void FadeTo(float alpha, float duration);
};
