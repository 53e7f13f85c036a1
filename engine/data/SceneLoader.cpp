/*
 * Turns JSON object lists into scene objects and puts copies of templates or live objects into a
 * scene. BuildObjects runs a Builder in passes: it makes the objects, links parents, sets poses,
 * reads component fields and applies template overrides, so an id may be used before the entry
 * that defines it. An entry that places a template calls BuildObjects again, and file-wide stacks
 * catch templates that contain themselves. Instantiate chooses between building a template and
 * copying a live object; both work on detached objects and finish with Scene::Attach. Destroy and
 * DestroyImmediate pass live targets on to a scene.
 */
#include "engine/data/SceneLoader.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <unordered_map>

#include "engine/core/Application.h"
#include "engine/core/StartingComponent.h"
#include "engine/data/Fields.h"
#include "engine/data/Origins.h"
#include "engine/data/Schema.h"

namespace Engine {

namespace {

// The keys of an object entry, in the order the schema lists them.
enum EntryKey {
    kId,
    kName,
    kParent,
    kActive,
    kLayer,
    kTag,
    kPosition,
    kRotation,
    kScale,
    kComponents,
    kPrefab,
    kOverrides,
    kEntryKeys
};
// Indexed by EntryKey, as is Entry::at, so names and enumerators must keep the same order and a
// new key goes into both lists at the same place.
constexpr std::string_view kEntryKeyNames[kEntryKeys] = {"id",    "name",       "parent",   "active",
                                                         "layer", "tag",        "position", "rotation",
                                                         "scale", "components", "prefab",   "overrides"};

int EntryKeyOf(std::string_view k) {
    for (int i = 0; i < kEntryKeys; ++i)
        if (k == kEntryKeyNames[i]) return i;
    return -1;
}

// An object entry's values by key, found in one walk over the entry.
struct Entry {
    // Points into the JSON being loaded, null where the entry lacks the key. The document must
    // therefore outlive the Builder.
    const nlohmann::json* at[kEntryKeys] = {};
};

// Template files being expanded, outermost first, to report cycles.
std::vector<std::string>& TemplateStack() {
    // BuildObjects pushes and pops; Expand searches it before building a nested template.
    static std::vector<std::string> stack;
    return stack;
}

// Templates being instantiated, outermost first, until their objects have woken: a component that
// instantiates a template as it wakes (a skin, a level) must not bring its own template back.
std::vector<std::string>& InstantiatingStack() {
    static std::vector<std::string> stack;
    return stack;
}

// The templates each instantiated copy was made from, outermost first, when its making was set
// off by a component of another copy as it started (a level that dresses the opponent in a skin):
// a chain that comes back to a template would go on for ever, one Start after the other. Kept by
// component, since a Start may destroy the copy it belongs to before it makes the next.
struct Lineage {
    Ref<Component> component;
    // Shared by the components of one copy, so a large copy stores its list of templates once.
    std::shared_ptr<const std::vector<std::string>> templates;
};
std::unordered_map<int, Lineage>& Lineages() {
    static std::unordered_map<int, Lineage> lineages;
    return lineages;
}

std::vector<std::string> LineageOf(int componentId) {
    const auto& lineages = Lineages();
    // Id 0 means no component is starting, which gives an empty lineage just like a component
    // without an entry. The list is returned by value because the guard appends to it.
    const auto it = componentId ? lineages.find(componentId) : lineages.end();
    return it == lineages.end() ? std::vector<std::string>() : *it->second.templates;
}

void RecordLineage(SceneObject& root, std::vector<std::string> templates) {
    auto& lineages = Lineages();
    // Components that are gone leave their entries behind; they are swept as the map doubles.
    static size_t sweepAt = 256;
    // Sweeping at doubled sizes keeps the cost per insertion low. With 300 entries left after a
    // sweep the next comes at 600; with 100 left it comes at 256.
    if (lineages.size() >= sweepAt) {
        std::erase_if(lineages, [](const auto& entry) { return !entry.second.component; });
        sweepAt = std::max<size_t>(256, lineages.size() * 2);
    }
    auto shared = std::make_shared<const std::vector<std::string>>(std::move(templates));
    // Keyed by instance id, the same id by which LineageOf later looks up the component that is
    // starting.
    for (Component* c : root.GetComponentsInChildren<Component>(true))
        lineages[c->InstanceId()] = {Ref<Component>(c), shared};
}

// For the chain a, b and the file a, the message reads "a: template cycle: a -> b -> a (made again
// while it is being made)".
[[noreturn]] void Cycle(const std::string& file, const std::vector<std::string>& chain) {
    std::string text;
    for (const std::string& f : chain) text += f + " -> ";
    throw LoadError(file + ": template cycle: " + text + file + " (made again while it is being made)");
}

struct InstantiatingGuard {
    // Both checks come before the push. A constructor that throws gets no destructor call, so
    // pushing earlier would leave the file on the stack for good.
    explicit InstantiatingGuard(const std::string& file) {
        auto& stack = InstantiatingStack();
        if (std::find(stack.begin(), stack.end(), file) != stack.end()) Cycle(file, stack);
        const int starting = StartingComponentId();
        fromStart = starting != 0;
        // Example: a copy of a, made outside any Start, records nothing. Its Start makes b,
        // recorded as {b}; that copy's Start makes a, recorded as {b, a}; when the Start of this
        // one asks for b again, b is found in the lineage and Cycle throws.
        lineage = LineageOf(starting);
        if (std::find(lineage.begin(), lineage.end(), file) != lineage.end()) Cycle(file, lineage);
        lineage.push_back(file);
        stack.push_back(file);
    }
    std::vector<std::string> lineage;
    bool fromStart = false;
    ~InstantiatingGuard() { InstantiatingStack().pop_back(); }
    // A copied guard would pop the stack a second time and remove an entry belonging to another
    // template.
    InstantiatingGuard(const InstantiatingGuard&) = delete;
    InstantiatingGuard& operator=(const InstantiatingGuard&) = delete;
};

// A component's fields are read once every object of the file exists; its place in the file is
// kept as numbers rather than as a copied path.
struct PendingComponent {
    Component* component;
    // Points into the loaded JSON, like the pointers in Entry; the component itself belongs to its
    // scene object.
    const nlohmann::json* data;
    const TypeInfo* type;
    size_t object;
    size_t index;
};

struct PendingOverride {
    SceneObject* target;
    const nlohmann::json* data;
    // A whole copied path, because the scopes that formed it have ended by the time the override
    // is applied, and errors must still name the right place.
    std::vector<LoadContext::PathPart> path;
};

// Serves a single Build call: the result is moved out at the end and the pending lists are not
// cleared.
class Builder {
public:
    Builder(Scene& scene, const std::string& file, AssetDatabase& assets)
        : scene_(scene), assets_(assets), origins_(OriginLog::Of(scene)) {
        ctx_.file = file;
        ctx_.assets = &assets;
        // Searches the ids at the moment of the call, so it can resolve what has been added by
        // then; that is why fields are read after all objects are made. It captures `this`, so a
        // Builder must stay where it was constructed.
        ctx_.resolveObject = [this](const std::string& id) -> Object* {
            auto it = out_.ids.find(id);
            return it == out_.ids.end() ? nullptr : it->second;
        };
    }

