#pragma once
#include <array>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/EventList.h"
#include "engine/core/SceneObject.h"
#include "engine/data/Registry.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector.h"

namespace Engine {

class AssetDatabase;

struct LoadContext {
    std::string file;
    AssetDatabase* assets = nullptr;
    // Resolves {"ref": id} inside the file being loaded; empty where references are not allowed.
    std::function<Object*(const std::string& id)> resolveObject;
    // One step of the JSON path; keys are usually views of the document's own strings.
    struct PathPart {
        std::string_view key;
        std::string owned;
        size_t index = 0;
        bool isIndex = false;
    };
    std::vector<PathPart> path;

    std::string Pointer() const;
    [[noreturn]] void Fail(const std::string& what) const;
    Object* LoadAsset(const std::string& assetPath);

    struct Scope {
        LoadContext& c;
        Scope(LoadContext& ctx, const char* key) : c(ctx) { c.path.push_back({key, {}, 0, false}); }
        Scope(LoadContext& ctx, const std::string& key) : c(ctx) { c.path.push_back({key, {}, 0, false}); }
        Scope(LoadContext& ctx, std::string&& key) : c(ctx) {
            c.path.push_back({{}, std::move(key), 0, false});
            c.path.back().key = c.path.back().owned;
        }
        Scope(LoadContext& ctx, size_t index) : c(ctx) { c.path.push_back({{}, {}, index, true}); }
        ~Scope() { c.path.pop_back(); }
    };
};

// Maps originals to their copies while a hierarchy is duplicated.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;
    Object* Remap(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

std::string JsonTypeName(const nlohmann::json& j);

// Reads one field value from data; Remap fixes references after a copy.
namespace detail {
void ReadRecord(const nlohmann::json& j, void* self, std::type_index type, LoadContext& c);
void RemapRecord(void* self, std::type_index type, CloneContext& c);
}  // namespace detail

// Reads one field value from data; Remap fixes references after a copy. The primary template
// serves plain data records registered with ENGINE_REGISTER_RECORD.
template <class T, class = void>
struct FieldTraits {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) { detail::ReadRecord(j, &out, typeid(T), c); }
    static void Remap(T& v, CloneContext& c) { detail::RemapRecord(&v, typeid(T), c); }
};

namespace detail {
float ReadFloat(const nlohmann::json& j, LoadContext& c);
int ReadInt(const nlohmann::json& j, LoadContext& c);
void ReadFloats(const nlohmann::json& j, float* out, int n, LoadContext& c, const char* what);
Object* ReadReference(const nlohmann::json& j, LoadContext& c, const std::function<Object*(Object*)>& pick,
                      const std::string& wanted);
int ReadEnum(const nlohmann::json& j, std::type_index type, LoadContext& c);
std::string DemangledName(const std::type_info& t);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& c) {
        if (!j.is_boolean()) c.Fail("expected true or false, got " + JsonTypeName(j));
        out = j.get<bool>();
    }
    static void Remap(bool&, CloneContext&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) { out = static_cast<T>(detail::ReadInt(j, c)); }
    static void Remap(T&, CloneContext&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) { out = static_cast<T>(detail::ReadFloat(j, c)); }
    static void Remap(T&, CloneContext&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        out = static_cast<T>(detail::ReadEnum(j, typeid(T), c));
    }
    static void Remap(T&, CloneContext&) {}
};
template <>
struct FieldTraits<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& c) {
        if (!j.is_string()) c.Fail("expected a string, got " + JsonTypeName(j));
        out = j.get<std::string>();
    }
    static void Remap(std::string&, CloneContext&) {}
};
template <>
struct FieldTraits<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& v, LoadContext& c) { detail::ReadFloats(j, &v.x, 2, c, "[x, y]"); }
    static void Remap(Vector2&, CloneContext&) {}
};
template <>
struct FieldTraits<Vector3> {
    static void Read(const nlohmann::json& j, Vector3& v, LoadContext& c) {
        detail::ReadFloats(j, &v.x, 3, c, "[x, y, z]");
    }
    static void Remap(Vector3&, CloneContext&) {}
};
template <>
struct FieldTraits<Vector4> {
    static void Read(const nlohmann::json& j, Vector4& v, LoadContext& c) {
        detail::ReadFloats(j, &v.x, 4, c, "[x, y, z, w]");
    }
    static void Remap(Vector4&, CloneContext&) {}
};
// Rotations are authored as Euler degrees.
template <>
struct FieldTraits<Quaternion> {
    static void Read(const nlohmann::json& j, Quaternion& q, LoadContext& c) {
        Vector3 e;
        detail::ReadFloats(j, &e.x, 3, c, "Euler angles [x, y, z]");
        q = Quaternion::Euler(e);
    }
    static void Remap(Quaternion&, CloneContext&) {}
};
template <>
struct FieldTraits<Color> {
    static void Read(const nlohmann::json& j, Color& col, LoadContext& c);
    static void Remap(Color&, CloneContext&) {}
};
template <class T>
struct FieldTraits<std::vector<T>> {
    static void Read(const nlohmann::json& j, std::vector<T>& out, LoadContext& c) {
        if (!j.is_array()) c.Fail("expected a list, got " + JsonTypeName(j));
        std::vector<T> values(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            LoadContext::Scope s(c, i);
            FieldTraits<T>::Read(j[i], values[i], c);
        }
        out = std::move(values);
    }
    static void Remap(std::vector<T>& v, CloneContext& c) {
        for (auto& x : v) FieldTraits<T>::Remap(x, c);
    }
};
template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Read(const nlohmann::json& j, std::array<T, N>& out, LoadContext& c) {
        if (!j.is_array() || j.size() != N) c.Fail("expected a list of " + std::to_string(N) + " values");
        for (size_t i = 0; i < N; ++i) {
            LoadContext::Scope s(c, i);
            FieldTraits<T>::Read(j[i], out[i], c);
        }
    }
    static void Remap(std::array<T, N>& v, CloneContext& c) {
        for (auto& x : v) FieldTraits<T>::Remap(x, c);
    }
};
template <class T>
struct FieldTraits<Ref<T>> {
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& c) {
        Object* o = detail::ReadReference(
            j, c,
            [](Object* found) -> Object* {
                if (dynamic_cast<T*>(found)) return found;
                if constexpr (!std::is_same_v<T, SceneObject>) {
                    if (auto* so = dynamic_cast<SceneObject*>(found)) return so->GetComponent<T>();
                    if (auto* comp = dynamic_cast<Component*>(found)) return comp->GameObject().GetComponent<T>();
                } else {
                    if (auto* comp = dynamic_cast<Component*>(found)) return &comp->GameObject();
                }
                return nullptr;
            },
            detail::DemangledName(typeid(T)));
        out = o ? dynamic_cast<T*>(o) : nullptr;
    }
    static void Remap(Ref<T>& r, CloneContext& c) {
        if (T* p = r.Get()) r = dynamic_cast<T*>(c.Remap(p));
    }
};

// [{"target": {"ref": id[, "component": T]}, "operation": name, "argument": value}, ...]; an
// operation of several arguments takes "arguments": [value, ...] instead.
template <>
struct FieldTraits<EventList> {
    static void Read(const nlohmann::json& j, EventList& out, LoadContext& c);
    static void Remap(EventList& e, CloneContext& c) {
        for (auto& call : e.MutableCalls()) {
            if (Object* t = call.target.Get()) call.target = c.Remap(t);
            if (Object* a = call.argument.object.Get()) call.argument.object = c.Remap(a);
            for (auto& arg : call.argument.list)
                if (Object* a = arg.object.Get()) arg.object = c.Remap(a);
        }
    }
};

// {"keys": [{"time", "value", "inTangent", "outTangent"}, ...]} or a list of keys; a key may
// also be [time, value] or [time, value, inTangent, outTangent]; "inf" marks a step tangent.
template <>
struct FieldTraits<AnimationCurve> {
    static void Read(const nlohmann::json& j, AnimationCurve& out, LoadContext& c);
    static void Remap(AnimationCurve&, CloneContext&) {}
};

}  // namespace Engine
