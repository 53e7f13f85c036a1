/*
 * Stores registered types and enums and finds them by data-file name, by C++ type or along a chain
 * of bases. Add takes ownership of a TypeInfo and indexes it; lookups return pointers to that
 * entry, which is never removed. A base is stored as a type index and resolved when first needed,
 * so a type can be registered before its base.
 */
#include "engine/data/Registry.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace Engine {

// Keeps what follows the last "::" and drops spaces: "Engine::Rigidbody" gives "Rigidbody".
std::string ShortTypeName(const std::string& qualified) {
    size_t p = qualified.rfind("::");
    std::string s = p == std::string::npos ? qualified : qualified.substr(p + 2);
    s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
    return s;
}

std::string TypeDisplayName(const std::type_info& type) {
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string s = status == 0 && d ? d : type.name();
    // The demangler allocates its result with malloc, so it is released with free, which also
    // accepts null.
    std::free(d);
    return s;
}

namespace {
// Types registered so far, for the bases looked up before theirs was.
size_t g_registered = 0;
}  // namespace

TypeRegistry& TypeRegistry::Instance() {
    // Never destroyed: the program's last moments need not take apart what it registered.
    static TypeRegistry* const registry = new TypeRegistry;
    return *registry;
}

// Data files name types by their short name, so two types with one short name would silently
// stand for each other.
void TypeRegistry::CheckFree(const std::string& name, const TypeInfo* info) const {
    if (auto it = byName_.find(name); it != byName_.end() && it->second != info)
        throw std::logic_error("type registry: '" + name + "' names both " + it->second->fullName + " and " +
                               info->fullName);
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
    if (byType_.count(info.type))
        throw std::logic_error("type registry: " + info.fullName + " is registered twice");
    // Both names are checked before anything is stored, so a refused type leaves the registry as
    // it was.
    const std::string alias = ShortTypeName(info.fullName);
    CheckFree(info.name, &info);
    CheckFree(alias, &info);
    auto owned = std::make_unique<TypeInfo>(std::move(info));
    TypeInfo* p = owned.get();
    types_.push_back(std::move(owned));
    byName_[p->name] = p;
    byName_[alias] = p;
    byType_[p->type] = p;
    // Tells TypeInfo::Base that a base it missed earlier may be there now.
    ++g_registered;
    return *p;
}

void TypeRegistry::Rename(TypeInfo& info, const std::string& name) {
    CheckFree(name, &info);
    // The old name stops working and becomes free for another type.
    if (auto it = byName_.find(info.name); it != byName_.end() && it->second == &info) byName_.erase(it);
    info.name = name;
    byName_[name] = &info;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

// Looks up the exact dynamic type: an object of an unregistered subclass gives null even when its
// base is registered.
const TypeInfo* TypeRegistry::FindFor(const Object& o) const { return Find(std::type_index(typeid(o))); }

void TypeRegistry::AddEnum(std::type_index type, EnumInfo info) { enums_[type] = std::move(info); }

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
    auto it = enums_.find(type);
    return it == enums_.end() ? nullptr : &it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& t : types_) out.push_back(t.get());
    return out;
}

const TypeInfo* TypeInfo::Base() const {
    // A base missed while 12 types were registered is not looked up again until a 13th arrives.
    if (foundBase || base == std::type_index(typeid(void)) || baseMissingAt == g_registered) return foundBase;
    foundBase = TypeRegistry::Instance().Find(base);
    baseMissingAt = g_registered;
    return foundBase;
}

const FieldInfo* TypeInfo::FindField(const std::string& n) const {
    // Walks from the type itself upwards, so a derived field hides a base field of the same name.
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& f : t->fields)
            if (f.name == n) return &f;
    return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(const std::string& n) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        for (auto& op : t->operations)
            if (op.name == n) return &op;
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const FieldInfo&)>& f) const {
    // The chain can only be followed upwards, so it is collected first and then visited in
    // reverse.
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->Base()) chain.push_back(t);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& field : (*it)->fields) f(field);
}

bool TypeInfo::IsA(std::string_view typeName) const {
    for (const TypeInfo* t = this; t; t = t->Base())
        if (t->name == typeName) return true;
    return false;
}

}  // namespace Engine
