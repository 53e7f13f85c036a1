/*
 * Turns files below one root folder into objects that are shared by path. A request is normalised
 * by Key, looked up in assets_ and, on a miss, built by Read, which hands the file to a registered
 * loader or parses it as JSON and fills the object's fields. Fields can name further assets, so
 * Read can be entered again while it runs; loading_ holds the keys in progress. A template named
 * by an asset file stays as text until Objects() is called or a scene names it. Reload builds a
 * second object and puts its values into the first, so pointers already handed out stay valid.
 */
#include "engine/data/AssetDatabase.h"

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine/core/Application.h"
#include "engine/data/Fields.h"
#include "engine/data/JsonText.h"
#include "engine/data/SceneLoader.h"

namespace Engine {

namespace {
// A static inside a function is built on first use, so loaders can be registered from static
// initialisers of other files whatever order those run in.
std::unordered_map<std::string, AssetDatabase::FileLoader>& Loaders() {
    static std::unordered_map<std::string, AssetDatabase::FileLoader> loaders;
    return loaders;
}

// Only the initialiser matters: it runs during static initialisation and gives Application the
// factory for its asset database. SetPiece gets a plain pointer, while ownership goes back to the
// caller.
[[maybe_unused]] const bool g_provided = [] {
    Application::ProvideAssets([](Application& app, const std::filesystem::path& root) {
        auto assets = std::make_unique<AssetDatabase>(root);
        app.SetPiece(Piece::Assets, assets.get());
        return assets;
    });
    return true;
}();

// Whether the text opens with "type": "Prefab" as its first key, as the template files do.
bool OpensAsTemplate(std::string_view t) {
    size_t i = 0;
    // Skips white space, then steps over the word if it is next. A text that puts another key
    // before "type" fails here and is parsed in full by Read at once.
    auto next = [&](std::string_view word) {
        while (i < t.size() && (t[i] == ' ' || t[i] == '\n' || t[i] == '\r' || t[i] == '\t')) ++i;
        if (t.substr(i, word.size()) != word) return false;
        i += word.size();
        return true;
    };
    return next("{") && next("\"type\"") && next(":") && next("\"Prefab\"") && (next(",") || next("}"));
}

// The objects of a template file's parsed document.
void ReadTemplate(nlohmann::json& j, LoadContext& ctx, nlohmann::json& objects) {
    LoadContext::Scope s(ctx, "objects");
    if (!j.contains("objects") || !j["objects"].is_array()) ctx.Fail("a template needs a list of objects");
    // Moved rather than copied, since the list is the bulk of the document; the caller's j no
    // longer holds it.
    objects = std::move(j["objects"]);
}

// Compares whole path components, so /data/assets2 is not inside /data/assets. A folder written
// with a trailing slash ends in an empty component, which the return in the loop accepts.
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& file) {
    auto f = folder.begin();
    auto p = file.begin();
    for (; f != folder.end(); ++f, ++p)
        if (p == file.end() || *f != *p) return f->empty() && std::next(f) == folder.end();
    return true;
}
}  // namespace

std::string AssetDatabase::CheckFile(const std::string& key) const {
    std::filesystem::path p(key);
    if (key.empty()) return "an empty asset path";
    if (p.is_absolute()) return "an asset path is relative to the assets folder, not absolute";
    if (!p.empty() && *p.begin() == "..") return "the path leads outside the assets folder";
    // Each step below the root is looked at without following links; only a path that passes a
    // link needs resolving, to see whether what it reaches is still inside the folder.
    std::filesystem::path file = root_;
    bool linked = false;
    struct stat st {};
    for (const auto& part : p) {
        if (part.empty() || part == ".") continue;
        // Refuses any "..", even one that would stay inside. Key has already folded a name such as
        // a/../b.json into b.json, so what is left here leads upwards.
        if (part == "..") return "the path leads outside the assets folder";
        file /= part;
        // lstat describes the link itself rather than its target, which is how a link at any step
        // gets noticed.
        if (lstat(file.c_str(), &st) != 0) return "file not found in " + root_.string();
        if (S_ISLNK(st.st_mode)) linked = true;
    }
    if (linked) {
        // Overwrites st with the target's data, so the type and size tests below judge the file
        // that would be read.
        if (stat(file.c_str(), &st) != 0) return "file not found in " + root_.string();
        if (!S_ISREG(st.st_mode)) return "not a regular file";
        // A link may point anywhere; what it reaches must still be inside the folder.
        std::error_code ec;
        const auto target = std::filesystem::weakly_canonical(file, ec);
        if (!ec && !Inside(CanonicalRoot(), target)) return "the path leads outside the assets folder";
    }
    // st now describes the last step. For a key such as "." no step was taken and st is still
    // zeroed, which is no regular file either.
    if (!S_ISREG(st.st_mode)) return "not a regular file";
    const auto size = static_cast<uintmax_t>(st.st_size);
    // Exactly 64 MiB (67108864 bytes) still passes; one byte more is refused, and the shift by 20
    // turns the limit back into 64 for the message.
    if (size > kMaxFileBytes)
        return "the file has " + std::to_string(size) + " bytes, more than the " +
               std::to_string(kMaxFileBytes >> 20) + " MiB an asset may have";
    return "";
}

