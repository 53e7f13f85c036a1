#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/data/EventList.h"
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
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        detail::ReadRecord(j, &out, typeid(T), c);
    }
    static void Remap(T& v, CloneContext& c) { detail::RemapRecord(&v, typeid(T), c); }
};

namespace detail {
// Numbers outside what the field can hold are load errors ("2147483648 is out of range"), never
// wrapped or turned into infinities.
float ReadFloat(const nlohmann::json& j, LoadContext& c);
double ReadDouble(const nlohmann::json& j, LoadContext& c);
int ReadInt(const nlohmann::json& j, LoadContext& c);
int64_t ReadInteger(const nlohmann::json& j, LoadContext& c, int64_t lo, int64_t hi);
[[noreturn]] void OutOfRange(double value, LoadContext& c);
std::string NumberText(double value);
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
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        using L = std::numeric_limits<T>;
        constexpr int64_t hi = L::max() > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())
                                   ? std::numeric_limits<int64_t>::max()
                                   : static_cast<int64_t>(L::max());
        out = static_cast<T>(detail::ReadInteger(j, c, static_cast<int64_t>(L::min()), hi));
    }
    static void Remap(T&, CloneContext&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        if constexpr (std::is_same_v<T, float>) {
            out = detail::ReadFloat(j, c);
        } else {
            out = static_cast<T>(detail::ReadDouble(j, c));
        }
    }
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
    static void Read(const nlohmann::json& j, Vector2& v, LoadContext& c) {
        detail::ReadFloats(j, &v.x, 2, c, "[x, y]");
    }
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
                    if (auto* comp = dynamic_cast<Component*>(found))
                        return comp->GameObject().GetComponent<T>();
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