    StagedObjects Build(const nlohmann::json& objects) {
        try {
            if (!objects.is_array()) ctx_.Fail("expected a list of objects");
            LoadContext::Scope s(ctx_, "objects");
            const size_t n = objects.size();
            std::vector<SceneObject*> made(n);
            // Sized before the loop, so the Entry references handed to CreateOne stay valid, and
            // later passes need not search the JSON keys again.
            entries_.resize(n);
            out_.ids.reserve(n);
            components_.reserve(n * 3);
            for (size_t i = 0; i < n; ++i) {
                LoadContext::Scope si(ctx_, i);
                // RecordComponent takes the entry's number from here.
                objectIndex_ = i;
                made[i] = CreateOne(objects[i], entries_[i]);
            }
            // Parents are linked in a pass of their own, so a child may be listed before its
            // parent.
            for (size_t i = 0; i < n; ++i) {
                LoadContext::Scope si(ctx_, i);
                Link(entries_[i], made[i]);
            }
            // Roots can be told apart only once linking is done. The root of a placed template
            // counts as well, unless its entry gave it a parent.
            for (size_t i = 0; i < n; ++i)
                if (!made[i]->GetTransform().Parent()) out_.roots.push_back(made[i]);
            for (size_t i = 0; i < n; ++i) {
                LoadContext::Scope si(ctx_, i);
                ReadPose(entries_[i], *made[i]);
            }
            const size_t depth = ctx_.path.size();
            for (auto& p : components_) {
                // Rebuilds the path from the two stored numbers. For the second component of the
                // fifth object it appends 4, "components" and 1 to "objects"; the resize below
                // removes them again.
                ctx_.path.push_back({{}, {}, p.object, true});
                ctx_.path.push_back({"components", {}, 0, false});
                ctx_.path.push_back({{}, {}, p.index, true});
                ReadFields(*p.component, *p.data, p.type, true);
                ctx_.path.resize(depth);
            }
            // Overrides come last, so they win over the template's values and over the placing
            // entry's own keys. If an entry gives "position" and its overrides also set "position"
            // on the template's root, the override stays.
            for (auto& o : overrides_) {
                auto saved = ctx_.path;
                ctx_.path = o.path;
                ApplyOverride(*o.target, *o.data);
                ctx_.path = saved;
            }
        } catch (...) {
            // Collects what was made before the error. Only objects without a parent are handed
            // over, since the others hang below one of them. Objects that are no longer alive are
            // skipped.
            std::vector<SceneObject*> all;
            for (SceneObject* o : allMade_)
                if (o->IsAlive() && !o->GetTransform().Parent()) all.push_back(o);
            scene_.DiscardDetached(all);
            throw;
        }
        return std::move(out_);
    }

private:
    template <class T>
    T Get(const nlohmann::json& j, const char* key, T def) {
        const auto it = j.find(key);
        return it == j.end() ? def : Get<T>(&*it, key, std::move(def));
    }
    // The value found for `key`, or `def` where the entry has none.
    template <class T>
    T Get(const nlohmann::json* value, const char* key, T def) {
        if (!value) return def;
        LoadContext::Scope s(ctx_, key);
        // The default is what Read starts from, and the scope makes a failure name the key.
        T v = std::move(def);
        FieldTraits<T>::Read(*value, v, ctx_);
        return v;
    }

