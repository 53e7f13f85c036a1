/*
 * Builds the registry's description of a C++ type from member pointers. A TypeBuilder adds a
 * TypeInfo to the TypeRegistry when it is constructed, and its chained calls append fields and
 * operations to that same entry. Each field gets type-erased functions that read, write, copy and
 * describe it, and each operation gets one that unpacks an Argument and calls a method. The macros
 * at the end define builders as static objects, so types are registered during static
 * initialisation. Range, Min and Unit act on the field declared last, so the order of a chain
 * matters.
 */
#pragma once
#include "engine/data/Fields.h"

namespace Engine {

namespace detail {
template <class A>
constexpr Argument::Kind ArgumentKindOf() {
    using D = std::decay_t<A>;
    // bool is tested first because it also counts as an integral type; in the next branch it would
    // become an Int.
    if constexpr (std::is_same_v<D, bool>)
        return Argument::Kind::Bool;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return Argument::Kind::Int;
    else if constexpr (std::is_floating_point_v<D>)
        return Argument::Kind::Float;
    else if constexpr (std::is_same_v<D, std::string>)
        return Argument::Kind::String;
    else
        return Argument::Kind::Object;
}
template <class A>
std::decay_t<A> ArgumentValue(const Argument& a) {
    using D = std::decay_t<A>;
    // The branches follow ArgumentKindOf one for one, so a value is taken from the member its kind
    // stands for. A change to one function needs the same change in the other.
    if constexpr (std::is_same_v<D, bool>)
        return a.b;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>)
        return static_cast<D>(a.i);
    else if constexpr (std::is_floating_point_v<D>)
        return static_cast<D>(a.f);
    else if constexpr (std::is_same_v<D, std::string>)
        return a.s;
    else {
        static_assert(std::is_pointer_v<D>, "operation arguments are values or object pointers");
        // An object of another type arrives as null here, so methods used as operations must cope
        // with a null pointer.
        return dynamic_cast<D>(a.object.Get());
    }
}
}  // namespace detail

// Field accessors get objects as an Object* passed through void*, records as themselves.
template <class T>
T* SelfOf(void* p) {
    // The void* was made from an Object*, so it must be turned back into an Object* before the
    // cast down. Where T has several bases, its address can differ from that of its Object part,
    // and a direct cast would miss that shift.
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<T*>(static_cast<Object*>(p));
    else
        return static_cast<T*>(p);
}
template <class T>
const T* SelfOf(const void* p) {
    if constexpr (std::is_base_of_v<Object, T>)
        return static_cast<const T*>(static_cast<const Object*>(p));
    else
        return static_cast<const T*>(p);
}

