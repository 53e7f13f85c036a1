#include "engine/persist/SaveStore.h"

#include <stdexcept>

namespace Engine {

using Statement = StoreDatabase::Statement;

void SaveStore::SaveJson(const std::string& key, const nlohmann::json& value) {
    std::string text;
    try {
        text = value.dump();
    } catch (const nlohmann::json::type_error& e) {
        throw std::invalid_argument("thumbduel: cannot save \"" + key + "\": " + e.what());
    }
    db_.Execute(Statement::SavePut, {std::string_view(key), std::string_view(text)});
}

std::optional<nlohmann::json> SaveStore::LoadJson(const std::string& key) const {
    const std::optional<StoreCell> cell = db_.Execute(Statement::SaveGet, {std::string_view(key)});
    if (!cell) return std::nullopt;
    const auto* text = std::get_if<std::string>(&*cell);
    if (!text) return std::nullopt;
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    return value;
}

bool SaveStore::HasKey(const std::string& key) const {
    return db_.Execute(Statement::SaveHas, {std::string_view(key)}).has_value();
}

void SaveStore::Delete(const std::string& key) {
    db_.Execute(Statement::SaveDelete, {std::string_view(key)});
}

void SaveStore::DeleteAll() { db_.Execute(Statement::SaveDeleteAll, {}); }

}  // namespace Engine
