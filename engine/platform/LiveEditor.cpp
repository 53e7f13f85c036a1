/*
 * Lets a running game's objects be inspected, edited and saved back to their files, and reloads
 * files that change on disk. Console commands reach the editor through the debug console: Select
 * stores the selection, Parts and FindField turn a typed name into an object and a registered
 * field, and Apply stores the value and notes it in the pending changes. Save asks Where for each
 * change's file and JSON path, using the origin log that the constructor switches on, and drops a
 * change once its file is written. Separately, StartWatching takes a baseline of file stamps that
 * Poll compares against, handing differences to ReloadFiles.
 */
#include "engine/platform/LiveEditor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/data/AssetDatabase.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonEdit.h"
#include "engine/data/JsonText.h"
#include "engine/data/Origins.h"
#include "engine/data/SceneLoader.h"
#include "engine/platform/DebugConsole.h"

namespace Engine {

namespace {

// Seconds of unscaled time between two looks at the files, so at most four snapshots are taken a
// second.
constexpr double kPollSeconds = 0.25;

// Null for a type that is not registered. Parts leaves such objects out, which is why FindField
// may dereference the result for a part without a check.
const TypeInfo* TypeOf(const Object& o) { return TypeRegistry::Instance().FindFor(o); }
std::string TypeName(const Object& o) {
    const TypeInfo* t = TypeOf(o);
    return t ? t->name : ShortTypeName(TypeDisplayName(typeid(o)));
}

// Cuts a JSON pointer into its keys, starting after the leading slash: "/objects/3" gives
// "objects" and "3". An empty pointer or a lone "/" gives no parts, while an empty key between two
// slashes is kept.
std::vector<std::string> SplitPointer(const std::string& pointer) {
    std::vector<std::string> parts;
    std::string part;
    for (size_t i = 1; i <= pointer.size(); ++i) {
        if (i == pointer.size() || pointer[i] == '/') {
            if (!part.empty() || i < pointer.size()) parts.push_back(part);
            part.clear();
        } else {
            part += pointer[i];
        }
    }
    return parts;
}

// True when an object at any depth has the key "ref". Save uses this to tell which values hold
// references that must be rewritten with the ids of the destination file.
bool HasObjectRefs(const nlohmann::json& j) {
    if (j.is_object()) {
        if (j.contains("ref")) return true;
        for (const auto& [k, v] : j.items())
            if (HasObjectRefs(v)) return true;
    }
    if (j.is_array())
        for (const auto& v : j)
            if (HasObjectRefs(v)) return true;
    return false;
}

// A field shown with its unit: "countdownDuration = 2.5 s".
std::string Line(const std::string& part, const FieldInfo& f, const nlohmann::json& value) {
    std::string text = part + "." + f.name + " = " + CompactJson(value);
    if (!f.limits->unit.empty()) text += " " + f.limits->unit;
    return text;
}

// The field functions take a void pointer and cast it back to Object before going down to the real
// type, so the pointer handed over must be an Object pointer. Passing a derived pointer directly
// could give a wrong address where the bases are laid out differently.
nlohmann::json Written(const FieldInfo& f, const Object& part, const WriteContext& w) {
    nlohmann::json out;
    f.write(static_cast<const Object*>(&part), w, out);
    return out;
}

// The scene object itself, or the owner of a component; null for anything else, such as an asset,
// so callers need a fallback label.
SceneObject* ObjectOf(Object& o) {
    if (auto* so = dynamic_cast<SceneObject*>(&o)) return so;
    if (auto* c = dynamic_cast<Component*>(&o)) return &c->GameObject();
    return nullptr;
}

// The pose of an object as its file's keys "position", "rotation" and "scale" write it.
const std::vector<FieldInfo>& PoseFields() {
    // Built once and not changed afterwards. The addresses of its elements are kept in pending
    // changes and compared by IsPoseField, so the vector must not be copied per call or grown
    // later.
    static const std::vector<FieldInfo> fields = [] {
        auto transform = [](void* self) -> Transform& {
            return *static_cast<Transform*>(static_cast<Object*>(self));
        };
        auto view = [](const void* self) -> const Transform& {
            return *static_cast<const Transform*>(static_cast<const Object*>(self));
        };
        std::vector<FieldInfo> out(3);
        out[0].name = "position";
        out[0].type = "Vector3";
        // The value is read into a local first and reaches the transform only when the reader did
        // not throw, so a refused position leaves the old one in place. Rotation and scale work
        // the same way.
        out[0].read = [transform](void* self, const nlohmann::json& j, LoadContext& c) {
            Vector3 v;
            FieldTraits<Vector3>::Read(j, v, c);
            transform(self).SetLocalPosition(v);
        };
        out[0].write = [view](const void* self, const WriteContext& w, nlohmann::json& out) {
            detail::ToJson(view(self).LocalPosition(), w, out);
        };
        out[1].name = "rotation";
        out[1].type = "rotation";
        out[1].read = [transform](void* self, const nlohmann::json& j, LoadContext& c) {
            Quaternion q;
            FieldTraits<Quaternion>::Read(j, q, c);
            transform(self).SetLocalRotation(q);
        };
        out[1].write = [view](const void* self, const WriteContext& w, nlohmann::json& out) {
            detail::ToJson(view(self).LocalRotation(), w, out);
        };
        out[2].name = "scale";
        out[2].type = "Vector3";
        out[2].read = [transform](void* self, const nlohmann::json& j, LoadContext& c) {
            Vector3 v;
            // A single number is a uniform scale: 2 becomes (2, 2, 2). Anything else is read as a
            // vector.
            if (j.is_number()) {
                const float f = detail::ReadFloat(j, c);
                v = {f, f, f};
            } else {
                FieldTraits<Vector3>::Read(j, v, c);
            }
            transform(self).SetLocalScale(v);
        };
        out[2].write = [view](const void* self, const WriteContext& w, nlohmann::json& out) {
            detail::ToJson(view(self).LocalScale(), w, out);
        };
        return out;
    }();
    return fields;
}

// Tells a pose field by its address, not its name, so a registered field that happens to be called
// "position" on another component is not mistaken for one. It works only with references into
// PoseFields itself, not with copies.
bool IsPoseField(const FieldInfo& f) {
    const auto& pose = PoseFields();
    return &f >= pose.data() && &f < pose.data() + pose.size();
}

}  // namespace

// Pose fields come first, then the registered ones. Fields without a write function are left out,
// because showing, undoing and saving a value all go through it.
std::vector<const FieldInfo*> LiveEditor::FieldsOf(const Object& part) {
    std::vector<const FieldInfo*> out;
    if (dynamic_cast<const Transform*>(&part))
        for (const FieldInfo& f : PoseFields()) out.push_back(&f);
    if (const TypeInfo* t = TypeOf(part))
        t->ForEachField([&](const FieldInfo& f) {
            if (f.write) out.push_back(&f);
        });
    return out;
}

// Where depends on this log: a component with no entry in it can be edited live, but its change
// cannot be saved.
LiveEditor::LiveEditor(Application& app) : app_(app) { app_.Local<OriginLog>().SetEnabled(true); }

LiveEditor::~LiveEditor() = default;

// Walks up the parents and puts each name in front, giving "Canvas/MoneyBar" for a child of the
// root Canvas. Siblings may share a name, so the path need not be unique; Apply uses instance
// numbers where the exact object matters.
std::string LiveEditor::PathOf(const SceneObject& object) {
    std::string path = object.Name();
    for (const Transform* t = object.GetTransform().Parent(); t; t = t->Parent())
        path = t->GameObject().Name() + "/" + path;
    return path;
}

// Turns an id into a live object, or null when nothing fits. An id of "#" and more characters is
// looked up by number alone and does not fall back to names.
Object* LiveEditor::Resolve(const std::string& id) const {
    if (!app_.HasActiveScene()) return nullptr;
    const Scene& scene = app_.ActiveScene();
    // "#123" names an object or component by its instance number, which no rename changes.
    if (id.size() > 1 && id[0] == '#') {
        const uint64_t wanted = std::strtoull(id.c_str() + 1, nullptr, 10);
        for (SceneObject* o : scene.AllObjects(true)) {
            if (o->InstanceId() == wanted) return o;
            for (auto& c : o->Components())
                if (c->InstanceId() == wanted) return c.get();
        }
        return nullptr;
    }
    const size_t slash = id.find('/');
    const std::string first = id.substr(0, slash);
    // Several roots can share a name, so the search goes on to the next root when the rest of the
    // path is not found below this one. A bare name that fits a root returns it at once, even if
    // deeper objects have the same name.
    for (SceneObject* root : scene.RootObjects()) {
        if (root->Name() != first) continue;
        if (slash == std::string::npos) return root;
        if (Transform* t = root->GetTransform().Find(id.substr(slash + 1))) return &t->GameObject();
    }
    if (slash != std::string::npos) return nullptr;
    // A bare name that is no root must belong to exactly one object; a second match makes it
    // ambiguous and gives null.
    SceneObject* only = nullptr;
    for (SceneObject* o : scene.AllObjects(true))
        if (o->Name() == id) {
            if (only) return nullptr;
            only = o;
        }
    return only;
}

// Looks in the scene first, then among the loaded assets, and at last loads the asset from disk.
// Each failure returns its message before the selection is touched, so the previous selection
// stays.
std::string LiveEditor::Select(const std::string& path) {
    Object* found = Resolve(path);
    if (!found) {
        AssetDatabase& assets = app_.Assets();
        found = assets.Find(path);
        if (!found && assets.Exists(path)) {
            try {
                found = assets.Load(path);
            } catch (const LoadError& e) {
                return e.what();
            }
        }
    }
    if (!found) {
        std::string out = "no object or asset '" + path + "'";
        if (app_.HasActiveScene()) {
            // Resolve gives null both for a missing name and for an ambiguous one; counting the
            // matches tells the two apart in the message.
            int same = 0;
            for (SceneObject* o : app_.ActiveScene().AllObjects(true)) same += o->Name() == path;
            if (same > 1) out += " (" + std::to_string(same) + " objects have that name: give the path)";
        }
        return out;
    }
    if (dynamic_cast<Prefab*>(found))
        return path + " is a template: select an object built from it (objects lists them)";
    Select(found);
    std::string names;
    for (Object* p : Parts()) names += (names.empty() ? "" : ", ") + TypeName(*p);
    auto* so = dynamic_cast<SceneObject*>(found);
    return "selected " + (so ? PathOf(*so) : path) + ": " + names;
}

// Null clears the selection. The pending changes do not depend on it, so selecting something else
// loses no edits.
void LiveEditor::Select(Object* target) { selection_ = target; }

// Computed anew on each call, so components added or being destroyed are accounted for. Empty when
// nothing is selected or the selected asset's type is not registered.
std::vector<Object*> LiveEditor::Parts() const {
    std::vector<Object*> parts;
    Object* s = selection_.Get();
    if (!s) return parts;
    if (auto* so = dynamic_cast<SceneObject*>(s)) {
        for (auto& c : so->Components())
            if (!c->IsBeingDestroyed() && TypeOf(*c)) parts.push_back(c.get());
    } else if (TypeOf(*s)) {
        parts.push_back(s);
    }
    return parts;
}

// Returns an empty string with both part and field set, or the problem as text. After a problem
// the two outputs must not be used: with "Type.field" the part may be set while the field is still
// null.
std::string LiveEditor::FindField(const std::string& wanted, Object*& part, const FieldInfo*& field) const {
    part = nullptr;
    field = nullptr;
    if (!selection_) return "nothing is selected (select PATH)";
    const size_t dot = wanted.find('.');
    if (dot != std::string::npos) {
        const std::string type = wanted.substr(0, dot), name = wanted.substr(dot + 1);
        for (Object* p : Parts())
            if (TypeOf(*p)->IsA(type)) {
                part = p;
                for (const FieldInfo* f : FieldsOf(*p))
                    if (f->name == name) field = f;
                if (!field) return TypeName(*p) + " has no field '" + name + "'";
                return "";
            }
        return "the selection has no " + type;
    }
    std::vector<std::string> owners;
    for (Object* p : Parts())
        for (const FieldInfo* f : FieldsOf(*p)) {
            if (f->name != wanted) continue;
            if (!part) {
                part = p;
                field = f;
            }
            owners.push_back(TypeName(*p));
        }
    if (owners.empty()) return "no field '" + wanted + "' on the selection";
    // With the field on two components the name alone is ambiguous, so the answer lists the
    // qualified names to type instead, such as "A.speed, B.speed", and clears both outputs.
    if (owners.size() > 1) {
        std::string list;
        for (auto& o : owners) list += (list.empty() ? "" : ", ") + o + "." + wanted;
        part = nullptr;
        field = nullptr;
        return "'" + wanted + "' is a field of several components: " + list;
    }
    return "";
}

// References become paths for people to read, and one to a component also carries its type. Since
// paths can be ambiguous, this form is for display, while Apply and Save each write references
// their own way.
nlohmann::json LiveEditor::Value(const Object& part, const FieldInfo& field) const {
    WriteContext w;
    w.objectRef = [](const Object& o) -> nlohmann::json {
        if (auto* so = dynamic_cast<const SceneObject*>(&o)) return {{"ref", PathOf(*so)}};
        if (auto* c = dynamic_cast<const Component*>(&o))
            return {{"ref", PathOf(c->GameObject())}, {"component", TypeName(*c)}};
        return nullptr;
    };
    return Written(field, part, w);
}

std::string LiveEditor::Get(const std::string& wanted) const {
    if (wanted.empty()) {
        if (!selection_) return "nothing is selected (select PATH)";
        std::string out;
        for (Object* p : Parts())
            for (const FieldInfo* f : FieldsOf(*p)) out += Line(TypeName(*p), *f, Value(*p, *f)) + "\n";
        return out.empty() ? "the selection has no fields" : out;
    }
    Object* part;
    const FieldInfo* field;
    if (std::string problem = FindField(wanted, part, field); !problem.empty()) return problem;
    return Line(TypeName(*part), *field, Value(*part, *field));
}

// The returned line reads the field back after applying, so it shows what the object now holds and
// not merely what was typed.
std::string LiveEditor::Set(const std::string& wanted, const std::string& text) {
    Object* part;
    const FieldInfo* field;
    if (std::string problem = FindField(wanted, part, field); !problem.empty()) return problem;
    nlohmann::json value;
    try {
        // 2.5 parses as a number and true as a boolean, while a bare word such as Linear is no
        // JSON and becomes a string. Text that looks like a number needs its own quotes to reach a
        // string field.
        value = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception&) {
        value = text;
    }
    if (std::string refused = Apply(*part, *field, value); !refused.empty()) return refused;
    return Line(TypeName(*part), *field, Value(*part, *field));
}

// Reads the value into the live object and records it as pending. A part with no place to be saved
// is still changed; its problem comes up again in Save.
std::string LiveEditor::Apply(Object& part, const FieldInfo& field, const nlohmann::json& value) {
    // Refusals read like load errors, at the place the value would be saved.
    const Destination where = Where(part, field);
    LoadContext ctx;
    ctx.assets = &app_.Assets<>();
    ctx.resolveObject = [this](const std::string& id) { return Resolve(id); };
    // Without a destination the error names the object's path and type in place of a file, and the
    // field alone in place of a JSON path.
    std::vector<std::string> path = where.problem.empty() ? where.path : std::vector<std::string>{field.name};
    if (where.problem.empty()) {
        ctx.file = where.file;
    } else {
        SceneObject* so = ObjectOf(part);
        ctx.file = so ? PathOf(*so) + " " + TypeName(part) : TypeName(part);
    }
    for (const auto& p : path) ctx.path.push_back({{}, p, 0, false});

    // The old value must be written before the read below overwrites it. Its references use "#"
    // and the instance number, which Resolve maps back to the very same object even when names
    // repeat.
    WriteContext exact;
    exact.objectRef = [](const Object& o) -> nlohmann::json {
        return {{"ref", "#" + std::to_string(o.InstanceId())}};
    };
    const nlohmann::json old = Written(field, part, exact);
    try {
        field.read(static_cast<Object*>(&part), value, ctx);
    } catch (const LoadError& e) {
        // The reader may have stored part of the value before it refused the rest.
        LoadContext back;
        back.assets = ctx.assets;
        back.resolveObject = ctx.resolveObject;
        // Puts the old value back as far as the reader accepts it. A failure here is swallowed so
        // that the caller gets the first error, the one about the new value.
        try {
            field.read(static_cast<Object*>(&part), old, back);
        } catch (const LoadError&) {
        }
        return e.what();
    }
    // Keyed by instance and field, so setting a field twice leaves one change with the latest
    // value. The text is the value as given, not as stored: a scale of 2 is saved as 2, not as a
    // vector.
    changes_[{part.InstanceId(), field.name}] = {Ref<Object>(&part), &field, value.dump()};
    return "";
}

bool LiveEditor::IsChanged(const Object& part, const FieldInfo& field) const {
    return changes_.count({part.InstanceId(), field.name}) > 0;
}

// Finds the file and the JSON path that a field's value belongs to. Callers must look at the
// problem first, since the file and path may be filled in even when it is set.
LiveEditor::Destination LiveEditor::Where(const Object& part, const FieldInfo& field) const {
    Destination d;
    if (auto* asset = dynamic_cast<const Asset*>(&part)) {
        d.file = asset->AssetPath();
        d.path = {field.name};
        return d;
    }
    const OriginLog& log = app_.Local<OriginLog>();
    const Component* comp = dynamic_cast<const Component*>(&part);
    // Files keep the pose on the object and not among its components, so the origin looked up is
    // that of the owning object.
    if (comp && IsPoseField(field)) {
        const Origin* object = log.Find(comp->GameObject());
        if (!object) {
            d.problem = "was not loaded from a file";
        } else if (object->placements.empty()) {
            d.file = object->file;
            d.path = SplitPointer(object->pointer);
            d.path.push_back(field.name);
        } else {
            // The last recorded placement takes the value. The path becomes the placement's own
            // pointer followed by "overrides", the object's key and the field, for example
            // objects, 3, overrides, key, position.
            const Placement& p = object->placements.back();
            d.file = p.file;
            d.path = SplitPointer(p.pointer);
            for (const std::string& k : {std::string("overrides"), p.key, field.name}) d.path.push_back(k);
        }
        return d;
    }
    const Origin* origin = log.Find(part);
    if (!origin || !comp) {
        d.problem = "was not loaded from a file";
        return d;
    }
    if (origin->placements.empty()) {
        d.file = origin->file;
        d.path = SplitPointer(origin->pointer);
        d.path.push_back(field.name);
        return d;
    }
    // A placed template is changed through its placement's overrides, which pick the object's
    // first component of the type.
    const Placement& p = origin->placements.back();
    const std::string type = TypeName(part);
    // IsA also matches derived types, so an earlier component derived from this one counts as the
    // first too. If the first match is another component, the override would change that one, and
    // the change is refused.
    for (auto& c : comp->GameObject().Components()) {
        const TypeInfo* t = TypeOf(*c);
        if (t && t->IsA(type)) {
            if (c.get() != comp)
                d.problem =
                    "an override in " + p.file + " can only change the first " + type + " of its object";
            break;
        }
    }
    d.file = p.file;
    d.path = SplitPointer(p.pointer);
    d.path.push_back("overrides");
    d.path.push_back(p.key);
    d.path.push_back("components");
    d.path.push_back(type);
    d.path.push_back(field.name);
    return d;
}

// Works in two passes: changes are first sorted by destination file, then each file is edited and
// replaced on its own. A change that fails stays pending and can be saved again, and trouble with
// one file does not stop the others.
std::string LiveEditor::Save() {
    if (changes_.empty()) return "nothing to save";
    struct Edit {
        std::vector<std::string> path;
        nlohmann::json value;
        std::pair<uint64_t, std::string> key;
    };
    std::map<std::string, std::vector<Edit>> byFile;
    std::vector<std::string> problems;
    std::vector<std::pair<uint64_t, std::string>> gone;
    const OriginLog& log = app_.Local<OriginLog>();
    for (auto& [key, change] : changes_) {
        Object* part = change.part.Get();
        if (!part) {
            // The part no longer exists, so its change is dropped. Erasing waits until after the
            // loop because it would invalidate the iterator in use here.
            gone.push_back(key);
            continue;
        }
        const std::string label = TypeName(*part) + "." + change.field->name;
        Destination d = Where(*part, *change.field);
        if (!d.problem.empty()) {
            SceneObject* so = ObjectOf(*part);
            problems.push_back((so ? PathOf(*so) + " " : "") + label + ": " + d.problem);
            continue;
        }
        nlohmann::json value = nlohmann::json::parse(change.value);
        if (HasObjectRefs(value)) {
            // References are written as the ids that the destination file gives the objects.
            WriteContext w;
            const std::string file = d.file;
            w.objectRef = [&log, file](const Object& o) -> nlohmann::json {
                const Component* c = dynamic_cast<const Component*>(&o);
                const SceneObject& so = c ? c->GameObject() : static_cast<const SceneObject&>(o);
                std::string id;
                if (const Origin* origin = log.Find(so)) {
                    // An object written directly in this file goes by its own id. One that came
                    // through a placement in this file goes by the placement's id and its key, as
                    // in "hud/bar" for id "hud" and key "bar"; with several fitting placements the
                    // last wins.
                    if (origin->file == file && origin->placements.empty()) id = origin->id;
                    for (const Placement& p : origin->placements)
                        if (p.file == file && !p.id.empty()) id = p.id + "/" + p.key;
                }
                if (id.empty()) throw std::runtime_error("'" + PathOf(so) + "' has no id in " + file);
                nlohmann::json ref = {{"ref", id}};
                if (c) ref["component"] = TypeName(*c);
                return ref;
            };
            try {
                // Replaces the applied text with the field's current value, written with file ids.
                // A referenced object without an id in this file throws, and this change is
                // reported and kept.
                value = Written(*change.field, *part, w);
            } catch (const std::exception& e) {
                problems.push_back(label + ": " + e.what());
                continue;
            }
        }
        byFile[d.file].push_back({d.path, value, key});
    }
    for (auto& key : gone) changes_.erase(key);
    int saved = 0;
    std::string files;
    for (auto& [file, edits] : byFile) {
        const std::filesystem::path disk = app_.Assets().Root() / file;
        std::string text;
        {
            // Binary mode here and in the write below keeps line endings as they are, so text
            // outside the edited values is not altered on platforms that translate them.
            std::ifstream in(disk, std::ios::binary);
            if (!in) {
                problems.push_back(file + ": cannot be read");
                continue;
            }
            std::stringstream ss;
            ss << in.rdbuf();
            text = ss.str();
        }
        try {
            // Each edit works on the text left by the one before. The result is parsed before
            // anything goes to disk, and one failing edit leaves the whole file and all its
            // changes as they were.
            for (const Edit& e : edits) text = SetJsonText(text, e.path, e.value);
            ParseJsonText(text, file);
        } catch (const std::exception& e) {
            problems.push_back(file + ": " + e.what());
            continue;
        }
        // Written beside and renamed over, so a crash never leaves half a file.
        const std::filesystem::path temp = disk.string() + ".saving";
        {
            std::ofstream out(temp, std::ios::binary | std::ios::trunc);
            out << text;
            // Closing before the check flushes the buffer, so a full disk shows up here and not
            // after the rename.
            out.close();
            if (!out) {
                problems.push_back(file + ": cannot be written");
                std::error_code ignored;
                std::filesystem::remove(temp, ignored);
                continue;
            }
        }
        std::error_code ec;
        std::filesystem::rename(temp, disk, ec);
        if (ec) {
            problems.push_back(file + ": cannot be written: " + ec.message());
            std::filesystem::remove(temp, ec);
            continue;
        }
        // Changes are forgotten only once the new file is in place; each earlier exit from this
        // loop keeps them pending.
        for (const Edit& e : edits) changes_.erase(e.key);
        saved += static_cast<int>(edits.size());
        files += (files.empty() ? "" : ", ") + file + " (" + std::to_string(edits.size()) + ")";
        app_.Report("save", {{"file", file}, {"values", edits.size()}});
    }
    std::string out;
    if (saved) out = "saved " + std::to_string(saved) + (saved == 1 ? " value: " : " values: ") + files;
    for (auto& p : problems) out += (out.empty() ? "" : "\n") + std::string("not saved: ") + p;
    return out;
}

// Stamps the .json and .wav files under the assets root. Errors go to an error code instead of
// throwing: a file that vanishes during the walk is skipped, and an unreadable root gives an empty
// map.
std::map<std::string, LiveEditor::Stamp> LiveEditor::Snapshot() const {
    std::map<std::string, Stamp> out;
    const std::filesystem::path& root = app_.Assets().Root();
    const auto recent = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(2);
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = it->path().extension().string();
        if (ext != ".json" && ext != ".wav") continue;
        Stamp s{it->last_write_time(ec), it->file_size(ec), 0};
        if (ec) continue;
        // Contents are read only for files written within the last two seconds, so a usual poll
        // costs no more than a look at each file's time and size. Older files keep hash 0, which
        // Same treats as unknown.
        if (s.time > recent) {
            std::ifstream in(it->path(), std::ios::binary);
            std::stringstream text;
            text << in.rdbuf();
            s.hash = std::hash<std::string>{}(text.str());
        }
        // Keys are relative to the root with forward slashes on every platform, the form
        // ReloadFiles compares with asset and scene paths.
        out[std::filesystem::relative(it->path(), root, ec).generic_string()] = s;
    }
    return out;
}

