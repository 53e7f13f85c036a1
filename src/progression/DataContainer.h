#pragma once
#include <string>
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
        if (_alwaysLoad) return Store().template Load<T>(_key, _defaultValue);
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
    void Load() { _value = Store().template Load<T>(_key, _defaultValue); }
    // Deletes the key; the values in memory stay as they are.
    void Clear() { Store().Delete(_key); }

    const std::string& Key() const { return _key; }

private:
    static Engine::SaveStore& Store() { return Engine::Application::Current().Save(); }

    T _value;
    std::string _key;
    T _defaultValue;
    bool _wasLoad = false;
    bool _alwaysLoad;
    bool _alwaysSave;
};

}  // namespace Zub::Databases