    void AddId(const std::string& id, Object* o) {
        // Objects, components and the parts of placed templates share one set of ids, so a
        // component may not reuse the id of an object either.
        if (!out_.ids.emplace(id, o).second) ctx_.Fail("duplicate id '" + id + "'");
    }

    SceneObject* CreateOne(const nlohmann::json& e, Entry& entry) {
        if (!e.is_object()) ctx_.Fail("expected an object, got " + JsonTypeName(e));
        for (auto it = e.begin(); it != e.end(); ++it) {
            const int key = EntryKeyOf(it.key());
            if (key < 0) {
                LoadContext::Scope s(ctx_, it.key());
                ctx_.Fail("unknown key '" + it.key() + "' of an object");
            }
            entry.at[key] = &it.value();
        }
        std::string id = Get<std::string>(entry.at[kId], "id", "");
        SceneObject* obj = nullptr;
        // A template entry gets its object from Expand; any other builds one from its list of
        // components.
        if (entry.at[kPrefab]) {
            obj = Expand(e);
            if (!id.empty()) AddId(id, obj);
        } else {
            std::unique_ptr<Transform> transform;
            const nlohmann::json* comps = entry.at[kComponents];
            if (comps && !comps->is_array()) {
                LoadContext::Scope s(ctx_, "components");
                ctx_.Fail("expected a list of components");
            }
            // The list is a member so that its storage is reused from object to object. Nested
            // templates run in their own Builder and do not disturb it.
            types_.clear();
            if (comps) {
                LoadContext::Scope s(ctx_, "components");
                // All component types are checked before the first component is made, so an
                // unknown type is reported while this entry has created nothing.
                for (size_t i = 0; i < comps->size(); ++i) {
                    LoadContext::Scope si(ctx_, i);
                    const TypeInfo* t = ComponentType((*comps)[i]);
                    types_.push_back({t, i, t->IsA("Transform")});
                }
            }
            // The transform is made ahead of the other components because CreateDetached takes it
            // as an argument. Wherever it stands in the list, it is therefore handled first;
            // without one, a null pointer is passed.
            for (const KindAt& k : types_) {
                if (!k.transform) continue;
                if (transform) {
                    LoadContext::Scope sc(ctx_, "components");
                    LoadContext::Scope si(ctx_, k.index);
                    ctx_.Fail("an object has exactly one transform");
                }
                // The factory returns a pointer to Object, so ownership is released and taken up
                // again as a Transform. The cast relies on IsA("Transform") having held above.
                transform.reset(static_cast<Transform*>(k.type->factory().release()));
                RecordComponent(transform.get(), (*comps)[k.index], k.type, k.index);
            }
            // The name falls back to the id and then to "Object": an entry with id "lamp" and no
            // name is called "lamp".
            obj = scene_.CreateDetached(Get<std::string>(entry.at[kName], "name", id.empty() ? "Object" : id),
                                        std::move(transform));
            // Listed at once, so an error in any later step finds the object and discards it.
            allMade_.push_back(obj);
            if (!id.empty()) AddId(id, obj);
            if (origins_) origins_->Record(*obj, {ctx_.file, ctx_.Pointer(), id, {}});
            for (const KindAt& k : types_) {
                if (k.transform) continue;
                std::unique_ptr<Component> comp(static_cast<Component*>(k.type->factory().release()));
                Component* c = obj->AddComponent(std::move(comp));
                const auto& cj = (*comps)[k.index];
                RecordComponent(c, cj, k.type, k.index);
                // Puts the component under its own id, so that a reference can name it directly
                // rather than its object.
                if (const auto cid = cj.find(std::string_view("id")); cid != cj.end()) {
                    LoadContext::Scope sc(ctx_, "components");
                    LoadContext::Scope si(ctx_, k.index);
                    AddId(Get<std::string>(&*cid, "id", ""), c);
                }
            }
        }
        // Applies to plain objects and template roots alike. A key that is absent leaves the value
        // alone, so a template's root keeps what its own file set.
        if (entry.at[kActive]) obj->SetActive(Get<bool>(entry.at[kActive], "active", obj->ActiveSelf()));
        if (entry.at[kLayer]) {
            LoadContext::Scope s(ctx_, "layer");
            obj->SetLayer(ReadLayer(*entry.at[kLayer]));
        }
        if (entry.at[kTag]) obj->SetTag(Get<std::string>(entry.at[kTag], "tag", obj->Tag()));
        return obj;
    }