// Declares a type to the registry with its authorable fields and the operations that
// scene-configured call lists may use.
template <class T>
class TypeBuilder {
public:
    // Registers the type at once, so a duplicate type or a taken name throws from here. For a type
    // with no registered base, `base` is typeid(void).
    TypeBuilder(const char* qualifiedName, std::type_index base, TypeKind kind) {
        TypeInfo info;
        info.fullName = qualifiedName;
        info.name = ShortTypeName(qualifiedName);
        info.kind = kind;
        info.type = typeid(T);
        info.base = base;
        if constexpr (std::is_base_of_v<Object, T>) {
            info.isInstance = [](const Object& o) { return dynamic_cast<const T*>(&o) != nullptr; };
            // Abstract types and those without a default constructor stay registered without a
            // factory. Their fields still serve derived types, but the scene loader refuses to
            // make them.
            if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
                info.factory = [] { return std::unique_ptr<Object>(new T()); };
        }
        // The registry keeps entries on the heap, so this pointer stays valid while more types are
        // added.
        info_ = &TypeRegistry::Instance().Add(std::move(info));
    }
    // The name used in data files, when it differs from the class name.
    TypeBuilder& Name(const std::string& name) {
        TypeRegistry::Instance().Rename(*info_, name);
        return *this;
    }
    template <class C, class F>
    TypeBuilder& Field(const char* name, F C::*member) {
        // The member may be declared in a base class C; the functions below still reach it through
        // T.
        static_assert(std::is_base_of_v<C, T>);
        FieldInfo f;
        f.name = name;
        f.type = detail::TypeNameOf<F>();
        f.refersTo = detail::RefTarget<F>();
        // The shared pointer to the limits is captured, not their values. Range or Min run after
        // this line, and the reader still sees what they set.
        f.read = [member, limits = f.limits](void* self, const nlohmann::json& j, LoadContext& c) {
            F& v = SelfOf<T>(self)->*member;
            FieldTraits<F>::Read(j, v, c);
            detail::CheckValue(v, *limits, c);
        };
        f.schema = [member](const void* defaults, nlohmann::json& out) {
            detail::WriteSchema<F>(defaults ? &(SelfOf<T>(defaults)->*member) : nullptr, out);
        };
        f.write = [member](const void* self, const WriteContext& w, nlohmann::json& out) {
            detail::ToJson(SelfOf<T>(self)->*member, w, out);
        };
        // When dst and src are one object the assignment is skipped and only the references are
        // remapped in place.
        f.copy = [member](void* dst, const void* src, CloneContext& c) {
            F& d = SelfOf<T>(dst)->*member;
            if (dst != src) d = SelfOf<T>(src)->*member;
            FieldTraits<F>::Remap(d, c);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }
    // A field reached through a setter, for values that must be applied through code.
    template <class V>
    TypeBuilder& Property(const char* name, std::function<void(T&, const V&)> set,
                          std::function<V(const T&)> get) {
        FieldInfo f;
        f.name = name;
        f.type = detail::TypeNameOf<V>();
        f.refersTo = detail::RefTarget<V>();
        // The value is read and checked in a local first, so one that fails the check does not
        // reach the setter.
        f.read = [set, limits = f.limits](void* self, const nlohmann::json& j, LoadContext& c) {
            V v{};
            FieldTraits<V>::Read(j, v, c);
            detail::CheckValue(v, *limits, c);
            set(*SelfOf<T>(self), v);
        };
        // No default: a getter may need its object to be part of a scene.
        f.schema = [](const void*, nlohmann::json& out) { detail::WriteSchema<V>(nullptr, out); };
        f.write = [get](const void* self, const WriteContext& w, nlohmann::json& out) {
            detail::ToJson(get(*SelfOf<T>(self)), w, out);
        };
        // Goes through the getter and setter since there is no member to assign. Unlike Field's
        // copy, it calls the setter even when dst and src are the same object.
        f.copy = [set, get](void* dst, const void* src, CloneContext& c) {
            V v = get(*SelfOf<T>(src));
            FieldTraits<V>::Remap(v, c);
            set(*SelfOf<T>(dst), v);
        };
        info_->fields.push_back(std::move(f));
        return *this;
    }
    // The same through a getter and a setter: Property("size", &T::Size, &T::SetSize). A getter
    // that returns a pointer makes a reference field (data names the object or asset).
    template <class G, class C1, class R, class C2, class A>
    TypeBuilder& Property(const char* name, G (C1::*get)() const, R (C2::*set)(A)) {
        static_assert(std::is_base_of_v<C1, T> && std::is_base_of_v<C2, T>);
        // A pointer is carried as a Ref, so a getter returning `const Foo*` gives a field of type
        // Ref<Foo>, and the setter receives the raw pointer from Get().
        if constexpr (std::is_pointer_v<G>) {
            using V = Ref<std::remove_const_t<std::remove_pointer_t<G>>>;
            return Property<V>(
                name, std::function<void(T&, const V&)>([set](T& t, const V& v) { (t.*set)(v.Get()); }),
                std::function<V(const T&)>([get](const T& t) -> V { return V((t.*get)()); }));
        } else {
            using V = std::decay_t<G>;
            // The getter's type is decayed: one that returns `const Vector3&` yields a Vector3
            // held by value.
            return Property<V>(name,
                               std::function<void(T&, const V&)>([set](T& t, const V& v) { (t.*set)(v); }),
                               std::function<V(const T&)>([get](const T& t) -> V { return (t.*get)(); }));
        }
    }
    // Limits and unit of the field declared last; values outside are load errors.
    TypeBuilder& Range(double min, double max) {
        // Needs a field declared before it in the chain, since back() on an empty list is
        // undefined.
        FieldLimits& l = *info_->fields.back().limits;
        l.min = min;
        l.max = max;
        return *this;
    }
    TypeBuilder& Min(double min) {
        info_->fields.back().limits->min = min;
        return *this;
    }
    TypeBuilder& Unit(const char* unit) {
        info_->fields.back().limits->unit = unit;
        return *this;
    }

    template <class R, class C>
    TypeBuilder& Operation(const char* name, R (C::*method)()) {
        // The method's result is dropped. A target that is not a T makes the dynamic_cast to a
        // reference throw std::bad_cast.
        return AddOperation(name, Argument::Kind::None,
                            [method](Object& o, const Argument&) { (dynamic_cast<T&>(o).*method)(); });
    }
    template <class R, class C, class A>
    TypeBuilder& Operation(const char* name, R (C::*method)(A)) {
        return AddOperation(name, detail::ArgumentKindOf<A>(), [method](Object& o, const Argument& a) {
            (dynamic_cast<T&>(o).*method)(detail::ArgumentValue<A>(a));
        });
    }
    template <class R, class C, class A1, class A2>
    TypeBuilder& Operation(const char* name, R (C::*method)(A1, A2)) {
        // at() throws std::out_of_range when the list holds fewer than two arguments.
        AddOperation(name, Argument::Kind::List, [method](Object& o, const Argument& a) {
            (dynamic_cast<T&>(o).*method)(detail::ArgumentValue<A1>(a.list.at(0)),
                                          detail::ArgumentValue<A2>(a.list.at(1)));
        });
        // AddOperation leaves the argument kinds empty, so they are filled in on the entry it has
        // just appended.
        info_->operations.back().arguments = {detail::ArgumentKindOf<A1>(), detail::ArgumentKindOf<A2>()};
        return *this;
    }
    TypeBuilder& Operation(const char* name, Argument::Kind kind,
                           std::function<void(T&, const Argument&)> call) {
        return AddOperation(name, kind,
                            [call](Object& o, const Argument& a) { call(dynamic_cast<T&>(o), a); });
    }

private:
    TypeBuilder& AddOperation(const char* name, Argument::Kind kind,
                              std::function<void(Object&, const Argument&)> f) {
        info_->operations.push_back({name, kind, std::move(f), {}});
        return *this;
    }
    // Not owned. Copying a builder copies just this pointer, so the static object a macro defines
    // and the temporary it is copied from describe one registry entry.
    TypeInfo* info_;
};

// Enumerations authored by name (or by number).
template <class E>
struct EnumRegistration {
    // Keeps the values in the order given and stores them as int, whatever the enum's underlying
    // type.
    EnumRegistration(const char* name, std::initializer_list<std::pair<const char*, E>> values) {
        EnumInfo info;
        info.name = ShortTypeName(name);
        for (auto& [n, v] : values) info.values.emplace_back(n, static_cast<int>(v));
        TypeRegistry::Instance().AddEnum(typeid(E), std::move(info));
    }
};

}  // namespace Engine

