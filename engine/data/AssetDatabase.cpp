#include "engine/data/AssetDatabase.h"

#include <fstream>
#include <sstream>

#include "engine/data/Fields.h"

namespace Engine {

namespace {
std::unordered_map<std::string, AssetDatabase::FileLoader>& Loaders() {
    static std::unordered_map<std::string, AssetDatabase::FileLoader> loaders;
    return loaders;
}
}  // namespace

AssetDatabase::AssetDatabase(std::filesystem::path root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

void AssetDatabase::RegisterLoader(const std::string& extension, FileLoader loader) {
    Loaders()[extension] = std::move(loader);
}

std::filesystem::path AssetDatabase::Resolve(const std::string& path) const { return root_ / Key(path); }

std::string AssetDatabase::Key(const std::string& path) const {
    std::filesystem::path p(path);
    if (p.is_absolute()) return path;
    if (std::filesystem::is_regular_file(root_ / p)) return p.lexically_normal().generic_string();
    if (!p.has_extension() || p.extension() != ".json") {
        std::filesystem::path withJson = p;
        withJson += ".json";
        if (std::filesystem::is_regular_file(root_ / withJson)) return withJson.lexically_normal().generic_string();
    }
    return p.lexically_normal().generic_string();
}

bool AssetDatabase::Exists(const std::string& path) const {
    return assets_.count(Key(path)) || std::filesystem::is_regular_file(root_ / Key(path));
}

nlohmann::json AssetDatabase::ReadJson(const std::string& path) const {
    std::string key = Key(path);
    std::ifstream in(root_ / key, std::ios::binary);
    if (!in) throw LoadError(key + ": file not found in " + root_.string());
    std::stringstream ss;
    ss << in.rdbuf();
    try {
        return nlohmann::json::parse(ss.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw LoadError(key + ": malformed JSON at byte " + std::to_string(e.byte) + ": " + e.what());
    }
}

Object* AssetDatabase::Add(const std::string& path, std::unique_ptr<Object> asset) {
    std::string key = Key(path);
    if (auto* a = dynamic_cast<Asset*>(asset.get())) a->path_ = key;
    Object* raw = asset.get();
    assets_[key] = std::move(asset);
    return raw;
}

Object* AssetDatabase::Load(const std::string& path) {
    std::string key = Key(path);
    if (auto it = assets_.find(key); it != assets_.end()) return it->second.get();
    for (auto& l : loading_)
        if (l == key) {
            std::string chain;
            for (auto& x : loading_) chain += x + " -> ";
            throw LoadError(key + ": asset reference cycle: " + chain + key);
        }
    loading_.push_back(key);
    struct Pop {
        std::vector<std::string>& v;
        ~Pop() { v.pop_back(); }
    } pop{loading_};

    std::string ext = std::filesystem::path(key).extension().string();
    std::unique_ptr<Object> made;
    if (!ext.empty() && ext != ".json") {
        auto it = Loaders().find(ext);
        if (it == Loaders().end()) throw LoadError(key + ": no loader for '" + ext + "' files");
        if (!std::filesystem::is_regular_file(root_ / key)) throw LoadError(key + ": file not found in " + root_.string());
        made = it->second(root_ / key, key);
    } else {
        nlohmann::json j = ReadJson(key);
        LoadContext ctx;
        ctx.file = key;
        ctx.assets = this;
        if (!j.is_object()) ctx.Fail("an asset file holds one object with a \"type\"");
        if (!j.contains("type") || !j["type"].is_string()) ctx.Fail("missing \"type\"");
        std::string type = j["type"].get<std::string>();
        if (type == "Prefab") {
            auto prefab = std::make_unique<Prefab>();
            LoadContext::Scope s(ctx, "objects");
            if (!j.contains("objects") || !j["objects"].is_array()) ctx.Fail("a template needs a list of objects");
            prefab->objects = j["objects"];
            made = std::move(prefab);
        } else {
            const TypeInfo* info = TypeRegistry::Instance().Find(type);
            {
                LoadContext::Scope s(ctx, "type");
                if (!info) ctx.Fail("unknown type '" + type + "'");
                if (info->kind != TypeKind::Asset || !info->factory) ctx.Fail("'" + type + "' is not an asset type");
            }
            made = info->factory();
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
    made->SetName(std::filesystem::path(key).stem().string());
    if (auto* a = dynamic_cast<Asset*>(made.get())) {
        a->path_ = key;
        a->OnLoaded();
    }
    Object* raw = made.get();
    assets_[key] = std::move(made);
    return raw;
}

}  // namespace Engine
