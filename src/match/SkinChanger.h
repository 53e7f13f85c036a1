#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

// One outfit of a fighter: the face mask, the item worn at the wrist and the colour of the hand.
class SkinVariations : public Engine::Asset {
public:
    // Templates: prefab assets or scene objects to copy.
    Engine::Ref<Engine::Object> mask;
    Engine::Ref<Engine::Object> torsoItem;
    Engine::Ref<Engine::Material> skinMaterial;
};

// Dresses a fighter in one of its outfits, chosen at random when it is created.
class SkinChanger : public Engine::Behaviour {
public:
    Engine::Ref<Engine::Transform> maskSocket;
    Engine::Ref<Engine::Transform> torsoSocket;
    Engine::Ref<Engine::Material> defaultMaterial;
    Engine::Ref<Engine::MeshRenderer> handMeshRenderer;
    // The hand's other parts drawn in its skin (a hand built of several pieces, like the thumb's
    // bones, wears the material on each of them).
    std::vector<Engine::Ref<Engine::MeshRenderer>> handPartRenderers;
    bool useRandomSkin = true;
    std::vector<Engine::Ref<SkinVariations>> allSkinVariations;
    Engine::Ref<SkinVariations> skinVariation;

    void Awake() override;

    void UpdateSkin();
    void ClearSkin();
    void PutOnSkin();

private:
    void Dress(const Engine::Material* material);
};