const std::filesystem::path& AssetDatabase::CanonicalRoot() const {
    // root_ is set only by the constructor, so one resolved copy serves for the object's lifetime.
    if (!canonicalRoot_) {
        std::error_code ec;
        canonicalRoot_ = std::filesystem::weakly_canonical(root_, ec);
        if (ec) canonicalRoot_ = root_;
    }
    return *canonicalRoot_;
}

Prefab::Prefab() : objects_(std::make_unique<nlohmann::json>(nlohmann::json::array())) {}
Prefab::~Prefab() = default;

void Prefab::ParseNow() const {
    nlohmann::json j = ParseJsonText(unparsed_->text, AssetPath());
    LoadContext ctx;
    ctx.file = AssetPath();
    // The text opened as a template; a later "type" of the same object would have made it another kind.
    if (!j.is_object() || !j.contains("type") || j["type"] != "Prefab") {
        LoadContext::Scope s(ctx, "type");
        ctx.Fail("a template file names no other type");
    }
    nlohmann::json objects;
    ReadTemplate(j, ctx, objects);
    *objects_ = std::move(objects);
    // Dropped only once everything has succeeded: after a failure the text is still there, and the
    // next call raises the error again.
    unparsed_.reset();
}

void Prefab::Parse() const {
    try {
        ParseNow();
    } catch (const LoadError& e) {
        // unparsed_ is still set here because ParseNow clears it as its last step, so the referrer
        // can be read.
        throw LoadError(std::string(e.what()) + " (referenced from " + unparsed_->referrer + ")");
    }
}

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

std::vector<std::string> AssetDatabase::BuildList() {
    std::vector<std::string> list;
    // A project without build.json has an empty list, not an error.
    if (!Exists("build.json")) return list;
    auto j = ReadJson("build.json");
    if (!j.is_object() || !j.contains("scenes") || !j["scenes"].is_array())
        throw LoadError("build.json: /: expected {\"scenes\": [paths]}");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
        if (!j["scenes"][i].is_string())
            throw LoadError("build.json: /scenes/" + std::to_string(i) + ": expected a path");
        list.push_back(j["scenes"][i].get<std::string>());
    }
    return list;
}

std::vector<SceneObject*> AssetDatabase::StageScene(Scene& scene, const std::string& path) {
    // A scene's document is not kept in assets_; each call reads the file again.
    auto j = ReadJson(path);
    if (!j.is_object() || !j.contains("objects"))
        throw LoadError(path + ": /: a scene file holds {\"objects\": [...]}");
    return BuildObjects(scene, j["objects"], path, *this).roots;
}

void AssetDatabase::RegisterLoader(const std::string& extension, FileLoader loader) {
    // The key includes the dot, as path::extension returns it. A second loader for the same
    // extension replaces the first.
    Loaders()[extension] = std::move(loader);
}

std::filesystem::path AssetDatabase::Resolve(const std::string& path) const { return root_ / Key(path); }

