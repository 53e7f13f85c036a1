/*
 * Dresses a fighter by copying a mask and a torso item under two sockets and colouring the hand's
 * renderers. Awake and UpdateSkin both clear the old outfit before putting on the new one. Each
 * piece is optional, so an outfit may lack any of them.
 */
#include "src/match/SkinChanger.h"

#include "engine/data/Register.h"
#include "engine/data/SceneLoader.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/TransformSugar.h"

void SkinChanger::Awake() {
    // With random choice off nothing is dressed here; the scene's own look stays until UpdateSkin
    // is called.
    if (!useRandomSkin) return;
    // An empty list keeps the `skinVariation` already assigned, which is then worn.
    if (!allSkinVariations.empty())
        skinVariation = Zub::Utilities::EnumerableSugar::GetRandomElement(allSkinVariations);
    ClearSkin();
    PutOnSkin();
}

void SkinChanger::UpdateSkin() {
    ClearSkin();
    PutOnSkin();
}

void SkinChanger::ClearSkin() {
    // Clears whatever is under the socket, not just copies made here, so nothing permanent belongs
    // there.
    if (Engine::Transform* socket = maskSocket.Get()) Zub::Utilities::TransformSugar::ClearChildren(*socket);
    if (Engine::Transform* socket = torsoSocket.Get()) Zub::Utilities::TransformSugar::ClearChildren(*socket);
    // Laying down the default colour first means an outfit without a material does not keep the
    // previous outfit's colour.
    Dress(defaultMaterial.Get());
}

void SkinChanger::PutOnSkin() {
    SkinVariations* skin = skinVariation.Get();
    // Only adds to what is there: two calls without ClearSkin between them leave two masks in the
    // socket.
    if (!skin) return;
    if (Engine::Object* mask = skin->mask.Get(); mask && maskSocket)
        Engine::Instantiate(*mask, maskSocket.Get());
    if (Engine::Object* item = skin->torsoItem.Get(); item && torsoSocket)
        Engine::Instantiate(*item, torsoSocket.Get());
    Dress(skin->skinMaterial.Get());
}

// Our renderers draw a flat colour, so wearing a material is taking on its colour.
void SkinChanger::Dress(const Engine::Material* material) {
    if (!material) return;
    if (Engine::MeshRenderer* hand = handMeshRenderer.Get()) hand->color = material->color;
    for (const auto& part : handPartRenderers)
        if (Engine::MeshRenderer* r = part.Get()) r->color = material->color;
}

ENGINE_REGISTER_ASSET(SkinVariations, Engine::Asset)
    .Field("mask", &SkinVariations::mask)
    .Field("torsoItem", &SkinVariations::torsoItem)
    .Field("skinMaterial", &SkinVariations::skinMaterial);

ENGINE_REGISTER_COMPONENT(SkinChanger, Engine::Behaviour)
    .Field("maskSocket", &SkinChanger::maskSocket)
    .Field("torsoSocket", &SkinChanger::torsoSocket)
    .Field("defaultMaterial", &SkinChanger::defaultMaterial)
    .Field("handMeshRenderer", &SkinChanger::handMeshRenderer)
    .Field("handPartRenderers", &SkinChanger::handPartRenderers)
    .Field("useRandomSkin", &SkinChanger::useRandomSkin)
    .Field("allSkinVariations", &SkinChanger::allSkinVariations)
    .Field("skinVariation", &SkinChanger::skinVariation)
    .Operation("UpdateSkin", &SkinChanger::UpdateSkin)
    .Operation("ClearSkin", &SkinChanger::ClearSkin)
    .Operation("PutOnSkin", &SkinChanger::PutOnSkin);
