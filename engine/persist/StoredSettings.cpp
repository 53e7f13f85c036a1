/*
 * Maps typed settings onto cells of the shared StoreDatabase. Nothing is cached here, so a getter
 * sees what the database answers at that moment, including writes it still holds only in memory.
 * Setters pass a type the statement accepts; getters branch on the type that came back and convert
 * it or fall back to the default. GetIntExact goes further and has an unusable value moved out of
 * the table.
 */
#include "engine/persist/StoredSettings.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/core/TextLimits.h"

namespace Engine {

using Statement = StoreDatabase::Statement;

void StoredSettings::SetInt(const std::string& key, int value) {
    db_.Execute(Statement::SettingPut, {std::string_view(key), static_cast<std::int64_t>(value)});
}

int StoredSettings::GetInt(const std::string& key, int defaultValue) const {
    const std::optional<StoreCell> cell = db_.Execute(Statement::SettingGet, {std::string_view(key)});
    if (!cell) return defaultValue;
    // Integers come back with 64 bits, so the range is checked before narrowing: a stored
    // 3000000000 gives the default instead of a wrapped number.
    if (const auto* i = std::get_if<std::int64_t>(&*cell))
        return *i >= INT_MIN && *i <= INT_MAX ? static_cast<int>(*i) : defaultValue;
    if (const auto* d = std::get_if<double>(&*cell)) {
        // Truncating before the range test turns -3.9 into -3 and lets 2147483647.5 through as
        // 2147483647. An infinity fails the test and is not cast.
        const double v = std::trunc(*d);
        return v >= INT_MIN && v <= INT_MAX ? static_cast<int>(v) : defaultValue;
    }
    return defaultValue;
}

int StoredSettings::GetIntExact(const std::string& key, int defaultValue) const {
    const std::optional<StoreCell> cell = db_.Execute(Statement::SettingGet, {std::string_view(key)});
    // A key that was never written is no error, so it gives the default without a report.
    if (!cell) return defaultValue;
    std::string why;
    if (const auto* i = std::get_if<std::int64_t>(&*cell)) {
        if (*i >= INT_MIN && *i <= INT_MAX) return static_cast<int>(*i);
        why = "is " + std::to_string(*i) + ", outside the int range";
    } else if (const auto* d = std::get_if<double>(&*cell)) {
        // 4.0 is accepted as 4, while 4.5 fails the equality. Infinity equals its own truncation,
        // so the range test has to reject it.
        if (*d == std::trunc(*d) && *d >= INT_MIN && *d <= INT_MAX) return static_cast<int>(*d);
        char shown[32];
        std::snprintf(shown, sizeof shown, "%.7g", *d);
        why = "is " + std::string(shown) + ", not a whole number in the int range";
    } else if (const auto* s = std::get_if<std::string>(&*cell)) {
        why = "holds the text \"" + Elided(*s) + "\", not a whole number";
    } else {
        // A NaN written by SetFloat ends up here, because it is stored as NULL.
        why = std::holds_alternative<StoreBlob>(*cell) ? "holds bytes, not a whole number"
                                                       : "holds nothing (NULL), not a whole number";
    }
    db_.SetAsideValue(false, key, why);
    return defaultValue;
}

void StoredSettings::SetFloat(const std::string& key, float value) {
    // The database turns a NaN parameter into NULL, which GetFloat turns back into NaN.
    db_.Execute(Statement::SettingPut, {std::string_view(key), static_cast<double>(value)});
}

float StoredSettings::GetFloat(const std::string& key, float defaultValue) const {
    const std::optional<StoreCell> cell = db_.Execute(Statement::SettingGet, {std::string_view(key)});
    if (!cell) return defaultValue;
    if (const auto* d = std::get_if<double>(&*cell)) return static_cast<float>(*d);
    if (const auto* i = std::get_if<std::int64_t>(&*cell)) return static_cast<float>(*i);
    if (std::holds_alternative<std::monostate>(*cell)) return std::numeric_limits<float>::quiet_NaN();
    return defaultValue;
}

void StoredSettings::SetString(const std::string& key, const std::string& value) {
    db_.Execute(Statement::SettingPut, {std::string_view(key), std::string_view(value)});
}

std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) const {
    const std::optional<StoreCell> cell = db_.Execute(Statement::SettingGet, {std::string_view(key)});
    if (!cell) return defaultValue;
    if (const auto* s = std::get_if<std::string>(&*cell)) return *s;
    return defaultValue;
}

// True when the statement yields a row, whatever its cell holds, so a stored NULL counts as
// present.
bool StoredSettings::HasKey(const std::string& key) const {
    return db_.Execute(Statement::SettingHas, {std::string_view(key)}).has_value();
}

void StoredSettings::DeleteKey(const std::string& key) {
    db_.Execute(Statement::SettingDelete, {std::string_view(key)});
}

void StoredSettings::DeleteAll() { db_.Execute(Statement::SettingDeleteAll, {}); }

}  // namespace Engine
