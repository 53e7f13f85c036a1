/*
 * Keeps JSON values as text in the store database and checks that text on the way back. LoadJson
 * runs its checks in order; text that fails one is moved out through SetAside and reads as
 * nothing, the same as a missing key.
 */
#include "engine/persist/SaveStore.h"

#include <cctype>
#include <stdexcept>

#include "engine/core/TextLimits.h"

namespace Engine {

using Statement = StoreDatabase::Statement;

void SaveStore::SaveJson(const std::string& key, const nlohmann::json& value) {
    std::string text;
    try {
        // dump throws on invalid UTF-8 before the database is touched, so the old value stays.
        text = value.dump();
    } catch (const nlohmann::json::type_error& e) {
        throw std::invalid_argument("thumbduel: cannot save \"" + key + "\": " + e.what());
    }
    db_.Execute(Statement::SavePut, {std::string_view(key), std::string_view(text)});
}

std::optional<nlohmann::json> SaveStore::LoadJson(const std::string& key, bool exact) const {
    const std::optional<StoreCell> cell = db_.Execute(Statement::SaveGet, {std::string_view(key)});
    if (!cell) return std::nullopt;
    const auto* text = std::get_if<std::string>(&*cell);
    if (!text) {
        // A NULL cell counts as missing and is not reported; a number or blob is.
        if (!std::holds_alternative<std::monostate>(*cell)) SetAside(key, "holds no text");
        return std::nullopt;
    }
    // The store writes values bare; " 4" was made by hand.
    if (exact && !text->empty() &&
        (std::isspace(static_cast<unsigned char>(text->front())) ||
         std::isspace(static_cast<unsigned char>(text->back())))) {
        SetAside(key, "holds " + Shown(nlohmann::json(*text)) + ", with spaces around the value");
        return std::nullopt;
    }
    // Deep nesting is refused before parsing: the values are read recursively.
    if (JsonNestingBeyond(*text, kJsonNestingLimit)) {
        SetAside(key, "holds JSON nested too deep");
        return std::nullopt;
    }
    // With exceptions off, bad text gives a discarded value instead of a throw.
    nlohmann::json value = nlohmann::json::parse(*text, nullptr, false);
    if (value.is_discarded()) {
        SetAside(key, "holds text that is not JSON");
        return std::nullopt;
    }
    return value;
}

std::string SaveStore::Shown(const nlohmann::json& value) {
    // Replacing invalid UTF-8 keeps this from throwing while the message about a bad value is
    // built.
    return Elided(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

void SaveStore::SetAside(const std::string& key, const std::string& why) const {
    db_.SetAsideValue(true, key, why);
}

bool SaveStore::HasKey(const std::string& key) const {
    // Any row counts, readable or not, so this can be true for a key that LoadJson then refuses.
    return db_.Execute(Statement::SaveHas, {std::string_view(key)}).has_value();
}

void SaveStore::Delete(const std::string& key) {
    db_.Execute(Statement::SaveDelete, {std::string_view(key)});
}

void SaveStore::DeleteAll() { db_.Execute(Statement::SaveDeleteAll, {}); }

}  // namespace Engine