    const TypeInfo* ComponentType(const nlohmann::json& c) {
        if (!c.is_object()) ctx_.Fail("expected a component object, got " + JsonTypeName(c));
        LoadContext::Scope s(ctx_, "type");
        const auto type = c.find(std::string_view("type"));
        if (type == c.end() || !type->is_string()) ctx_.Fail("a component needs a \"type\" name");
        const std::string& name = type->get_ref<const std::string&>();
        const TypeInfo* t = TypeRegistry::Instance().Find(name);
        if (!t) ctx_.Fail("unknown type '" + name + "'");
        // Being registered is not enough: assets and records are refused, and so is a component
        // type that has no factory, such as an abstract one.
        if (t->kind != TypeKind::Component || !t->factory)
            ctx_.Fail("'" + name + "' is not a component type");
        return t;
    }

    void RecordComponent(Component* comp, const nlohmann::json& data, const TypeInfo* type, size_t index) {
        if (origins_) {
            // Extends a copy of the path, because ctx_ still stands at the object entry. The
            // result is a pointer such as /objects/4/components/1.
            LoadContext where{ctx_.file, nullptr, {}, ctx_.path};
            where.path.push_back({"components", {}, 0, false});
            where.path.push_back({{}, {}, index, true});
            origins_->Record(*comp, {ctx_.file, where.Pointer(), {}, {}});
        }
        components_.push_back({comp, &data, type, objectIndex_, index});
    }

    void Link(const Entry& entry, SceneObject* obj) {
        const nlohmann::json* parentId = entry.at[kParent];
        // An explicit null means the same as no "parent" key.
        if (!parentId || parentId->is_null()) return;
        LoadContext::Scope s(ctx_, "parent");
        if (!parentId->is_string()) ctx_.Fail("expected the id of the parent object");
        const std::string& pid = parentId->get_ref<const std::string&>();
        auto it = out_.ids.find(pid);
        // The id may belong to a component; the cast then gives null, which is reported like an
        // unknown id.
        auto* parent = it == out_.ids.end() ? nullptr : dynamic_cast<SceneObject*>(it->second);
        if (!parent) ctx_.Fail("no object with id '" + pid + "' in this file");
        // Climbs from the new parent to its root; meeting the object itself means the link would
        // close a loop. If a already hangs under b and b now names a, the walk goes a, b and
        // fails. An object naming itself fails at the first step.
        for (Transform* t = &parent->GetTransform(); t; t = t->Parent())
            if (t == &obj->GetTransform()) ctx_.Fail("parent cycle through '" + pid + "'");
        scene_.StageParent(*obj, *parent);
    }

    void ReadPose(const Entry& entry, SceneObject& obj) {
        Transform& t = obj.GetTransform();
        // Keys that are absent change nothing, so a placed template keeps the pose its root got
        // from the template file.
        if (entry.at[kPosition]) t.SetLocalPosition(Get<Vector3>(entry.at[kPosition], "position", {}));
        if (entry.at[kRotation]) t.SetLocalRotation(Get<Quaternion>(entry.at[kRotation], "rotation", {}));
        if (entry.at[kScale]) {
            LoadContext::Scope s(ctx_, "scale");
            t.SetLocalScale(ReadScale(*entry.at[kScale]));
        }
    }

    // One number for all three axes, or [x, y, z].
    Vector3 ReadScale(const nlohmann::json& j) {
        // A scale of 2 becomes (2, 2, 2).
        if (j.is_number()) {
            float f = detail::ReadFloat(j, ctx_);
            return {f, f, f};
        }
        Vector3 v;
        FieldTraits<Vector3>::Read(j, v, ctx_);
        return v;
    }

    // Layers are bits of 32-bit masks.
    int ReadLayer(const nlohmann::json& j) { return static_cast<int>(detail::ReadInteger(j, ctx_, 0, 31)); }

