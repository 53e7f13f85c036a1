/*
 * Chooses at compile time how a field of a given C++ type is read from JSON, remapped after
 * cloning, described as JSON Schema and written back. FieldTraits covers reading and remapping
 * through specialisations, while WriteSchema, TypeNameOf and ToJson pick a branch by type; types
 * that match nothing else are treated as registered records. The templates hand the JSON work to
 * plain functions, so including code needs just the library's forward declarations. LoadContext
 * accompanies every read and carries the path for errors, and CloneContext carries the map from
 * originals to copies. A new field type needs a FieldTraits specialisation and a branch in each of
 * the three templates.
 */
#pragma once
#include <array>
#include <cstdint>
#include <limits>
#include <nlohmann/json_fwd.hpp>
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

// Passed by reference through all nested readers, so the path grows and shrinks in one place and
// any reader can report exactly where it stands.
struct LoadContext {
    std::string file;
    // Null where assets cannot be loaded; LoadAsset then fails with a message instead of using it.
    AssetDatabase* assets = nullptr;
    // Resolves {"ref": id} inside the file being loaded; empty where references are not allowed.
    std::function<Object*(const std::string& id)> resolveObject;
    // One step of the JSON path; keys are usually views of the document's own strings.
    struct PathPart {
        // Does not own its characters: the text it views has to live as long as the step is on the
        // path.
        std::string_view key;
        // Filled for keys passed as temporaries and empty otherwise; when filled, Pointer uses it
        // in place of `key`.
        std::string owned;
        size_t index = 0;
        bool isIndex = false;
    };
    // A stack, innermost step last. Scope objects push and pop it, so they must be destroyed in
    // reverse order of creation, as locals are.
    std::vector<PathPart> path;

    std::string Pointer() const;
    // Never returns, so readers check a condition, call this, and carry on below as if the
    // condition holds.
    [[noreturn]] void Fail(const std::string& what) const;
    Object* LoadAsset(const std::string& assetPath);

    // Adds one step to the path for as long as it lives. The destructor also runs while an
    // exception unwinds; by then Fail has already put the path in its message. An instance must
    // not be copied, because each destructor removes a step.
    struct Scope {
        LoadContext& c;
        Scope(LoadContext& ctx, const char* key) : c(ctx) { c.path.push_back({key, {}, 0, false}); }
        // Stores a view and copies nothing, which suits the keys of a JSON object: the document
        // outlives the loop that walks it.
        Scope(LoadContext& ctx, const std::string& key) : c(ctx) { c.path.push_back({key, {}, 0, false}); }
        // A temporary string would be gone by the time the path is printed, so its text is moved
        // into the step.
        Scope(LoadContext& ctx, std::string&& key) : c(ctx) {
            c.path.push_back({{}, std::move(key), 0, false});
            // The view is set after the push, since it has to refer to the string in its final
            // place in the vector and not to the argument.
            c.path.back().key = c.path.back().owned;
        }
        Scope(LoadContext& ctx, size_t index) : c(ctx) { c.path.push_back({{}, {}, index, true}); }
        ~Scope() { c.path.pop_back(); }
    };
};

// Maps originals to their copies while a hierarchy is duplicated.
struct CloneContext {
    std::unordered_map<const Object*, Object*> map;
    // An object outside the duplicated hierarchy is not in the map and comes back unchanged, so a
    // copy goes on sharing it. For the same reason the map has to be complete before the first
    // call: a reference to an object added later would stay on the original.
    Object* Remap(Object* o) const {
        auto it = map.find(o);
        return it == map.end() ? o : it->second;
    }
};

std::string JsonTypeName(const nlohmann::json& j);

// Reads one field value from data; Remap fixes references after a copy.
namespace detail {
// Declared ahead of FieldTraits because the primary template names these functions by qualified
// name.
void ReadRecord(const nlohmann::json& j, void* self, std::type_index type, LoadContext& c);
void RemapRecord(void* self, std::type_index type, CloneContext& c);
}  // namespace detail

