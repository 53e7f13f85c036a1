/*
 * Builds the getter and setter pair behind a proxy for one vector property of a transform or body.
 * The target is checked when the proxy is made and again at each read or write.
 */
#include "src/utilities/Vector3ClassSugar.h"

#include "engine/physics/Rigidbody.h"

namespace Zub::Utilities {

using Engine::Ref;
using Engine::Transform;
using Engine::Vector3;

// The lambdas capture the handle by value, not the raw pointer, so a kept proxy can notice that
// its target was destroyed.
Vector3ClassSugar::Vector3Class Vector3ClassSugar::Position(Transform* t) {
    Ref<Transform> h = Required(t);
    return {[h] { return Alive(h)->Position(); }, [h](Vector3 v) { Alive(h)->SetPosition(v); }};
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::LocalPosition(Transform* t) {
    Ref<Transform> h = Required(t);
    return {[h] { return Alive(h)->LocalPosition(); }, [h](Vector3 v) { Alive(h)->SetLocalPosition(v); }};
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::Euler(Transform* t) {
    Ref<Transform> h = Required(t);
    return {[h] { return Alive(h)->EulerAngles(); }, [h](Vector3 v) { Alive(h)->SetEulerAngles(v); }};
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::LocalEuler(Transform* t) {
    Ref<Transform> h = Required(t);
    return {[h] { return Alive(h)->LocalEulerAngles(); },
            [h](Vector3 v) { Alive(h)->SetLocalEulerAngles(v); }};
}

Vector3ClassSugar::Vector3Class Vector3ClassSugar::Velocity(Engine::Rigidbody* body) {
    Ref<Engine::Rigidbody> h = Required(body);
    return {[h] { return Alive(h)->Velocity(); }, [h](Vector3 v) { Alive(h)->SetVelocity(v); }};
}

}  // namespace Zub::Utilities
