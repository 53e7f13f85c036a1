/*
 * Applies a level's colours and opponent outfit to the scene in two steps. Awake writes the sky to
 * the cameras and paints the table and mat by object name; Start picks the outfit by index and has
 * the skin changer put it on. An object that is not found is passed over silently.
 */
#include "src/match/LevelLook.h"

#include "engine/core/Scene.h"
#include "engine/data/Register.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "src/match/SkinChanger.h"

namespace {
void Paint(Engine::Scene& scene, const std::string& name, Engine::Color color) {
    // Alpha is the switch: a colour with alpha above 0 is written whole, alpha included.
    if (color.a <= 0) return;
    if (Engine::SceneObject* o = scene.FindObject(name, true))
        if (auto* renderer = o->GetComponent<Engine::MeshRenderer>()) renderer->color = color;
}
}  // namespace

void LevelLook::Awake() {
    Engine::Scene& scene = GetScene();
    if (skyColor.a > 0)
        // Only the sky: a camera drawing into a texture keeps its own (often see-through) background.
        for (Engine::Camera* camera : scene.FindAll<Engine::Camera>(true))
            if (!camera->targetTexture) camera->backgroundColor = skyColor;
    Paint(scene, tableName, tableColor);
    Paint(scene, matName, matColor);
}

void LevelLook::Start() {
    if (opponentSkin < 0) return;
    Engine::SceneObject* holder = GetScene().FindObject(opponentSkinChanger, true);
    SkinChanger* skins = holder ? holder->GetComponent<SkinChanger>() : nullptr;
    // An index past the end keeps the current outfit: with three variations, 0 to 2 are accepted.
    if (!skins || opponentSkin >= static_cast<int>(skins->allSkinVariations.size())) return;
    // UpdateSkin takes no argument, so the choice has to be stored before the call.
    skins->skinVariation = skins->allSkinVariations[static_cast<size_t>(opponentSkin)];
    skins->UpdateSkin();
}

ENGINE_REGISTER_COMPONENT(LevelLook, Engine::Behaviour)
    .Field("skyColor", &LevelLook::skyColor)
    .Field("tableColor", &LevelLook::tableColor)
    .Field("matColor", &LevelLook::matColor)
    .Field("tableName", &LevelLook::tableName)
    .Field("matName", &LevelLook::matName)
    .Field("opponentSkin", &LevelLook::opponentSkin)
    .Field("opponentSkinChanger", &LevelLook::opponentSkinChanger);
