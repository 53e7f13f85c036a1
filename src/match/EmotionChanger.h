#pragma once
#include <vector>

#include "engine/anim/BlendShapeMesh.h"
#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

// A fighter's face mask: blends the angry (shape 0) and sad (shape 2) faces towards the chosen
// expression. On the player's fighter every change of expression also pops up one emoji.
class EmotionChanger : public Engine::Behaviour {
public:
    enum class Emotion { Neutral = 0, Angry = 1, Sad = 2 };

    static constexpr int kAngryShape = 0;
    static constexpr int kSadShape = 2;

    Emotion emotion = Emotion::Neutral;
    float emotionChangeSpeed = 3;
    Engine::Ref<Engine::Transform> maskSocket;
    Engine::Ref<Engine::BlendShapeMesh> maskMeshRenderer;
    float angry = 0;
    float sad = 0;
    bool isPlayer = false;
    Engine::Ref<Engine::Transform> emojiSocket;
    Engine::Vector3 emojiSpawnOffset{1, 0, -1};
    // Templates: prefab assets or scene objects to copy.
    std::vector<Engine::Ref<Engine::Object>> underEnemyEmojis;
    std::vector<Engine::Ref<Engine::Object>> aboveEnemyEmojis;

    void Angry();
    void Sad();
    void Neutral();
    // A fresh start: neutral at once, with no emoji up.
    void ResetFace();
    void AssignMaskMeshRenderer();

    void Start() override;
    void Update() override;

private:
    void ShowWeights();
    void SpawnEmoji(const std::vector<Engine::Ref<Engine::Object>>& choices);
};