// Reads one field value from data; Remap fixes references after a copy. The primary template
// serves plain data records registered with ENGINE_REGISTER_RECORD.
template <class T, class = void>
struct FieldTraits {
    // The static type is reduced to a type_index for a registry lookup. A field type nobody
    // registered therefore compiles and fails when data for it is read.
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        detail::ReadRecord(j, &out, typeid(T), c);
    }
    // Covers references nested inside records, by visiting the registered fields of the type.
    static void Remap(T& v, CloneContext& c) { detail::RemapRecord(&v, typeid(T), c); }
};

namespace detail {
// Numbers outside what the field can hold are load errors ("2147483648 is out of range"), never
// wrapped or turned into infinities.
float ReadFloat(const nlohmann::json& j, LoadContext& c);
double ReadDouble(const nlohmann::json& j, LoadContext& c);
int ReadInt(const nlohmann::json& j, LoadContext& c);
// Bounds are inclusive, and callers pass lo <= 0 <= hi.
int64_t ReadInteger(const nlohmann::json& j, LoadContext& c, int64_t lo, int64_t hi);
[[noreturn]] void OutOfRange(double value, LoadContext& c);
std::string NumberText(double value);
void ReadFloats(const nlohmann::json& j, float* out, int n, LoadContext& c, const char* what);
// `pick` receives the object found and returns the one to store, or null if it does not suit;
// `wanted` is used just to name the expected type in that message.
Object* ReadReference(const nlohmann::json& j, LoadContext& c, const std::function<Object*(Object*)>& pick,
                      const std::type_info& wanted);
int ReadEnum(const nlohmann::json& j, std::type_index type, LoadContext& c);
// Lists: the size of a list (a load error for anything else), one of its items, and a list that
// must hold exactly n items.
size_t ListSize(const nlohmann::json& j, LoadContext& c);
const nlohmann::json& ListItem(const nlohmann::json& j, size_t i);
void CheckListSize(const nlohmann::json& j, size_t n, LoadContext& c);
std::string DemangledName(const std::type_info& t);
}  // namespace detail