    // `made` is the type the component was made as, when known; a component entry's own keys
    // (type, enabled, id) are not fields.
    void ReadFields(Object& target, const nlohmann::json& data, const TypeInfo* made, bool componentEntry) {
        // The type known from creation saves a lookup, but is used only if it matches the object's
        // exact type. Without a registered type, `info` is null and any key treated as a field is
        // reported as unknown.
        const TypeInfo* info = made && made->type == std::type_index(typeid(target))
                                   ? made
                                   : TypeRegistry::Instance().FindFor(target);
        if (const auto enabled = data.find(std::string_view("enabled")); enabled != data.end()) {
            LoadContext::Scope s(ctx_, "enabled");
            auto* b = dynamic_cast<Behaviour*>(&target);
            if (!b) ctx_.Fail("only behaviours can be enabled or disabled");
            bool en = true;
            FieldTraits<bool>::Read(*enabled, en, ctx_);
            b->SetEnabled(en);
        }
        for (auto it = data.begin(); it != data.end(); ++it) {
            const std::string_view key = it.key();
            if (componentEntry && (key == "type" || key == "enabled" || key == "id")) continue;
            LoadContext::Scope s(ctx_, it.key());
            const FieldInfo* f = info ? info->FindField(it.key()) : nullptr;
            if (!f)
                ctx_.Fail("unknown field '" + it.key() + "' of " +
                          (info ? info->name : std::string("this type")));
            // Field readers turn the void* back into an Object* (see SelfOf), so exactly that
            // pointer type must go in here, not one to a derived class.
            f->read(static_cast<Object*>(&target), it.value(), ctx_);
        }
    }

    SceneObject* Expand(const nlohmann::json& e) {
        LoadContext::Scope s(ctx_, "prefab");
        Ref<Prefab> prefab;
        FieldTraits<Ref<Prefab>>::Read(e["prefab"], prefab, ctx_);
        if (!prefab) ctx_.Fail("a template instance needs {\"asset\": path}");
        auto& stack = TemplateStack();
        // Compares with all the files being expanded, not just the innermost, so a cycle through
        // several templates is found as well.
        for (auto& f : stack)
            if (f == prefab->AssetPath()) {
                std::string chain;
                for (auto& x : stack) chain += x + " -> ";
                ctx_.Fail("template cycle: " + chain + prefab->AssetPath());
            }
        // Runs a separate Builder, so the template's ids stay in `inner` and cannot clash with
        // those of this file.
        StagedObjects inner = BuildObjects(scene_, prefab->Objects(), prefab->AssetPath(), assets_);
        // The entry stands for one object with one parent, hence the single root. The objects are
        // discarded here because they are not yet in allMade_, where Build would find them.
        if (inner.roots.size() != 1) {
            scene_.DiscardDetached(inner.roots);
            ctx_.Fail("template " + prefab->AssetPath() + " must have exactly one root object");
        }
        SceneObject* root = inner.roots[0];
        allMade_.push_back(root);
        std::string id = e.contains("id") && e["id"].is_string() ? e["id"].get<std::string>() : "";
        // The entry's id becomes a prefix: "wheel" in a template placed as "car" is known here as
        // "car/wheel", and one level further out as "garage/car/wheel". Without an id on the
        // entry, the outer file cannot refer to the inner objects.
        if (!id.empty())
            for (auto& [k, v] : inner.ids) AddId(id + "/" + k, v);
        if (origins_) RecordPlacement(inner, id);
        if (e.contains("name")) root->SetName(Get<std::string>(e, "name", root->Name()));
        if (e.contains("overrides")) {
            const auto& ov = e["overrides"];
            auto base = ctx_.path;
            // Swaps the last part of the path, turning objects/2/prefab into objects/2/overrides,
            // so that errors point at the overrides.
            base.pop_back();
            base.push_back({"overrides", {}, 0, false});
            if (!ov.is_object()) ctx_.Fail("\"overrides\" maps object ids of the template to changes");
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                // Keys are ids as the template knows them, without the prefix of this entry. An id
                // that belongs to a component is treated as not found.
                auto found = inner.ids.find(it.key());
                auto* target = found == inner.ids.end() ? nullptr : dynamic_cast<SceneObject*>(found->second);
                auto path = base;
                path.push_back({it.key(), {}, 0, false});
                if (!target) {
                    ctx_.path = path;
                    ctx_.Fail("template " + prefab->AssetPath() + " has no object with id '" + it.key() +
                              "'");
                }
                overrides_.push_back({target, &it.value(), path});
            }
        }
        return root;
    }

    // Objects of a placed template (and their components) learn the entry that placed them.
    void RecordPlacement(const StagedObjects& inner, const std::string& id) {
        LoadContext where{ctx_.file, nullptr, {}, ctx_.path};
        where.path.pop_back();  // "prefab"
        // The ids hold components too; they are skipped because each object passes the placement
        // on to its own components.
        for (auto& [key, o] : inner.ids) {
            auto* so = dynamic_cast<SceneObject*>(o);
            if (!so) continue;
            const Placement p{ctx_.file, where.Pointer(), id, key};
            origins_->AddPlacement(*so, p);
            for (auto& c : so->Components()) origins_->AddPlacement(*c, p);
        }
    }

