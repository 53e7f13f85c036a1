#pragma once
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/data/AssetDatabase.h"
#include "engine/math/Vector.h"

namespace Zub {

// A randomised sound: one of the clips, at a pitch and a volume drawn from their ranges.
class SoundPreset : public Engine::Asset {
public:
    std::vector<Engine::Ref<Engine::AudioClip>> clips;
    Engine::Vector2 pitch{1, 1};
    Engine::Vector2 volume{1, 1};
};

}  // namespace Zub
