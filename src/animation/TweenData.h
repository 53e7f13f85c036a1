#pragma once
#include "engine/tween/Ease.h"

namespace Zub::Animations {

// The common part of the stock effects that interface and gameplay code play without a component.
struct TweenData {
    float duration = 0;
    float amplitude = 0;
    Engine::Ease ease = Engine::Ease::Unset;
};

struct PunchData : TweenData {
    // Number of oscillations.
    int vibrato = 0;
    // 0..1: how far the punch swings back past the start.
    float elasticity = 0;
};

struct ShakeData : TweenData {
    int vibrato = 0;
    // Degrees by which each shake direction may stray.
    float randomness = 0;
};

}  // namespace Zub::Animations