    // Changes just what the override mentions. Any other key fails, so a misspelt one does not go
    // unnoticed.
    void ApplyOverride(SceneObject& target, const nlohmann::json& o) {
        if (!o.is_object()) ctx_.Fail("expected an object of changes");
        for (auto it = o.begin(); it != o.end(); ++it) {
            LoadContext::Scope s(ctx_, it.key());
            const std::string& k = it.key();
            if (k == "active") {
                bool v = true;
                FieldTraits<bool>::Read(it.value(), v, ctx_);
                target.SetActive(v);
            } else if (k == "name") {
                std::string v;
                FieldTraits<std::string>::Read(it.value(), v, ctx_);
                target.SetName(v);
            } else if (k == "position") {
                Vector3 v;
                FieldTraits<Vector3>::Read(it.value(), v, ctx_);
                target.GetTransform().SetLocalPosition(v);
            } else if (k == "rotation") {
                Quaternion q;
                FieldTraits<Quaternion>::Read(it.value(), q, ctx_);
                target.GetTransform().SetLocalRotation(q);
            } else if (k == "scale") {
                target.GetTransform().SetLocalScale(ReadScale(it.value()));
            } else if (k == "layer") {
                target.SetLayer(ReadLayer(it.value()));
            } else if (k == "tag") {
                std::string v;
                FieldTraits<std::string>::Read(it.value(), v, ctx_);
                target.SetTag(v);
            } else if (k == "components") {
                if (!it.value().is_object()) ctx_.Fail("expected {\"Type\": {field: value}}");
                for (auto c = it.value().begin(); c != it.value().end(); ++c) {
                    LoadContext::Scope sc(ctx_, c.key());
                    Component* comp = nullptr;
                    // Takes the first component whose type, or one of its bases, has the given
                    // name. The key "Collider" thus reaches the first component of a type derived
                    // from Collider; further matches are left alone.
                    for (auto& x : target.Components()) {
                        const TypeInfo* ti = TypeRegistry::Instance().FindFor(*x);
                        if (ti && ti->IsA(c.key())) {
                            comp = x.get();
                            break;
                        }
                    }
                    if (!comp) ctx_.Fail("object '" + target.Name() + "' has no " + c.key());
                    if (!c.value().is_object()) ctx_.Fail("expected {field: value}");
                    ReadFields(*comp, c.value(), nullptr, false);
                }
            } else {
                ctx_.Fail("unknown override '" + k +
                          "' (active, name, position, rotation, scale, layer, tag, components)");
            }
        }
    }

    struct KindAt {
        const TypeInfo* type;
        // Position in the entry's "components" list, needed to find the data again and to name the
        // place in errors.
        size_t index;
        bool transform;
    };

    Scene& scene_;
    AssetDatabase& assets_;
    // Null when the scene has no log; recording is then skipped.
    OriginLog* origins_;
    LoadContext ctx_;
    StagedObjects out_;
    std::vector<Entry> entries_;
    std::vector<KindAt> types_;
    size_t objectIndex_ = 0;
    std::vector<PendingComponent> components_;
    std::vector<PendingOverride> overrides_;
    std::vector<SceneObject*> allMade_;
};

template <class F>
nlohmann::json SchemaOf() {
    nlohmann::json s;
    detail::WriteSchema<F>(nullptr, s);
    return s;
}

}  // namespace

const std::vector<ObjectKey>& ObjectKeys() {
    // data() can serve as a C string because these views cover whole string literals, which end in
    // a null character.
    auto name = [](EntryKey k) { return kEntryKeyNames[k].data(); };
    static const std::vector<ObjectKey> keys = {
        {name(kId), "string", {{"type", "string"}}},
        {name(kName), "string", {{"type", "string"}}},
        {name(kParent), "id of an object of the file", {{"type", {"string", "null"}}}},
        {name(kActive), "bool", {{"type", "boolean"}, {"default", true}}},
        {name(kLayer), "int", {{"type", "integer"}, {"minimum", 0}, {"maximum", 31}, {"default", 0}}},
        {name(kTag), "string", {{"type", "string"}, {"default", "Untagged"}}},
        {name(kPosition), "Vector3", SchemaOf<Vector3>()},
        {name(kRotation), "rotation", SchemaOf<Quaternion>()},
        {name(kScale), "float or Vector3", {{"anyOf", {{{"type", "number"}}, SchemaOf<Vector3>()}}}},
        {name(kComponents),
         "list of components",
         {{"type", "array"}, {"items", {{"$ref", "#/$defs/component"}}}}},
        {name(kPrefab), "asset reference to a template", {{"$ref", "#/$defs/reference"}}},
        {name(kOverrides),
         "changes by object id of the template",
         {{"type", "object"}, {"additionalProperties", {{"$ref", "#/$defs/override"}}}}},
    };
    return keys;
}