void LiveEditor::StartWatching() {
    if (watching_) return;
    watching_ = true;
    // The baseline makes the first Poll report only what changed after watching began; with no
    // stamps every file would count as new.
    stamps_ = Snapshot();
    nextPoll_ = app_.UnscaledTime() + kPollSeconds;
}

void LiveEditor::Poll() {
    if (!watching_ || app_.UnscaledTime() < nextPoll_) return;
    nextPoll_ = app_.UnscaledTime() + kPollSeconds;
    auto now = Snapshot();
    std::vector<std::string> changed;
    // New and altered files are collected. A deleted file is not in the new snapshot and so
    // triggers nothing.
    for (const auto& [file, stamp] : now) {
        auto it = stamps_.find(file);
        if (it == stamps_.end() || !it->second.Same(stamp)) changed.push_back(file);
    }
    // Stored before reloading, so a file that fails to load is not tried again on each poll but
    // only after its next change.
    stamps_ = std::move(now);
    if (!changed.empty()) ReloadFiles(changed);
}

// Keeps one error per file, the latest replacing the earlier, until ReloadFiles loads that file
// successfully.
void LiveEditor::Fail(const std::string& file, const std::string& error) {
    errors_[file] = error;
    app_.Report("reloadError", {{"file", file}, {"error", error}});
    if (app_.LogEnabled()) std::cerr << "thumbduel: reload: " << error << "\n";
}

