/*
 * Plays timed interface effects by switching on a particle object and the raw image that shows it,
 * then switching both off after the kind's lifetime. A request enters at the hub, which hands it
 * to the first camera that has the kind, or directly at a camera, where a routine does the
 * switching and waiting. The camera's Start must have run first, since it fills the lists in which
 * the kind is looked up. The main camera lookup and the scene data registrations follow.
 */
#include "src/effects/FXCamera.h"

#include <span>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Register.h"
#include "engine/render/Camera.h"
#include "engine/ui/RawImage.h"
#include "src/core/CommonGameplayFacade.h"
#include "src/utilities/AppOf.h"
#include "src/utilities/EnumerableSugar.h"
#include "src/utilities/GameplaySugar.h"

namespace Zub {

namespace {
std::string KindName(const FXRenderTextureType* type) { return type ? type->Name() : std::string("null"); }

// The first live member of the list that shows the kind.
template <class C>
Engine::Ref<C> FirstOfKind(const std::vector<Engine::Ref<C>>& list, const FXRenderTextureType* type) {
    // Kinds match by asset identity, so two assets with equal lifetimes are still different kinds.
    // Members whose object is gone are skipped.
    for (const auto& c : list)
        if (c && c->type.Get() == type) return c;
    return {};
}
}  // namespace

void FXRenderTexture::SetRenderTexture(Engine::RenderTexture* texture) {
    if (auto* image = GetComponent<Engine::RawImage>()) image->texture = texture;
}

void FXCamera::Start() {
    auto* cam = GetComponent<Engine::Camera>();
    Engine::RenderTexture* texture = cam ? cam->targetTexture.Get() : nullptr;
    _textures.clear();
    for (FXRenderTexture* t : Finds<FXRenderTexture>(true)) {
        _textures.push_back(t);
        t->SetRenderTexture(texture);
        t->GameObject().SetActive(false);
    }
    _particles.clear();
    _supportedTypes.clear();
    for (FXRenderTextureParticle* p : ChildrenGets<FXRenderTextureParticle>(true)) {
        _particles.push_back(p);
        // Kinds come from the particles alone: an image without a particle adds none, and two
        // particles of one kind enter it twice in PlayRandom's draw.
        _supportedTypes.push_back(p->type);
        p->GameObject().SetActive(false);
    }
}

bool FXCamera::HasType(const FXRenderTextureType* type) const {
    for (const auto& t : _supportedTypes)
        if (t.Get() == type) return true;
    return false;
}

void FXCamera::PlayFX(FXRenderTextureType* type) {
    Engine::StartRoutine(*this, PlayRoutine(type), Engine::RoutineStop::OnDestroy);
}

void FXCamera::PlayRandom() {
    // The supported kinds are an array: a camera without particles fails with the array's text.
    const auto& kind = Utilities::EnumerableSugar::GetRandomElement(std::span(_supportedTypes));
    PlayFX(kind.Get());
}

// The kind comes as a Ref because the routine outlives the call: after the wait the Ref is tested
// again, and the raw pointer is no longer used.
Engine::Routine FXCamera::PlayRoutine(Engine::Ref<FXRenderTextureType> ref) {
    FXRenderTextureType* type = ref.Get();
    if (!HasType(type)) throw std::runtime_error("FXCamera does not contain type: " + KindName(type));
    Engine::Ref<FXRenderTexture> image = FirstOfKind(_textures, type);
    Engine::Ref<FXRenderTextureParticle> particle = FirstOfKind(_particles, type);
    // HasType knows only the particles seen at Start, so a kind can pass it and still lack an
    // image, or have lost its particle since.
    if (!image || !particle) throw std::runtime_error("Some objects of this fx type was not prepared!");
    Utilities::GameplaySugar::Reactivate(&image->GameObject());
    Utilities::GameplaySugar::Reactivate(&particle->GameObject());
    auto& app = Zub::Utilities::AppOf(*this);
    const double startedAt = app.Time();
    // With a lifetime of 1 and starts at 5 and 5.4, the first routine wakes near 6, reads 5.4 and
    // leaves; the second wakes near 6.4, reads its own 5.4 and switches the effect off.
    _lastTimeUsages[type] = startedAt;
    co_await Engine::Seconds(type->lifetime);
    // A newer start of the kind is still running: it switches the effect off itself. Comparing the
    // start times rather than sums of clock readings keeps rounding from leaving the effect on.
    if (ref && _lastTimeUsages[ref.Get()] != startedAt) co_return;
    if (image) image->GameObject().SetActive(false);
    if (particle) particle->GameObject().SetActive(false);
}

void FXCameraHub::OnEnable() {
    _cameras.clear();
    for (FXCamera* c : Finds<FXCamera>(true)) _cameras.push_back(c);
}

void FXCameraHub::PlayFX(FXRenderTextureType* type) {
    for (const auto& c : _cameras)
        if (c && c->HasType(type)) {
            c->PlayFX(type);
            return;
        }
    throw std::runtime_error("There is no camera which supports type: " + KindName(type));
}

}  // namespace Zub

namespace Zub::Core {

Engine::Camera* CommonGameplayFacade::_mainCamera() {
    Engine::Scene* scene = ActiveScene();
    if (!scene) return nullptr;
    // The camera is found through its mark, not as the scene's first camera; no mark, or a mark
    // without a Camera beside it, gives null.
    return scene->Singleton<Engine::Camera, MainCameraMark>([scene]() -> Engine::Camera* {
        MainCameraMark* mark = scene->FindFirst<MainCameraMark>();
        return mark ? mark->GetComponent<Engine::Camera>() : nullptr;
    });
}

}  // namespace Zub::Core

ENGINE_REGISTER_ASSET(Zub::FXRenderTextureType, Engine::Asset)
    .Field("lifetime", &Zub::FXRenderTextureType::lifetime);
// "type" names the component in scene data, so the kind is authored as "fxType".
ENGINE_REGISTER_COMPONENT(Zub::FXRenderTexture, Zub::Core::SmartScript)
    .Field("fxType", &Zub::FXRenderTexture::type);
ENGINE_REGISTER_COMPONENT(Zub::FXRenderTextureParticle, Zub::Core::SmartScript)
    .Field("fxType", &Zub::FXRenderTextureParticle::type);
// No fields here, because Start gathers the camera's lists itself.
ENGINE_REGISTER_COMPONENT(Zub::FXCamera, Zub::Core::SmartScript)
    .Operation("PlayFX", &Zub::FXCamera::PlayFX)
    .Operation("PlayRandom", &Zub::FXCamera::PlayRandom);
ENGINE_REGISTER_COMPONENT(Zub::FXCameraHub, Zub::Core::SmartScript)
    .Operation("PlayFX", &Zub::FXCameraHub::PlayFX);
ENGINE_REGISTER_COMPONENT(Zub::MainCameraMark, Engine::Behaviour);
ENGINE_REGISTER_COMPONENT(Zub::PlayerCameraMark, Engine::Behaviour);