template <>
struct FieldTraits<bool> {
    static void Read(const nlohmann::json& j, bool& out, LoadContext& c);
    static void Remap(bool&, CloneContext&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        using L = std::numeric_limits<T>;
        // The reader works in int64_t, so the upper bound is capped there: a uint64_t field
        // accepts up to 9223372036854775807. Narrower types keep their own range, so a uint8_t
        // refuses 256 and -1 with "out of range".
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
            // No float range check applies here, so a double field takes 1e39, which a float field
            // refuses.
            out = static_cast<T>(detail::ReadDouble(j, c));
        }
    }
    static void Remap(T&, CloneContext&) {}
};
template <class T>
struct FieldTraits<T, std::enable_if_t<std::is_enum_v<T>>> {
    static void Read(const nlohmann::json& j, T& out, LoadContext& c) {
        // Values pass through int, so the enumerators have to fit in one.
        out = static_cast<T>(detail::ReadEnum(j, typeid(T), c));
    }
    static void Remap(T&, CloneContext&) {}
};
template <>
struct FieldTraits<std::string> {
    static void Read(const nlohmann::json& j, std::string& out, LoadContext& c);
    static void Remap(std::string&, CloneContext&) {}
};
template <>
struct FieldTraits<Vector2> {
    static void Read(const nlohmann::json& j, Vector2& v, LoadContext& c) {
        // Passes the address of the first component, which makes the layout part of the contract:
        // the components must be adjacent floats in the order of the list. The other vector types
        // and Color depend on the same thing.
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
        // The data holds three angles, not the four components. ToJson converts back with
        // EulerAngles, so both directions use the same form.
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
        // Reads into fresh elements and replaces the old list at the end. Nothing merges with
        // earlier contents, and a failing item leaves the field as it was.
        std::vector<T> values(detail::ListSize(j, c));
        for (size_t i = 0; i < values.size(); ++i) {
            LoadContext::Scope s(c, i);
            FieldTraits<T>::Read(detail::ListItem(j, i), values[i], c);
        }
        out = std::move(values);
    }
    static void Remap(std::vector<T>& v, CloneContext& c) {
        // Recursion through the element's traits reaches references at any depth, such as lists of
        // records that hold them.
        for (auto& x : v) FieldTraits<T>::Remap(x, c);
    }
};
template <class T, size_t N>
struct FieldTraits<std::array<T, N>> {
    static void Read(const nlohmann::json& j, std::array<T, N>& out, LoadContext& c) {
        // The length is part of the type, so a shorter list is an error and does not leave the
        // remaining items at their defaults.
        detail::CheckListSize(j, N, c);
        for (size_t i = 0; i < N; ++i) {
            LoadContext::Scope s(c, i);
            // Items are read in place, so fields missing from a record item keep the values this
            // array already holds.
            FieldTraits<T>::Read(detail::ListItem(j, i), out[i], c);
        }
    }
    static void Remap(std::array<T, N>& v, CloneContext& c) {
        for (auto& x : v) FieldTraits<T>::Remap(x, c);
    }
};
template <class T>
struct FieldTraits<Ref<T>> {
    // Lets data name an object where the field wants one of its components, or the reverse, so
    // authors need not spell out the exact one.
    static void Read(const nlohmann::json& j, Ref<T>& out, LoadContext& c) {
        Object* o = detail::ReadReference(
            j, c,
            [](Object* found) -> Object* {
                // An exact fit comes first. For Ref<Object> it always succeeds, so such a field
                // stores what the id names; that is why event targets need "component" to reach an
                // operation of a component.
                if (dynamic_cast<T*>(found)) return found;
                // Compile-time branches, so GetComponent is never instantiated with SceneObject,
                // for which the owner of a component is the answer instead.
                if constexpr (!std::is_same_v<T, SceneObject>) {
                    // Given a scene object, its component of type T is used; given some other
                    // component, the one of type T beside it on the same object. Null from either
                    // becomes the "is not a" error in ReadReference.
                    if (auto* so = dynamic_cast<SceneObject*>(found)) return so->GetComponent<T>();
                    if (auto* comp = dynamic_cast<Component*>(found))
                        return comp->GameObject().GetComponent<T>();
                } else {
                    if (auto* comp = dynamic_cast<Component*>(found)) return &comp->GameObject();
                }
                return nullptr;
            },
            typeid(T));
        // The picking function works in terms of Object*, so the pointer is cast once more to the
        // type the field holds.
        out = o ? dynamic_cast<T*>(o) : nullptr;
    }
    static void Remap(Ref<T>& r, CloneContext& c) {
        // An empty reference is left alone, and one to an object that was not cloned is assigned
        // back unchanged.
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
            // Objects can sit in three places of a call: the target, the single argument and the
            // items of an argument list. All three must be remapped, or the clone's events would
            // act on the original.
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
std::string EnumOrRecordName(const std::type_info& t);

// Writers of a field type's JSON Schema (with the default when given) into `out`, kept beside the
// reader so that registrations never parse the JSON library.
void EnumSchema(std::type_index type, const int* value, nlohmann::json& out);
void RecordSchema(std::type_index type, nlohmann::json& out);
void BoolSchema(const bool* value, nlohmann::json& out);
void IntegerSchema(int64_t min, double max, const int64_t* value, nlohmann::json& out);
void UnsignedSchema(double max, const uint64_t* value, nlohmann::json& out);
void NumberSchema(const double* value, nlohmann::json& out);
void StringSchema(const std::string* value, nlohmann::json& out);
void NumberListSchema(size_t n, const float* values, nlohmann::json& out);
void RotationSchema(nlohmann::json& out);
void ColorSchema(const Color* value, nlohmann::json& out);
// For types described once and shared. The definition path must exist in the finished schema
// document, which is put together elsewhere.
void DefinitionSchema(const char* definition, nlohmann::json& out);
// Makes `out` a list (of exactly n items when n > 0) and returns the schema of its items.
nlohmann::json& ListSchema(size_t n, nlohmann::json& out);

// These traits recognise the container and reference templates, so that the if constexpr chains
// below can test for them. The general case is false, and a partial specialisation matches the one
// template.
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

template <class F>
void WriteSchema(const F* value, nlohmann::json& out) {
    // bool has to be tested before the integer branches, because std::is_integral is true for it
    // as well.
    if constexpr (std::is_same_v<F, bool>) {
        BoolSchema(value, out);
    } else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) {
        // The value is widened into a local so that one non-template function serves all widths.
        // The 0 is a filler that is not passed on: without a value the pointer is null and no
        // default is written.
        const int64_t v = value ? static_cast<int64_t>(*value) : 0;
        IntegerSchema(std::numeric_limits<F>::min(), static_cast<double>(std::numeric_limits<F>::max()),
                      value ? &v : nullptr, out);
    } else if constexpr (std::is_integral_v<F>) {
        const uint64_t v = value ? static_cast<uint64_t>(*value) : 0;
        UnsignedSchema(static_cast<double>(std::numeric_limits<F>::max()), value ? &v : nullptr, out);
    } else if constexpr (std::is_floating_point_v<F>) {
        const double v = value ? static_cast<double>(*value) : 0.0;
        NumberSchema(value ? &v : nullptr, out);
    } else if constexpr (std::is_enum_v<F>) {
        const int v = value ? static_cast<int>(*value) : 0;
        EnumSchema(typeid(F), value ? &v : nullptr, out);
    } else if constexpr (std::is_same_v<F, std::string>) {
        StringSchema(value, out);
    } else if constexpr (std::is_same_v<F, Vector2>) {
        NumberListSchema(2, value ? &value->x : nullptr, out);
    } else if constexpr (std::is_same_v<F, Vector3>) {
        NumberListSchema(3, value ? &value->x : nullptr, out);
    } else if constexpr (std::is_same_v<F, Vector4>) {
        NumberListSchema(4, value ? &value->x : nullptr, out);
    } else if constexpr (std::is_same_v<F, Quaternion>) {
        // The value is dropped here, so a rotation's schema states no default.
        RotationSchema(out);
    } else if constexpr (std::is_same_v<F, Color>) {
        ColorSchema(value, out);
    } else if constexpr (IsVector<F>::value) {
        // ListSchema returns the empty "items" slot and the recursive call fills it. A size of 0
        // means any length. The null value means that neither the list nor its items state a
        // default.
        WriteSchema<typename F::value_type>(nullptr, ListSchema(0, out));
    } else if constexpr (IsArray<F>::value) {
        WriteSchema<typename F::value_type>(nullptr, ListSchema(std::tuple_size_v<F>, out));
    } else if constexpr (IsRef<F>::value) {
        DefinitionSchema("#/$defs/reference", out);
    } else if constexpr (std::is_same_v<F, EventList>) {
        DefinitionSchema("#/$defs/eventList", out);
    } else if constexpr (std::is_same_v<F, AnimationCurve>) {
        DefinitionSchema("#/$defs/curve", out);
    } else {
        RecordSchema(typeid(F), out);
    }
}

// The type as data files write it, for tools and messages.
template <class F>
std::string TypeNameOf() {
    // Widths are not told apart: all integers are "int", and double is "float" like float. Lists
    // nest by recursion, so a vector of arrays of float reads "list of list of float".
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

// Has no Type in the general case, so using it for anything but a Ref fails to compile; RefTarget
// checks IsRef first.
template <class T>
struct RefTargetOf {};
template <class T>
struct RefTargetOf<Ref<T>> {
    using Type = T;
};
template <class F>
std::type_index RefTarget() {
    // Peels lists until it meets a Ref, so both Ref<T> and std::vector<Ref<T>> give typeid(T).
    // typeid(void) says that the field holds no reference of its own.
    if constexpr (IsRef<F>::value)
        return typeid(typename RefTargetOf<F>::Type);
    else if constexpr (IsVector<F>::value || IsArray<F>::value)
        return RefTarget<typename F::value_type>();
    else
        return typeid(void);
}

// Writers: the inverse of the readers, for tools that show values and save them back. Each fills
// `out`, so that registrations need no more of the JSON library than its declaration.
void BoolJson(bool value, nlohmann::json& out);
void IntegerJson(int64_t value, nlohmann::json& out);
void UnsignedJson(uint64_t value, nlohmann::json& out);
void StringJson(const std::string& value, nlohmann::json& out);
// The shortest text that reads back as the same float (0.3, not its double).
void FloatJson(double value, nlohmann::json& out);
// `values` points at n adjacent floats, the counterpart of ReadFloats.
void FloatsJson(const float* values, size_t n, nlohmann::json& out);
void EnumJson(std::type_index type, int value, nlohmann::json& out);
void ColorJson(const Color& c, nlohmann::json& out);
void ReferenceJson(const Object* target, const WriteContext& w, nlohmann::json& out);
// `self` must really be an object of `type`, because the field writers receive it as an untyped
// pointer.
void RecordJson(const void* self, std::type_index type, const WriteContext& w, nlohmann::json& out);
void EventListJson(const EventList& e, const WriteContext& w, nlohmann::json& out);
void CurveJson(const AnimationCurve& curve, nlohmann::json& out);
// Makes `out` an empty list; Append adds an item and returns it to be filled.
void EmptyListJson(nlohmann::json& out);
nlohmann::json& AppendJson(nlohmann::json& list);

template <class F>
void ToJson(const F& v, const WriteContext& w, nlohmann::json& out) {
    // Follows the same order of tests as WriteSchema. Keep the two in step, so that a value is
    // written in the form its schema describes.
    if constexpr (std::is_same_v<F, bool>) {
        BoolJson(v, out);
    } else if constexpr (std::is_integral_v<F> && std::is_signed_v<F>) {
        IntegerJson(v, out);
    } else if constexpr (std::is_integral_v<F>) {
        UnsignedJson(v, out);
    } else if constexpr (std::is_floating_point_v<F>) {
        FloatJson(v, out);
    } else if constexpr (std::is_enum_v<F>) {
        EnumJson(typeid(F), static_cast<int>(v), out);
    } else if constexpr (std::is_same_v<F, std::string>) {
        StringJson(v, out);
    } else if constexpr (std::is_same_v<F, Vector2>) {
        FloatsJson(&v.x, 2, out);
    } else if constexpr (std::is_same_v<F, Vector3>) {
        FloatsJson(&v.x, 3, out);
    } else if constexpr (std::is_same_v<F, Vector4>) {
        FloatsJson(&v.x, 4, out);
    } else if constexpr (std::is_same_v<F, Quaternion>) {
        // Kept in a named local, since the call below takes the address of its first component.
        const Vector3 e = v.EulerAngles();
        FloatsJson(&e.x, 3, out);
    } else if constexpr (std::is_same_v<F, Color>) {
        ColorJson(v, out);
    } else if constexpr (IsVector<F>::value || IsArray<F>::value) {
        EmptyListJson(out);
        // The new item is filled before the next one is appended, which is as long as the
        // reference from AppendJson may be used.
        for (const auto& x : v) ToJson<typename F::value_type>(x, w, AppendJson(out));
    } else if constexpr (IsRef<F>::value) {
        ReferenceJson(v.Get(), w, out);
    } else if constexpr (std::is_same_v<F, EventList>) {
        EventListJson(v, w, out);
    } else if constexpr (std::is_same_v<F, AnimationCurve>) {
        CurveJson(v, out);
    } else {
        RecordJson(&v, typeid(F), w, out);
    }
}

template <class F>
void CheckValue(const F& v, const FieldLimits& limits, LoadContext& c) {
    // Limits apply to plain numbers. For bool, enumerations, vectors and lists this compiles to
    // nothing, so limits set on such a field have no effect here.
    if constexpr (std::is_arithmetic_v<F> && !std::is_same_v<F, bool>)
        CheckLimits(static_cast<double>(v), limits, c);
}
}  // namespace detail

}  // namespace Engine