// Sorts the files into those that take effect by reloading the asset in place and those, the
// causes, that need the scene loaded again. The scene is then loaded once for all causes together.
void LiveEditor::ReloadFiles(const std::vector<std::string>& files) {
    AssetDatabase& assets = app_.Assets();
    const std::string scenePath = app_.HasActiveScene() ? app_.ActiveScene().Path() : "";
    std::vector<std::string> done, causes;
    std::vector<std::pair<Prefab*, nlohmann::json>> undo;
    for (const std::string& file : files) {
        Object* loaded = assets.Find(file);
        if (!loaded && file != scenePath) continue;  // nothing running uses it
        if (!loaded) {
            causes.push_back(file);
            continue;
        }
        auto* prefab = dynamic_cast<Prefab*>(loaded);
        // A copy of the template's objects from before the reload, needed to put them back if the
        // new ones do not build.
        nlohmann::json before = prefab ? prefab->Objects() : nlohmann::json();
        try {
            assets.Reload(file);
            if (prefab) {
                // Every use of the template must build, not only the one this scene makes now.
                Scene scratch("check");
                StagedObjects staged = BuildObjects(scratch, prefab->Objects(), prefab->AssetPath(), assets);
                const bool oneRoot = staged.roots.size() == 1;
                // The trial objects are discarded before the root count is judged, so they are
                // gone whether the template passes or is refused.
                scratch.DiscardDetached(staged.roots);
                if (!oneRoot)
                    throw LoadError(file + ": /objects: a template must have exactly one root object");
                undo.emplace_back(prefab, std::move(before));
            }
        } catch (const std::exception& e) {
            if (prefab) prefab->Objects() = std::move(before);
            Fail(file, e.what());
            continue;
        }
        const TypeInfo* type = TypeOf(*loaded);
        // A template that nothing on screen was built from (another level's) is only checked.
        const bool inPlace = prefab ? !app_.Local<OriginLog>().Uses(file)
                                    : file.rfind("Resources/", 0) == 0 ||
                                          (type && (type->IsA("AnimationClip") || type->IsA("AudioClip")));
        // The entry just added belongs to this template. Nothing was built from it, so its new
        // content stays even if the scene load below fails.
        if (prefab && inPlace) undo.pop_back();
        (inPlace ? done : causes).push_back(file);
    }
    if (!causes.empty()) {
        const int index = app_.HasActiveScene() ? app_.ActiveScene().BuildIndex() : -1;
        try {
            // A scene without a build index, or no scene at all, gives a negative index: nothing
            // is loaded, and the causes count as done.
            if (index >= 0) app_.LoadSceneNow(index);
            done.insert(done.end(), causes.begin(), causes.end());
        } catch (const std::exception& e) {
            // The scene did not load, so the templates that caused the load get their former
            // objects back and each cause is marked with the error. Files reloaded in place are
            // unaffected and still reported as done.
            for (auto& [prefab, objects] : undo) prefab->Objects() = std::move(objects);
            for (const auto& file : causes) Fail(file, e.what());
        }
    }
    if (done.empty()) return;
    for (const auto& file : done) errors_.erase(file);
    app_.Report("reload", {{"files", done}});
}

