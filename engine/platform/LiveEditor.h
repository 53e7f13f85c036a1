#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class Application;
class SceneObject;
struct FieldInfo;

// Editing a running game: one selected object (of the scene, or a loaded asset) whose registered
// fields can be read and changed live, the changed values written back into the files they came
// from, and, once watching, the files under the assets folder loaded again as they are saved.
// Made by the developer console on first use; until then loads keep no record of their files.
class LiveEditor {
public:
    explicit LiveEditor(Application& app);
    ~LiveEditor();

    // An object of the scene by its path of names from a root ("Canvas/MoneyBar") or by a name
    // no other object has, or a loaded asset by its path ("Resources/CoreSettings").
    std::string Select(const std::string& path);
    void Select(Object* target);
    Object* Selection() const { return selection_.Get(); }
    // What has fields: the selected object's components, or the selected asset itself.
    std::vector<Object*> Parts() const;
    // A part's registered fields; a transform also offers its object's position, rotation and
    // scale, which files write on the object.
    static std::vector<const FieldInfo*> FieldsOf(const Object& part);

    // "Type.field", or "field" when one part has it; no name lists every field of the selection.
    std::string Get(const std::string& field) const;
    // The value is JSON; a bare word is taken as a string (an enumeration's name).
    std::string Set(const std::string& field, const std::string& value);
    // Gives a field of a part a new value through the registry, which checks it as a load would;
    // returns the refusal (file, JSON path and the registry's message), empty once applied.
    std::string Apply(Object& part, const FieldInfo& field, const nlohmann::json& value);
    // Writes the changed fields into their files, touching only their values' text.
    std::string Save();
    size_t PendingChanges() const { return changes_.size(); }
    bool IsChanged(const Object& part, const FieldInfo& field) const;

    // The value as data writes it, references named by their paths in the scene.
    nlohmann::json Value(const Object& part, const FieldInfo& field) const;
    static std::string PathOf(const SceneObject& object);

    void StartWatching();
    bool Watching() const { return watching_; }
    // Called every frame; looks at the files a few times a second and reloads what changed.
    void Poll();
    // Files that were saved but do not load, with the load error; kept until they load.
    const std::map<std::string, std::string>& Errors() const { return errors_; }

private:
    struct Change {
        Ref<Object> part;
        const FieldInfo* field;
        std::string value;  // JSON text as applied
    };
    struct Destination {
        std::string file;
        std::vector<std::string> path;
        std::string problem;
    };
    struct Stamp {
        std::filesystem::file_time_type time;
        uintmax_t size = 0;
        // Of files written in the last moments only: a second write within the clock tick of
        // the first leaves time and size alike.
        size_t hash = 0;
        bool Same(const Stamp& o) const {
            return time == o.time && size == o.size && (hash == 0 || o.hash == 0 || hash == o.hash);
        }
    };

    Destination Where(const Object& part, const FieldInfo& field) const;
    Object* Resolve(const std::string& id) const;
    std::string FindField(const std::string& spec, Object*& part, const FieldInfo*& field) const;
    std::map<std::string, Stamp> Snapshot() const;
    void ReloadFiles(const std::vector<std::string>& files);
    void Fail(const std::string& file, const std::string& error);

    Application& app_;
    Ref<Object> selection_;
    std::map<std::pair<uint64_t, std::string>, Change> changes_;
    bool watching_ = false;
    double nextPoll_ = 0;
    std::map<std::string, Stamp> stamps_;
    std::map<std::string, std::string> errors_;
};

}  // namespace Engine
