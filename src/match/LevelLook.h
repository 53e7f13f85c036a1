#pragma once
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Color.h"

// How one level template dresses the duel scene: the sky, the table and its mat, and the
// opponent's outfit. A transparent colour or a negative outfit keeps what the scene has.
class LevelLook : public Engine::Behaviour {
public:
    Engine::Color skyColor{0, 0, 0, 0};
    Engine::Color tableColor{0, 0, 0, 0};
    Engine::Color matColor{0, 0, 0, 0};
    // Names of the scene objects it recolours.
    std::string tableName = "Table";
    std::string matName = "Table Mat";
    // Index into the opponent's outfits (its skin changer's list).
    int opponentSkin = -1;
    std::string opponentSkinChanger = "Enemy Skin";

    void Awake() override;
    // The outfit goes on once every fighter is dressed, so this level's choice is the one worn.
    void Start() override;
};
