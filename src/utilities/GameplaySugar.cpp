/*
 * Switches scene objects on and off, at once or after a delay, and adds small helpers for timing,
 * overlaps and layers. The switches go through Valid first, which either lets the caller skip a
 * missing target or throws. Delayed switches are checked twice, when requested and again when the
 * tween library fires them, since the object may be destroyed in between. A pending switch lives
 * only in its delayed call.
 */
#include "src/utilities/GameplaySugar.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/tween/Tweens.h"

namespace Zub::Utilities {

namespace LookupDetail {

std::string NameOf(const Engine::SceneObject* o) { return o ? o->Name() : "null"; }

void SingleNotFound(const std::string& kind, const Engine::SceneObject* o) {
    throw NotFoundError("Single NOT found " + kind + " for " + NameOf(o) + "!");
}

void ManyNotFound(const std::string& kind, const Engine::SceneObject* o) {
    throw NotFoundError("Many NOT found " + kind + " for " + NameOf(o) + "!");
}

}  // namespace LookupDetail

namespace {

// An object whose destruction has begun counts as missing too, even while it still reports itself
// alive.
bool Valid(const Engine::SceneObject* target, bool canBeNull) {
    if (target && target->IsAlive() && !target->IsBeingDestroyed()) return true;
    if (!canBeNull)
        throw std::invalid_argument(
            "The scene object whose activity was to be changed is missing! (Parameter 'target')");
    return false;
}

// The delayed switches look at the object again when they fire, through a handle that reads
// empty once it is destroyed.
void Later(float delay, Engine::SceneObject* target, bool canBeNull,
           void (*switchIt)(Engine::SceneObject*, bool)) {
    Engine::Ref<Engine::SceneObject> handle(target);
    // canBeNull travels with the call: when it is false and the target dies during the wait, the
    // exception is thrown from inside the delayed call, not to whoever asked for the switch.
    Engine::Tweens::DelayedCall(
        delay, [handle, canBeNull, switchIt] { switchIt(handle.Get(), canBeNull); }, true);
}

void SwitchOn(Engine::SceneObject* target, bool canBeNull) { GameplaySugar::On(target, canBeNull); }
void SwitchOff(Engine::SceneObject* target, bool canBeNull) { GameplaySugar::Off(target, canBeNull); }

}  // namespace

void GameplaySugar::On(Engine::SceneObject* target, bool canBeNull) {
    if (Valid(target, canBeNull)) target->SetActive(true);
}

void GameplaySugar::Off(Engine::SceneObject* target, bool canBeNull) {
    if (Valid(target, canBeNull)) target->SetActive(false);
}

void GameplaySugar::OnAfter(Engine::SceneObject* target, float after, bool canBeNull) {
    if (Valid(target, canBeNull)) Later(after, target, canBeNull, &SwitchOn);
}

void GameplaySugar::OffAfter(Engine::SceneObject* target, float after, bool canBeNull) {
    if (Valid(target, canBeNull)) Later(after, target, canBeNull, &SwitchOff);
}

void GameplaySugar::Reactivate(Engine::SceneObject* target, bool canBeNull) {
    if (!Valid(target, canBeNull)) return;
    target->SetActive(false);
    target->SetActive(true);
}

void GameplaySugar::ReactivateAfter(Engine::SceneObject* target, float delay, bool canBeNull) {
    if (!Valid(target, canBeNull)) return;
    target->SetActive(false);
    // Only the switching on waits; the object is already off by now, so if the delayed call is
    // killed it stays off.
    Later(delay, target, canBeNull, &SwitchOn);
}

void GameplaySugar::SwitchActivity(Engine::SceneObject* target, bool canBeNull) {
    if (Valid(target, canBeNull)) target->SetActive(!target->ActiveSelf());
}

void GameplaySugar::DeattachOn(Engine::SceneObject* target) {
    if (!Valid(target, true)) return;
    // Detaching comes first, so that whatever runs on activation already finds the object at the
    // scene root.
    target->GetTransform().SetParent(nullptr);
    target->SetActive(true);
}

void GameplaySugar::MissingAnimation(size_t index) {
    throw std::invalid_argument("PlayAll: animation " + std::to_string(index) + " is missing");
}

Engine::TweenHandle GameplaySugar::AfterCall(float delay, std::function<void()> a) {
    // An empty function schedules nothing and yields a default handle.
    if (!a) return {};
    return Engine::Tweens::DelayedCall(delay, std::move(a), true);
}

bool GameplaySugar::IsTimeCountAppropriate(int frames) {
    const int count = Engine::Application::Current().FrameCount();
    // Only zero is a multiple of zero; taking the remainder by it would crash.
    if (frames == 0) return count == 0;
    // With frames = 3 this holds on counts 0, 3, 6 and so on.
    return count % frames == 0;
}

Engine::TweenHandle GameplaySugar::SineEase(Engine::TweenHandle t) {
    return t.SetEase(Engine::Ease::InOutSine);
}

std::vector<Engine::Collider*> GameplaySugar::GetOverlaps(const Engine::BoxCollider& box) {
    const Engine::Transform& t = box.GetTransform();
    const Engine::Vector3 size = box.Size() * t.LossyScale().x;
    return Engine::Physics::OverlapBox(t.Position() + box.Center(), size * 0.5f, t.Rotation());
}

int GameplaySugar::ToLayer(int mask) {
    // Unsigned, so that the shift fills with zeros; a mask with its top bit set is negative as an
    // int, and shifting that would never reach zero. Mask 20 (bits 2 and 4) takes five shifts,
    // which brings layer from -1 to 4.
    auto bits = static_cast<unsigned>(mask);
    int layer = -1;
    while (bits) {
        bits >>= 1;
        ++layer;
    }
    return layer;
}

void GameplaySugar::SetLayerRecursively(Engine::SceneObject* obj, int newLayer) {
    // Ends quietly on a missing or destroyed object. Otherwise the object is set before its
    // children, and the recursion goes as deep as the hierarchy.
    if (!obj || !obj->IsAlive()) return;
    obj->SetLayer(newLayer);
    for (Engine::Transform* child : obj->GetTransform().Children())
        SetLayerRecursively(&child->GameObject(), newLayer);
}

}  // namespace Zub::Utilities
