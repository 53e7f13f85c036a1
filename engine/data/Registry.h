#pragma once
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class AssetDatabase;
struct LoadContext;
struct CloneContext;

// A message cut to a few hundred characters (defined with the JSON reader).
std::string ElideMessage(const std::string& message);

// A failed load of a scene, template or asset: names the file and the JSON path. Kept short
// whatever the file holds.
class LoadError : public std::runtime_error {
public:
    explicit LoadError(const std::string& what) : std::runtime_error(ElideMessage(what)) {}
};

// A constant argument of a scene-configured call.
struct Argument {
    // List: the arguments of an operation that takes several, one entry each.
    enum class Kind { None, Bool, Int, Float, String, Object, List };
    Kind kind = Kind::None;
    bool b = false;
    int i = 0;
    float f = 0;
    std::string s;
    Ref<Object> object;
    std::vector<Argument> list;

    static Argument Bool(bool v) {
        Argument a;
        a.kind = Kind::Bool;
        a.b = v;
        return a;
    }
    static Argument Int(int v) {
        Argument a;
        a.kind = Kind::Int;
        a.i = v;
        return a;
    }
    static Argument Float(float v) {
        Argument a;
        a.kind = Kind::Float;
        a.f = v;
        return a;
    }
    static Argument String(std::string v) {
        Argument a;
        a.kind = Kind::String;
        a.s = std::move(v);
        return a;
    }
    static Argument ObjectRef(Engine::Object* o) {
        Argument a;
        a.kind = Kind::Object;
        a.object = o;
        return a;
    }
    static Argument List(std::vector<Argument> v) {
        Argument a;
        a.kind = Kind::List;
        a.list = std::move(v);
        return a;
    }
};

// What a number field accepts beyond its C++ type's own range, and what it measures.
struct FieldLimits {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    std::string unit;
};

// How values are written back as data: references to scene objects are named by the caller (an
// id of a file, a path in a scene); without a namer they are written as null.
struct WriteContext {
    std::function<nlohmann::json(const Object&)> objectRef;
};

struct FieldInfo {
    std::string name;
    // How the value is written in data files ("int", "float", "Vector3", "PhysicMaterialCombine",
    // "list of float", "reference to Rigidbody", ...), for tools and messages.
    std::string type;
    std::shared_ptr<FieldLimits> limits = std::make_shared<FieldLimits>();
    // What a reference field (or a list of them) points at; void for other fields.
    std::type_index refersTo = typeid(void);
    std::function<void(void* self, const nlohmann::json&, LoadContext&)> read;
    std::function<void(void* dst, const void* src, CloneContext&)> copy;
    // The current value as data files write it.
    std::function<void(const void* self, const WriteContext&, nlohmann::json& out)> write;
    // The JSON Schema of the accepted values, with the default when one is known.
    std::function<void(const void* defaults, nlohmann::json& out)> schema;
};

struct OperationInfo {
    std::string name;
    Argument::Kind argument = Argument::Kind::None;
    std::function<void(Object& target, const Argument&)> call;
    // For Kind::List: the kind of each argument, in order.
    std::vector<Argument::Kind> arguments;
};

enum class TypeKind { Object, Component, Asset, Record };

struct TypeInfo {
    std::string name;      // short name used in data files
    std::string fullName;  // with namespaces, as written in code
    TypeKind kind = TypeKind::Object;
    std::type_index type = typeid(void);
    std::type_index base = typeid(void);
    std::function<std::unique_ptr<Object>()> factory;  // objects, components and assets
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;
    std::function<bool(const Object&)> isInstance;

    const TypeInfo* Base() const;
    // Own fields after the base's, so derived values may refine base ones.
    const FieldInfo* FindField(const std::string& name) const;
    const OperationInfo* FindOperation(const std::string& name) const;
    void ForEachField(const std::function<void(const FieldInfo&)>& f) const;
    bool IsA(std::string_view typeName) const;

    // Loaders walk the base chain for every field they read. Registered types are never removed,
    // so a base once found stays; one not registered is looked for again only once more types are.
    mutable const TypeInfo* foundBase = nullptr;
    mutable size_t baseMissingAt = 0;
};

struct EnumInfo {
    std::string name;
    std::vector<std::pair<std::string, int>> values;
};

class TypeRegistry {
public:
    static TypeRegistry& Instance();
    // Refuses (std::logic_error) a type registered twice and a short name already taken.
    TypeInfo& Add(TypeInfo info);
    void Rename(TypeInfo& info, const std::string& name);
    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    // The most derived registered type of a live object.
    const TypeInfo* FindFor(const Object& o) const;
    void AddEnum(std::type_index type, EnumInfo info);
    const EnumInfo* FindEnum(std::type_index type) const;
    std::vector<const TypeInfo*> All() const;

private:
    void CheckFree(const std::string& name, const TypeInfo* info) const;
    std::vector<std::unique_ptr<TypeInfo>> types_;
    std::unordered_map<std::string, TypeInfo*> byName_;
    std::unordered_map<std::type_index, TypeInfo*> byType_;
    std::unordered_map<std::type_index, EnumInfo> enums_;
};

std::string ShortTypeName(const std::string& qualified);
// The type's name as written in code, with its namespaces ("Zub::UI::DButton").
std::string TypeDisplayName(const std::type_info& type);

}  // namespace Engine