StagedObjects BuildObjects(Scene& scene, const nlohmann::json& objects, const std::string& file,
                           AssetDatabase& assets) {
    // The file goes on the stack before its entries are read, so a template that places itself is
    // caught at the first nested level. The local struct takes it off again even when Build
    // throws.
    TemplateStack().push_back(file);
    struct Pop {
        ~Pop() { TemplateStack().pop_back(); }
    } pop;
    Builder b(scene, file, assets);
    return b.Build(objects);
}

}  // namespace Engine

namespace Engine {

namespace {
// Sets a staged root's local pose so that under `parent` it stands at the given world pose.
void PlaceUnder(Transform& root, const Transform& parent, Vector3 position, Quaternion rotation,
                Vector3 scale) {
    const Vector3 parentScale = parent.LossyScale();
    // A parent scale of zero cannot be divided out, so the value is kept. A world scale of 6 under
    // a parent scale of 2 gives 3; under 0 it stays 6.
    auto divide = [](float v, float by) { return by == 0 ? v : v / by; };
    root.SetLocalPosition(parent.InverseTransformPoint(position));
    // Solves parent * local = world for the local rotation, so the inverse has to stand on the
    // left.
    root.SetLocalRotation(Quaternion::Inverse(parent.Rotation()) * rotation);
    root.SetLocalScale(
        {divide(scale.x, parentScale.x), divide(scale.y, parentScale.y), divide(scale.z, parentScale.z)});
}
}  // namespace

SceneObject* InstantiatePrefab(Scene& scene, const Prefab& prefab, Transform* parent, bool keepWorldPose) {
    // Lives to the end of the function and so past Attach: a template instantiated from within
    // Attach is checked against this one.
    InstantiatingGuard making(prefab.AssetPath());
    AssetDatabase& assets = Application::Of(scene).Assets();
    StagedObjects staged;
    staged = BuildObjects(scene, prefab.Objects(), prefab.AssetPath(), assets);
    if (staged.roots.size() != 1) {
        scene.DiscardDetached(staged.roots);
        throw LoadError(prefab.AssetPath() + ": /objects: a template must have exactly one root object");
    }
    SceneObject* root = staged.roots[0];
    // Reads the pose in the template file as a world pose and converts it for the parent. With
    // keepWorldPose false, the same numbers stay local to the parent.
    if (parent && keepWorldPose) {
        Transform& t = root->GetTransform();
        PlaceUnder(t, *parent, t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    }
    if (parent) scene.StageParent(*root, parent->GameObject());
    // Recorded before Attach, so the lineage is in place when the copy's components start. Copies
    // made outside a Start are not recorded.
    if (making.fromStart) RecordLineage(*root, making.lineage);
    scene.Attach({root});
    return root;
}

SceneObject* CloneObject(SceneObject& original, Transform* parent, bool keepWorldPose) {
    // A given parent decides the scene, so the copy can land in a different scene from the
    // original.
    Scene& scene = parent ? parent->GameObject().GetScene() : original.GetScene();
    auto& registry = TypeRegistry::Instance();
    CloneContext ctx;
    // Copies paired with their originals. Field values wait until the whole tree exists, because a
    // field may refer to an object that is copied later.
    std::vector<std::pair<Object*, const Object*>> pairs;
    std::vector<SceneObject*> made;
    // A std::function rather than a plain lambda, because it calls itself for the children.
    std::function<SceneObject*(SceneObject&)> copy = [&](SceneObject& src) -> SceneObject* {
        std::unique_ptr<Transform> transform;
        const Transform& st = src.GetTransform();
        // A plain Transform is left for CreateDetached to supply; a derived one has to come from
        // its registered factory to keep its type.
        if (typeid(st) != typeid(Transform)) {
            const TypeInfo* ti = registry.FindFor(st);
            if (!ti || !ti->factory)
                throw std::runtime_error("Instantiate: cannot copy the transform of '" + src.Name() + "'");
            transform.reset(static_cast<Transform*>(ti->factory().release()));
        }
        SceneObject* dst = scene.CreateDetached(src.Name(), std::move(transform));
        made.push_back(dst);
        dst->SetActive(src.ActiveSelf());
        dst->SetLayer(src.Layer());
        dst->SetTag(src.Tag());
        Transform& dt = dst->GetTransform();
        dt.SetLocalPosition(st.LocalPosition());
        dt.SetLocalRotation(st.LocalRotation());
        dt.SetLocalScale(st.LocalScale());
        // Field copies use this map to redirect references from originals to their copies, so a
        // component that pointed at a sibling in the old tree points at that sibling's copy.
        ctx.map[&src] = dst;
        ctx.map[&st] = &dt;
        // The pose has just been copied by hand, so only a derived transform has further fields to
        // copy.
        if (typeid(st) != typeid(Transform)) pairs.emplace_back(&dt, &st);
        for (auto& comp : src.Components()) {
            // The transform can also appear among the components and has already been dealt with;
            // anything being destroyed is left out of the copy.
            if (comp.get() == &st || comp->IsBeingDestroyed()) continue;
            const TypeInfo* ti = registry.FindFor(*comp);
            if (!ti || !ti->factory)
                throw std::runtime_error("Instantiate: cannot copy " + TypeDisplayName(typeid(*comp)) +
                                         " of '" + src.Name() + "': its type is not registered");
            auto fresh = std::unique_ptr<Component>(static_cast<Component*>(ti->factory().release()));
            // Set before AddComponent, so the new component joins its object already enabled or
            // disabled like the original.
            if (auto* b = dynamic_cast<Behaviour*>(fresh.get()))
                b->SetEnabled(static_cast<const Behaviour&>(*comp).Enabled());
            Component* nc = dst->AddComponent(std::move(fresh));
            ctx.map[comp.get()] = nc;
            pairs.emplace_back(nc, comp.get());
        }
        for (Transform* child : st.Children()) {
            if (child->GameObject().IsBeingDestroyed()) continue;
            SceneObject* dc = copy(child->GameObject());
            scene.StageParent(*dc, *dst);
        }
        return dst;
    };
    SceneObject* root = nullptr;
    try {
        root = copy(original);
        for (auto& [dst, src] : pairs) {
            const TypeInfo* ti = registry.FindFor(*src);
            // The type is known to be registered, since the copy above throws otherwise. Base
            // fields are copied before derived ones, so a derived setter has the last word.
            ti->ForEachField([&](const FieldInfo& f) { f.copy(dst, const_cast<Object*>(src), ctx); });
        }
    } catch (...) {
        if (!made.empty()) scene.DiscardDetached({made.front()});
        throw;
    }
    if (parent) {
        // Works from the original's world pose. An original at local x = 1 under an unturned,
        // unscaled parent at x = 10 leads to a copy standing at x = 11 under any new parent.
        // Without keepWorldPose, the copied local pose stays.
        if (keepWorldPose)
            PlaceUnder(root->GetTransform(), *parent, original.GetTransform().Position(),
                       original.GetTransform().Rotation(), original.GetTransform().LossyScale());
        scene.StageParent(*root, parent->GameObject());
    } else if (keepWorldPose) {
        // Without a parent, local and world pose are the same, so the world values go in
        // unconverted.
        root->GetTransform().SetLocalPosition(original.GetTransform().Position());
        root->GetTransform().SetLocalRotation(original.GetTransform().Rotation());
        root->GetTransform().SetLocalScale(original.GetTransform().LossyScale());
    }
    scene.Attach({root});
    return root;
}

SceneObject* Instantiate(Object& templ, Transform* parent, bool keepWorldPose) {
    if (auto* prefab = dynamic_cast<Prefab*>(&templ))
        return InstantiatePrefab(
            parent ? parent->GameObject().GetScene() : Application::Current().ActiveScene(), *prefab, parent,
            keepWorldPose);
    // A copy of a scene object without a new parent keeps its world pose in any case; its local
    // numbers meant something only under the old parent.
    const bool keep = keepWorldPose || parent == nullptr;
    if (auto* obj = dynamic_cast<SceneObject*>(&templ)) return CloneObject(*obj, parent, keep);
    // A component stands for its whole object: the object and its children are copied, and the
    // result is the new object, not the component.
    if (auto* comp = dynamic_cast<Component*>(&templ)) return CloneObject(comp->GameObject(), parent, keep);
    throw std::invalid_argument("Instantiate: '" + templ.Name() +
                                "' is neither a template nor a scene object");
}

SceneObject* Instantiate(Object& templ, Vector3 position, Quaternion rotation, Transform* parent) {
    // The copy is attached before its pose is set, so code that runs during Attach still sees the
    // earlier pose.
    SceneObject* o = Instantiate(templ, parent);
    // Position and rotation are world values, even when a parent is given.
    o->GetTransform().SetPosition(position);
    o->GetTransform().SetRotation(rotation);
    return o;
}

void Destroy(Object* target, float delay) {
    // Null and targets that are already gone are ignored, so destroying something twice does no
    // harm.
    if (!target || !target->IsAlive()) return;
    Scene* scene = nullptr;
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        scene = &o->GetScene();
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        scene = &c->GetScene();
    }
    // The scene that holds the target removes it, when an application runs that scene.
    if (scene && scene->App()) {
        scene->Destroy(target, delay);
    } else if (Application* app = Application::TryCurrent()) {
        app->ActiveScene().Destroy(target, delay);
    }
}

void DestroyImmediate(Object* target) {
    if (!target || !target->IsAlive()) return;
    // Unlike Destroy, this always uses the target's own scene, with or without an application, and
    // ignores targets that are neither objects nor components.
    if (auto* o = dynamic_cast<SceneObject*>(target)) {
        o->GetScene().DestroyImmediate(o);
    } else if (auto* c = dynamic_cast<Component*>(target)) {
        c->GetScene().DestroyImmediate(c);
    }
}

}  // namespace Engine