std::string AssetDatabase::Key(const std::string& path) const {
    std::filesystem::path p(path);
    // A name the file system refuses (too long, say) is simply not there.
    std::error_code ec;
    // Returned unchanged, so that CheckFile can name the problem.
    if (path.empty() || p.is_absolute()) return path;
    // A data file is named as it is, whether it is there or not.
    if (p.extension() == ".json") return p.lexically_normal().generic_string();
    if (std::filesystem::is_regular_file(root_ / p, ec)) return p.lexically_normal().generic_string();
    if (!p.has_extension() || p.extension() != ".json") {
        std::filesystem::path withJson = p;
        // Appends instead of replacing an extension: "enemy.v2" is tried as "enemy.v2.json".
        withJson += ".json";
        if (std::filesystem::is_regular_file(root_ / withJson, ec))
            return withJson.lexically_normal().generic_string();
    }
    return p.lexically_normal().generic_string();
}

bool AssetDatabase::Exists(const std::string& path) const {
    const std::string key = Key(path);
    // An asset registered by Add counts as existing even without a file.
    return assets_.count(key) || CheckFile(key).empty();
}

std::string AssetDatabase::ReadText(const std::string& key) const {
    if (std::string problem = CheckFile(key); !problem.empty()) throw LoadError(Elided(key) + ": " + problem);
    std::ifstream in(root_ / key, std::ios::binary);
    if (!in) throw LoadError(key + ": file not found in " + root_.string());
    std::stringstream ss;
    ss << in.rdbuf();
    return std::move(ss).str();
}

nlohmann::json AssetDatabase::ReadJson(const std::string& path) const {
    const std::string key = Key(path);
    return ParseJsonText(ReadText(key), key);
}

Object* AssetDatabase::Add(const std::string& path, std::unique_ptr<Object> asset) {
    std::string key = Key(path);
    // Only the path is set; OnLoaded is not called for an asset made in code.
    if (auto* a = dynamic_cast<Asset*>(asset.get())) a->path_ = key;
    Object* raw = asset.get();
    // An asset already held under this key is destroyed here, so no pointer to it may be used
    // afterwards.
    assets_[key] = std::move(asset);
    return raw;
}

Object* AssetDatabase::Load(const std::string& path) {
    std::string key = Key(path);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
    std::unique_ptr<Object> made = Read(key);
    Object* raw = made.get();
    // Stored only after Read has returned, so a failed load leaves no entry and the next request
    // tries again. The key is looked up afresh because nested loads may have rehashed the map.
    assets_[key] = std::move(made);
    return raw;
}

Object* AssetDatabase::Load(const std::string& path, const LoadContext& from) {
    // Scenes and templates (which may refer to objects) build what they name right away, so
    // only references from asset files wait.
    const bool scene = static_cast<bool>(from.resolveObject);
    std::string key = Key(path);
    if (auto it = assets_.find(key); it != assets_.end()) {
        // An asset file may have left this template as text. A scene needs the objects now, so it
        // is parsed here, and ParseNow raises the file's own error without the earlier referrer.
        if (auto* prefab = dynamic_cast<Prefab*>(it->second.get()); prefab && prefab->unparsed_ && scene)
            prefab->ParseNow();
        return it->second.get();
    }
    // A null second argument makes Read parse a template at once; passing &from lets it wait and
    // records who asked.
    std::unique_ptr<Object> made = Read(key, scene ? nullptr : &from);
    Object* raw = made.get();
    assets_[key] = std::move(made);
    return raw;
}

Object* AssetDatabase::Find(const std::string& path) const {
    auto it = assets_.find(Key(path));
    return it == assets_.end() ? nullptr : it->second.get();
}

std::vector<std::string> AssetDatabase::LoadedPaths() const {
    std::vector<std::string> out;
    // The map is unordered, so the paths come in no particular order.
    for (const auto& [key, asset] : assets_) out.push_back(key);
    return out;
}

void AssetDatabase::Reload(const std::string& path) {
    const std::string key = Key(path);
    auto it = assets_.find(key);
    if (it == assets_.end()) throw std::invalid_argument(key + ": not loaded");
    // Taken before Read, whose nested loads may rehash the map and invalidate the iterator; the
    // object itself stays where it is.
    Object& live = *it->second;
    // Everything that can fail in reading happens on the separate object, before the live one is
    // touched.
    std::unique_ptr<Object> fresh = Read(key);
    if (typeid(*fresh) != typeid(live)) throw LoadError(key + ": /type: a reload cannot change the type");
    if (auto* prefab = dynamic_cast<Prefab*>(&live)) {
        *prefab->objects_ = std::move(*static_cast<Prefab&>(*fresh).objects_);
        // Text still waiting from the first load would otherwise be parsed later and overwrite the
        // new objects.
        prefab->unparsed_.reset();
    } else if (const TypeInfo* info = TypeRegistry::Instance().FindFor(live)) {
        // References to other assets stay what the fresh read found: the same shared objects.
        CloneContext same;
        info->ForEachField([&](const FieldInfo& f) { f.copy(&live, fresh.get(), same); });
    }
    if (auto* a = dynamic_cast<Asset*>(&live)) {
        ++a->revision_;
        // Read has already run OnLoaded on the fresh object, but only registered fields were
        // copied, so the live one needs its own call.
        if (!dynamic_cast<Prefab*>(a)) a->OnLoaded();
    }
}