#define ENGINE_CONCAT_INNER(a, b) a##b
// The extra step lets __COUNTER__ expand before ## joins the parts, giving a name such as
// engine_type_7; joined directly, the word __COUNTER__ itself would be pasted.
#define ENGINE_CONCAT(a, b) ENGINE_CONCAT_INNER(a, b)
#define ENGINE_UNIQUE(prefix) ENGINE_CONCAT(prefix, __COUNTER__)

// Ends without a semicolon so that .Field(...) and other calls can follow; the variable is
// initialised from the result of the whole chain. #T takes the type as spelled at the use, so
// namespaces written there end up in fullName.
#define ENGINE_REGISTER_COMPONENT(T, Base)                                         \
    [[maybe_unused]] static ::Engine::TypeBuilder<T> ENGINE_UNIQUE(engine_type_) = \
        ::Engine::TypeBuilder<T>(#T, typeid(Base), ::Engine::TypeKind::Component)
#define ENGINE_REGISTER_ASSET(T, Base)                                             \
    [[maybe_unused]] static ::Engine::TypeBuilder<T> ENGINE_UNIQUE(engine_type_) = \
        ::Engine::TypeBuilder<T>(#T, typeid(Base), ::Engine::TypeKind::Asset)
#define ENGINE_REGISTER_RECORD(T)                                                  \
    [[maybe_unused]] static ::Engine::TypeBuilder<T> ENGINE_UNIQUE(engine_type_) = \
        ::Engine::TypeBuilder<T>(#T, typeid(void), ::Engine::TypeKind::Record)
#define ENGINE_REGISTER_TYPE(T, Base)                                              \
    [[maybe_unused]] static ::Engine::TypeBuilder<T> ENGINE_UNIQUE(engine_type_) = \
        ::Engine::TypeBuilder<T>(#T, typeid(Base), ::Engine::TypeKind::Object)
// Takes a variable argument list because the commas inside {"A", E::A} pairs would otherwise split
// into too many macro arguments.
#define ENGINE_REGISTER_ENUM(E, ...) \
    [[maybe_unused]] static ::Engine::EnumRegistration<E> ENGINE_UNIQUE(engine_enum_)(#E, {__VA_ARGS__})
