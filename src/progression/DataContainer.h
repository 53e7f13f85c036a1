#pragma once
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/Application.h"
#include "engine/persist/SaveStore.h"
#include "src/progression/TrackableValue.h"

namespace Zub::Databases {

// A TrackableValue kept under a key of the save store. Changed compares with the last value
// written through this object (starting at the default), not with what the store holds.
template <class T>
class DataContainer : public TrackableValue<T> {
public:
    DataContainer(std::string key, T defaultValue, bool alwaysLoad = true, bool alwaysSave = true)
        : TrackableValue<T>(defaultValue),
          _value(defaultValue),
          _key(std::move(key)),
          _defaultValue(std::move(defaultValue)),
          _alwaysLoad(alwaysLoad),
          _alwaysSave(alwaysSave) {}

    T Value() override {
        if (_alwaysLoad) return Checked(Store().template LoadExact<T>(_key, _defaultValue));
        if (!_wasLoad) {
            Load();
            _wasLoad = true;
        }
        return _value;
    }
    // Saves on every write, also when nothing changed.
    void SetValue(T v) override {
        TrackableValue<T>::SetValue(v);
        _value = v;
        if (_alwaysSave) Save();
    }

    void Save() { Store().Save(_key, _value); }
    void Load() { _value = Checked(Store().template LoadExact<T>(_key, _defaultValue)); }
    // A stored value outside [low, high] (edited by hand, written by a faulty build) is set aside
    // with a report and reads as the default, rather than being played with.
    void SetValidRange(T low, T high) {
        _low = low;
        _high = high;
        _ranged = true;
    }
    // Deletes the key; the values in memory stay as they are.
    void Clear() { Store().Delete(_key); }

    const std::string& Key() const { return _key; }

private:
    T Checked(T v) {
        if constexpr (std::is_arithmetic_v<T>) {
            if (_ranged && !(v >= _low && v <= _high)) {
                Store().SetAside(_key, "is " + std::to_string(v) + ", outside " + std::to_string(_low) +
                                           " to " + std::to_string(_high));
                return _defaultValue;
            }
        }
        return v;
    }
    static Engine::SaveStore& Store() { return Engine::Application::Current().Save(); }

    T _value;
    std::string _key;
    T _defaultValue;
    bool _wasLoad = false;
    bool _alwaysLoad;
    bool _alwaysSave;
    bool _ranged = false;
    T _low{}, _high{};
};

}  // namespace Zub::Databases
