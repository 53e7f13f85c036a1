/*
 * Lets a caller change one axis of a vector that can only be read and written whole. A factory
 * checks its target and wraps it in a getter and a setter; the proxy then reads, edits and writes
 * back through them, so it stores no vector of its own.
 */
#pragma once
#include <functional>
#include <stdexcept>
#include <utility>

#include "engine/core/Transform.h"
#include "engine/math/Vector.h"

namespace Engine {
// A declaration is enough here, since the body is used only through pointers and handles until the
// factory is defined.
class Rigidbody;
}

namespace Zub::Utilities {

// Proxies that change one coordinate of a vector property in place:
// Vector3ClassSugar::Position(t).SetY(0).
struct Vector3ClassSugar {
    class Vector3Class {
    public:
        Vector3Class(std::function<Engine::Vector3()> getter, std::function<void(Engine::Vector3)> setter)
            : _getter(std::move(getter)), _setter(std::move(setter)) {}

        float x() const { return _getter().x; }
        float y() const { return _getter().y; }
        float z() const { return _getter().z; }
        void SetX(float v) { Write(0, v); }
        void SetY(float v) { Write(1, v); }
        void SetZ(float v) { Write(2, v); }

    private:
        // Axis 0, 1 or 2 means x, y or z. The vector is read afresh on every write, so changes
        // made elsewhere to the other two axes are kept.
        void Write(int axis, float v) {
            Engine::Vector3 whole = _getter();
            whole[axis] = v;
            _setter(whole);
        }
        std::function<Engine::Vector3()> _getter;
        std::function<void(Engine::Vector3)> _setter;
    };

    static Vector3Class Position(Engine::Transform* t);
    static Vector3Class LocalPosition(Engine::Transform* t);
    static Vector3Class Euler(Engine::Transform* t);
    static Vector3Class LocalEuler(Engine::Transform* t);
    static Vector3Class Velocity(Engine::Rigidbody* body);

private:
    template <class T>
    static T* Required(T* target) {
        if (!target || !target->IsAlive()) throw std::invalid_argument("Missing reference: target");
        return target;
    }
    // The proxy may be kept; a target destroyed since is as missing as one never given.
    template <class T>
    static T* Alive(const Engine::Ref<T>& handle) {
        if (!handle) throw std::invalid_argument("Missing reference: target");
        return handle.Get();
    }
};

}  // namespace Zub::Utilities
