#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/ApplicationParts.h"
#include "engine/data/Registry.h"

namespace Engine {

// Base of data loaded from the assets folder; shared by every user of the same path.
class Asset : public Object {
public:
    const std::string& AssetPath() const { return path_; }
    // Runs after the fields have been read, and again when a reload replaced them.
    virtual void OnLoaded() {}
    // Counts the reloads of the file in place, so that users can tell their caches are stale.
    uint32_t Revision() const { return revision_; }

private:
    friend class AssetDatabase;
    std::string path_;
    uint32_t revision_ = 0;
};

// An object template: the same shape as a scene's object list, with exactly one root.
class Prefab : public Asset {
public:
    Prefab();
    ~Prefab() override;
    // A template that an asset file lists (a level, an outfit's part) is read as text and parsed
    // the first time its objects are wanted; a file that does not parse then raises its
    // LoadError here.
    nlohmann::json& Objects() {
        if (unparsed_) Parse();
        return *objects_;
    }
    const nlohmann::json& Objects() const {
        if (unparsed_) Parse();
        return *objects_;
    }

private:
    friend class AssetDatabase;
    struct Unparsed {
        std::string text;
        std::string referrer;  // "file: /json/path" of the reference that first asked for it
    };
    // Raises the file's own LoadError, without saying where it was asked for.
    void ParseNow() const;
    void Parse() const;
    // Behind a pointer, so that the many users of assets need not parse the JSON library.
    std::unique_ptr<nlohmann::json> objects_;
    mutable std::unique_ptr<Unparsed> unparsed_;
};

class AssetDatabase : public SceneSource {
public:
    using FileLoader =
        std::function<std::unique_ptr<Object>(const std::filesystem::path& file, const std::string& name)>;

    explicit AssetDatabase(std::filesystem::path root);
    ~AssetDatabase() override;
    const std::filesystem::path& Root() const { return root_; }

    // By path inside the assets folder; ".json" may be left out. Loaded once, then shared.
    Object* Load(const std::string& path);
    // The same for a reference read from data: templates that asset files list wait to be parsed
    // until their objects are wanted.
    Object* Load(const std::string& path, const LoadContext& from);
    template <class T>
    T* Load(const std::string& path) {
        Object* o = Load(path);
        T* t = dynamic_cast<T*>(o);
        if (!t) throw LoadError(path + ": is not a " + ShortTypeName(TypeDisplayName(typeid(T))));
        return t;
    }
    // Settings assets live under Resources/ and are named after their class.
    template <class T>
    T* LoadResource(const std::string& name) {
        return Load<T>("Resources/" + name);
    }
    bool Exists(const std::string& path) const;
    // The asset already loaded from a path, or null.
    Object* Find(const std::string& path) const;
    // Reads a loaded asset's file again and puts the new values into the same object, so every
    // holder sees them. All or nothing: a file that does not load raises its LoadError and the
    // asset keeps its values.
    void Reload(const std::string& path);
    // Paths inside the folder of the assets loaded so far.
    std::vector<std::string> LoadedPaths() const;
    // Registers an asset made in code under a path, as if it had been loaded from there.
    Object* Add(const std::string& path, std::unique_ptr<Object> asset);
    // Reads and parses a JSON file; malformed files raise a LoadError naming the file.
    nlohmann::json ReadJson(const std::string& path) const;
    std::filesystem::path Resolve(const std::string& path) const;

    // From build.json ("scenes": list of scene file paths).
    std::vector<std::string> BuildList() override;
    std::vector<SceneObject*> StageScene(Scene& scene, const std::string& path) override;

    static void RegisterLoader(const std::string& extension, FileLoader loader);

    // Largest file an asset may be read from.
    static constexpr uintmax_t kMaxFileBytes = uintmax_t{64} << 20;

private:
    // Why `key` may not be read (absolute, outside the folder, not a regular file, too large);
    // empty when it may.
    std::string CheckFile(const std::string& key) const;
    std::string Key(const std::string& path) const;
    // Resolved once, on the first path that passes a link.
    const std::filesystem::path& CanonicalRoot() const;
    std::unique_ptr<Object> Read(const std::string& key, const LoadContext* deferFrom = nullptr);
    std::string ReadText(const std::string& key) const;
    std::filesystem::path root_;
    mutable std::optional<std::filesystem::path> canonicalRoot_;
    std::unordered_map<std::string, std::unique_ptr<Object>> assets_;
    std::vector<std::string> loading_;
};

template <>
struct PieceType<Piece::Assets> {
    using Type = AssetDatabase;
};

}  // namespace Engine