namespace Engine {

namespace detail {
void CheckLimits(double value, const FieldLimits& limits, LoadContext& c);
nlohmann::json EnumSchema(std::type_index type, const int* value);
nlohmann::json RecordSchema(std::type_index type);
std::string EnumOrRecordName(const std::type_info& t);

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};
template <class T>
struct IsArray : std::false_type {};
template <class T, size_t N>
struct IsArray<std::array<T, N>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

inline nlohmann::json NumberList(size_t n) {
    return {{"type", "array"}, {"items", {{"type", "number"}}}, {"minItems", n}, {"maxItems", n}};
}

// The JSON Schema of a field type, with `value` (when given) as its default.
template <class F>
nlohmann::json SchemaOf(const F* value = nullptr) {
    nlohmann::json s;
    if constexpr (std::is_same_v<F, bool>) {
        s = {{"type", "boolean"}};
        if (value) s["default"] = *value;
    } else if constexpr (std::is_integral_v<F>) {
        s = {{"type", "integer"},
             {"minimum", static_cast<int64_t>(std::numeric_limits<F>::min())},
             {"maximum", static_cast<double>(std::numeric_limits<F>::max())}};
        if (value) s["default"] = *value;
    } else if constexpr (std::is_floating_point_v<F>) {
        s = {{"type", "number"}};
        if (value) s["default"] = *value;
    } else if constexpr (std::is_enum_v<F>) {
        int v = value ? static_cast<int>(*value) : 0;
        s = EnumSchema(typeid(F), value ? &v : nullptr);
    } else if constexpr (std::is_same_v<F, std::string>) {
        s = {{"type", "string"}};
        if (value) s["default"] = *value;
    } else if constexpr (std::is_same_v<F, Vector2>) {
        s = NumberList(2);
        if (value) s["default"] = {value->x, value->y};
    } else if constexpr (std::is_same_v<F, Vector3>) {
        s = NumberList(3);
        if (value) s["default"] = {value->x, value->y, value->z};
    } else if constexpr (std::is_same_v<F, Vector4>) {
        s = NumberList(4);
        if (value) s["default"] = {value->x, value->y, value->z, value->w};
    } else if constexpr (std::is_same_v<F, Quaternion>) {
        s = NumberList(3);
        s["description"] = "Euler angles in degrees";
    } else if constexpr (std::is_same_v<F, Color>) {
        s = {{"$ref", "#/$defs/color"}};
        if (value) s["default"] = {value->r, value->g, value->b, value->a};
    } else if constexpr (IsVector<F>::value) {
        s = {{"type", "array"}, {"items", SchemaOf<typename F::value_type>()}};
    } else if constexpr (IsArray<F>::value) {
        s = {{"type", "array"},
             {"items", SchemaOf<typename F::value_type>()},
             {"minItems", std::tuple_size_v<F>},
             {"maxItems", std::tuple_size_v<F>}};
    } else if constexpr (IsRef<F>::value) {
        s = {{"$ref", "#/$defs/reference"}};
    } else if constexpr (std::is_same_v<F, EventList>) {
        s = {{"$ref", "#/$defs/eventList"}};
    } else if constexpr (std::is_same_v<F, AnimationCurve>) {
        s = {{"$ref", "#/$defs/curve"}};
    } else {
        s = RecordSchema(typeid(F));
    }
    return s;
}

// The type as data files write it, for tools and messages.
template <class F>
std::string TypeNameOf() {
    if constexpr (std::is_same_v<F, bool>)
        return "bool";
    else if constexpr (std::is_integral_v<F>)
        return "int";
    else if constexpr (std::is_floating_point_v<F>)
        return "float";
    else if constexpr (std::is_same_v<F, std::string>)
        return "string";
    else if constexpr (std::is_same_v<F, Vector2>)
        return "Vector2";
    else if constexpr (std::is_same_v<F, Vector3>)
        return "Vector3";
    else if constexpr (std::is_same_v<F, Vector4>)
        return "Vector4";
    else if constexpr (std::is_same_v<F, Quaternion>)
        return "rotation";
    else if constexpr (std::is_same_v<F, Color>)
        return "Color";
    else if constexpr (IsVector<F>::value || IsArray<F>::value)
        return "list of " + TypeNameOf<typename F::value_type>();
    else if constexpr (IsRef<F>::value)
        return "reference";
    else if constexpr (std::is_same_v<F, EventList>)
        return "event list";
    else if constexpr (std::is_same_v<F, AnimationCurve>)
        return "curve";
    else
        return EnumOrRecordName(typeid(F));
}

template <class T>
struct RefTargetOf {};
template <class T>
struct RefTargetOf<Ref<T>> {
    using Type = T;
};
template <class F>
std::type_index RefTarget() {
    if constexpr (IsRef<F>::value)
        return typeid(typename RefTargetOf<F>::Type);
    else if constexpr (IsVector<F>::value || IsArray<F>::value)
        return RefTarget<typename F::value_type>();
    else
        return typeid(void);
}

// Writers: the inverse of the readers, for tools that show values and save them back.
nlohmann::json FloatJson(double value);
nlohmann::json EnumJson(std::type_index type, int value);
nlohmann::json ColorJson(const Color& c);
nlohmann::json ReferenceJson(const Object* target, const WriteContext& w);
nlohmann::json RecordJson(const void* self, std::type_index type, const WriteContext& w);
nlohmann::json EventListJson(const EventList& e, const WriteContext& w);
nlohmann::json CurveJson(const AnimationCurve& curve);

template <class F>
nlohmann::json ToJson(const F& v, const WriteContext& w) {
    if constexpr (std::is_same_v<F, bool> || std::is_same_v<F, std::string>) {
        return v;
    } else if constexpr (std::is_integral_v<F>) {
        return v;
    } else if constexpr (std::is_floating_point_v<F>) {
        return FloatJson(v);
    } else if constexpr (std::is_enum_v<F>) {
        return EnumJson(typeid(F), static_cast<int>(v));
    } else if constexpr (std::is_same_v<F, Vector2>) {
        return {FloatJson(v.x), FloatJson(v.y)};
    } else if constexpr (std::is_same_v<F, Vector3>) {
        return {FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)};
    } else if constexpr (std::is_same_v<F, Vector4>) {
        return {FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)};
    } else if constexpr (std::is_same_v<F, Quaternion>) {
        const Vector3 e = v.EulerAngles();
        return {FloatJson(e.x), FloatJson(e.y), FloatJson(e.z)};
    } else if constexpr (std::is_same_v<F, Color>) {
        return ColorJson(v);
    } else if constexpr (IsVector<F>::value || IsArray<F>::value) {
        nlohmann::json list = nlohmann::json::array();
        for (const auto& x : v) list.push_back(ToJson(x, w));
        return list;
    } else if constexpr (IsRef<F>::value) {
        return ReferenceJson(v.Get(), w);
    } else if constexpr (std::is_same_v<F, EventList>) {
        return EventListJson(v, w);
    } else if constexpr (std::is_same_v<F, AnimationCurve>) {
        return CurveJson(v);
    } else {
        return RecordJson(&v, typeid(F), w);
    }
}

template <class F>
void CheckValue(const F& v, const FieldLimits& limits, LoadContext& c) {
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
        CheckLimits(static_cast<double>(v), limits, c);
}
}  // namespace detail

}  // namespace Engine