std::unique_ptr<Object> AssetDatabase::Read(const std::string& key, const LoadContext* deferFrom) {
    // If a.json names b.json and b.json names a.json, loading_ holds both when a.json comes up
    // again, and the message ends in "a.json -> b.json -> a.json".
    for (auto& l : loading_)
        if (l == key) {
            std::string chain;
            for (auto& x : loading_) chain += x + " -> ";
            throw LoadError(key + ": asset reference cycle: " + chain + key);
        }
    loading_.push_back(key);
    // Removes the key on a throw as well; a key left behind would make the next load of that file
    // look like a cycle.
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loading_};

    std::string ext = std::filesystem::path(key).extension().string();
    std::unique_ptr<Object> made;
    if (!ext.empty() && ext != ".json") {
        auto it = Loaders().find(ext);
        if (it == Loaders().end()) throw LoadError(key + ": no loader for '" + ext + "' files");
        // A registered loader opens the file by itself, so the check is made here; the JSON branch
        // gets it through ReadText.
        if (std::string problem = CheckFile(key); !problem.empty())
            throw LoadError(Elided(key) + ": " + problem);
        made = it->second(root_ / key, key);
    } else if (std::string text = ReadText(key); deferFrom && OpensAsTemplate(text)) {
        auto prefab = std::make_unique<Prefab>();
        prefab->unparsed_ = std::make_unique<Prefab::Unparsed>(
            Prefab::Unparsed{std::move(text), deferFrom->file + ": " + deferFrom->Pointer()});
        made = std::move(prefab);
    } else {
        nlohmann::json j = ParseJsonText(text, key);
        LoadContext ctx;
        ctx.file = key;
        // Lets field readers load the assets they name, which is how Read comes to be nested.
        ctx.assets = this;
        if (!j.is_object()) ctx.Fail("an asset file holds one object with a \"type\"");
        if (!j.contains("type") || !j["type"].is_string()) ctx.Fail("missing \"type\"");
        std::string type = j["type"].get<std::string>();
        if (type == "Prefab") {
            auto prefab = std::make_unique<Prefab>();
            ReadTemplate(j, ctx, *prefab->objects_);
            made = std::move(prefab);
        } else {
            const TypeInfo* info = TypeRegistry::Instance().Find(type);
            {
                LoadContext::Scope s(ctx, "type");
                if (!info) ctx.Fail("unknown type '" + type + "'");
                if (info->kind != TypeKind::Asset || !info->factory)
                    ctx.Fail("'" + type + "' is not an asset type");
            }
            made = info->factory();
            // Fields the file leaves out keep the values the factory gave them. nlohmann::json
            // sorts object keys, so fields are read in alphabetical order, not in file order.
            for (auto it = j.begin(); it != j.end(); ++it) {
                if (it.key() == "type") continue;
                LoadContext::Scope s(ctx, it.key());
                const FieldInfo* f = info->FindField(it.key());
                if (!f) ctx.Fail("unknown field '" + it.key() + "' of " + info->name);
                f->read(static_cast<Object*>(made.get()), it.value(), ctx);
            }
        }
    }
    if (!made) throw LoadError(key + ": the loader produced nothing");
    // The name is the file name without folder and extension: levels/one.json becomes "one".
    made->SetName(std::filesystem::path(key).stem().string());
    if (auto* a = dynamic_cast<Asset*>(made.get())) {
        // Set before OnLoaded, so the hook can use AssetPath(); a waiting template also needs it
        // later to name its file in errors.
        a->path_ = key;
        a->OnLoaded();
    }
    return made;
}

}  // namespace Engine
