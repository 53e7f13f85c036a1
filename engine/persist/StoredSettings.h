#pragma once
#include <string>

#include "engine/core/ApplicationParts.h"
#include "engine/persist/StoreDatabase.h"

namespace Engine {

// The engine's stored settings: ints, floats and strings by key, in their own table beside the
// save store. Every Set and Delete is committed to disk before it returns.
//
// Each value keeps the type it was written with. Reading an int as a float or a float as an int
// converts (toward zero, and only when it fits in an int); anything else, such as a string that
// holds a number, reads as the default. A NaN reads back as NaN from GetFloat and as the default
// from GetInt.
class StoredSettings {
public:
    explicit StoredSettings(StoreDatabase& db) : db_(db) {}

    void SetInt(const std::string& key, int value);
    int GetInt(const std::string& key, int defaultValue = 0) const;
    // GetInt for values the game's progress depends on: anything stored under the key that is not
    // a whole number in the int range (text, a fraction, NULL) is set aside with a line on stderr
    // and the default takes its place.
    int GetIntExact(const std::string& key, int defaultValue = 0) const;
    void SetFloat(const std::string& key, float value);
    float GetFloat(const std::string& key, float defaultValue = 0) const;
    void SetString(const std::string& key, const std::string& value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "") const;

    bool HasKey(const std::string& key) const;
    void DeleteKey(const std::string& key);
    void DeleteAll();

private:
    StoreDatabase& db_;
};

template <>
struct PieceType<Piece::Settings> {
    using Type = StoredSettings;
};

}  // namespace Engine