namespace {
LiveEditor& EditorOf(Application& app) { return app.Get<DebugConsole>().Editor(); }

// Joins the arguments from the given index with single spaces, so a value like [1, 2, 3] that was
// split into words becomes one text again. An index past the end gives an empty string, which
// makes a plain "get" list all fields.
std::string Rest(const std::vector<std::string>& args, size_t from) {
    std::string out;
    for (size_t i = from; i < args.size(); ++i) out += (i > from ? " " : "") + args[i];
    return out;
}

// The constant exists for its initializer, which registers the commands during static
// initialization. The handlers look up the editor when they run, since no application is at hand
// at registration.
const int kCommands = [] {
    DebugConsole::Register(
        {"select", "select PATH", "selects an object (path of names, or a unique name) or a loaded asset",
         [](Application& app, const std::vector<std::string>& args) -> std::string {
             if (args.empty()) {
                 Object* s = EditorOf(app).Selection();
                 auto* so = dynamic_cast<SceneObject*>(s);
                 return s ? "selected " + (so ? LiveEditor::PathOf(*so) : s->Name()) : "usage: select PATH";
             }
             return EditorOf(app).Select(Rest(args, 0));
         }});
    DebugConsole::Register({"get", "get [FIELD]",
                            "shows a field of the selection (Type.field), or all of them",
                            [](Application& app, const std::vector<std::string>& args) -> std::string {
                                return EditorOf(app).Get(Rest(args, 0));
                            }});
    DebugConsole::Register({"set", "set FIELD VALUE", "gives a field of the selection a value (JSON)",
                            [](Application& app, const std::vector<std::string>& args) -> std::string {
                                if (args.size() < 2) return "usage: set FIELD VALUE";
                                return EditorOf(app).Set(args[0], Rest(args, 1));
                            }});
    DebugConsole::Register({"save", "save", "writes the changed fields into the files they came from",
                            [](Application& app, const std::vector<std::string>&) -> std::string {
                                return EditorOf(app).Save();
                            }});
    return 0;
}();
}  // namespace

}  // namespace Engine
