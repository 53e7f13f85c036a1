#pragma once
#include <cmath>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>

#include "engine/core/ApplicationParts.h"
#include "engine/persist/StoreDatabase.h"

namespace Engine {

namespace PersistDetail {

// JSON has no spelling for NaN or the infinities, so a top-level float keeps them as a small
// object, {"float": "NaN"}, that reads back as nothing but a float.
inline constexpr const char* kFloatTag = "float";
inline constexpr const char* kNaN = "NaN";
inline constexpr const char* kInfinity = "Infinity";
inline constexpr const char* kMinusInfinity = "-Infinity";

template <class T>
nlohmann::json ToStored(const T& value) {
    if constexpr (std::is_floating_point_v<T>) {
        if (std::isnan(value)) return {{kFloatTag, kNaN}};
        if (std::isinf(value)) return {{kFloatTag, value > 0 ? kInfinity : kMinusInfinity}};
    }
    return nlohmann::json(value);
}

// Numbers convert between integer and floating point (truncating toward zero) when the value
// fits; nothing else converts into a number, and a number never converts into a bool.
template <class T>
std::optional<T> FromStored(const nlohmann::json& j) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return std::nullopt;
        return j.get<bool>();
    } else if constexpr (std::is_integral_v<T>) {
        using Limits = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            const auto v = j.get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(Limits::max())) return std::nullopt;
            return static_cast<T>(v);
        }
        if (j.is_number_integer()) {
            const auto v = j.get<std::int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (v < 0 || static_cast<std::uint64_t>(v) > Limits::max()) return std::nullopt;
            } else {
                if (v < Limits::min() || v > Limits::max()) return std::nullopt;
            }
            return static_cast<T>(v);
        }
        if (j.is_number_float()) {
            const double v = std::trunc(j.get<double>());
            if (!(v >= static_cast<double>(Limits::min()) && v < std::ldexp(1.0, Limits::digits)))
                return std::nullopt;
            return static_cast<T>(v);
        }
        return std::nullopt;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (j.is_number()) return static_cast<T>(j.get<double>());
        if (j.is_object() && j.size() == 1 && j.contains(kFloatTag) && j[kFloatTag].is_string()) {
            const auto& s = j[kFloatTag].get_ref<const std::string&>();
            if (s == kNaN) return std::numeric_limits<T>::quiet_NaN();
            if (s == kInfinity) return std::numeric_limits<T>::infinity();
            if (s == kMinusInfinity) return -std::numeric_limits<T>::infinity();
        }
        return std::nullopt;
    } else {
        try {
            return j.get<T>();
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
}

// Exact: as an asset file's field would take it. A whole number for an integer (4.0, never 4.7),
// a number for a float, true or false for a bool; anything else is not a T.
template <class T>
std::optional<T> FromStoredExactly(const nlohmann::json& j) {
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        if (j.is_number_float()) {
            const double v = j.get<double>();
            if (v != std::trunc(v)) return std::nullopt;
        }
    }
    return FromStored<T>(j);
}

// What a value of T looks like, for the line that sets aside one that is not.
template <class T>
std::string KindOf() {
    if constexpr (std::is_same_v<T, bool>) {
        return "true or false";
    } else if constexpr (std::is_integral_v<T>) {
        return "a whole number from " + std::to_string(std::numeric_limits<T>::min()) + " to " +
               std::to_string(std::numeric_limits<T>::max());
    } else if constexpr (std::is_floating_point_v<T>) {
        return "a number";
    } else if constexpr (std::is_same_v<T, std::string>) {
        return "text";
    } else {
        return "the type it is read as";
    }
}

}  // namespace PersistDetail

// The game's save library: typed values by key, each stored as JSON text, so any type with
// to_json / from_json (numbers, bool, strings, vectors, maps, the game's own records) can be
// saved. Every Save and Delete is committed to disk before it returns.
//
// Load returns the default when the key is missing or its value does not convert to the type
// asked for; it never throws for that. A value that is not readable at all (not JSON) is reported
// and set aside, and so is one that the caller finds out of range (SetAside). Floats nested inside containers
// or records follow JSON's own rules, so a NaN or infinity there comes back as the default.
class SaveStore {
public:
    explicit SaveStore(StoreDatabase& db) : db_(db) {}

    // Throws std::invalid_argument if the value holds text that is not valid UTF-8.
    template <class T>
    void Save(const std::string& key, const T& value) {
        SaveJson(key, PersistDetail::ToStored(value));
    }

    template <class T>
    T Load(const std::string& key, const T& defaultValue) const {
        const std::optional<nlohmann::json> stored = LoadJson(key);
        if (!stored) return defaultValue;
        std::optional<T> value = PersistDetail::FromStored<T>(*stored);
        return value ? std::move(*value) : defaultValue;
    }
    // Load for values the game's progress depends on: a stored value that is not exactly a T (a
    // fraction for a whole number, text for a number, spaces around it) is set aside with a line
    // on stderr, like an unreadable one, and the default takes its place.
    template <class T>
    T LoadExact(const std::string& key, const T& defaultValue) const {
        const std::optional<nlohmann::json> stored = LoadJson(key, true);
        if (!stored) return defaultValue;
        std::optional<T> value = PersistDetail::FromStoredExactly<T>(*stored);
        if (!value) {
            SetAside(key, "holds " + Shown(*stored) + ", not " + PersistDetail::KindOf<T>());
            return defaultValue;
        }
        return std::move(*value);
    }
    std::string Load(const std::string& key, const char* defaultValue) const {
        return Load<std::string>(key, defaultValue);
    }

    // Moves the value of `key` out of the way (kept in the file's set_aside table) with a line on
    // stderr saying `why` ("is -5, below 0"); the key then reads as missing.
    void SetAside(const std::string& key, const std::string& why) const;

    bool HasKey(const std::string& key) const;
    void Delete(const std::string& key);
    // For a StoreBatch around writes that must land together (here and in the stored settings).
    StoreDatabase& Database() const { return db_; }
    void DeleteAll();

    void SaveInt(const std::string& key, int value) { Save(key, value); }
    int LoadInt(const std::string& key, int defaultValue = 0) const { return Load(key, defaultValue); }
    void SaveFloat(const std::string& key, float value) { Save(key, value); }
    float LoadFloat(const std::string& key, float defaultValue = 0) const { return Load(key, defaultValue); }
    void SaveBool(const std::string& key, bool value) { Save(key, value); }
    bool LoadBool(const std::string& key, bool defaultValue = false) const { return Load(key, defaultValue); }
    void SaveString(const std::string& key, const std::string& value) { Save(key, value); }
    std::string LoadString(const std::string& key, const std::string& defaultValue = "") const {
        return Load(key, defaultValue);
    }

private:
    void SaveJson(const std::string& key, const nlohmann::json& value);
    static std::string Shown(const nlohmann::json& value);
    // Nothing when the key is missing or its text is not JSON (with `exact`, JSON with nothing
    // around it).
    std::optional<nlohmann::json> LoadJson(const std::string& key, bool exact = false) const;

    StoreDatabase& db_;
};

template <>
struct PieceType<Piece::Save> {
    using Type = SaveStore;
};

}  // namespace Engine
