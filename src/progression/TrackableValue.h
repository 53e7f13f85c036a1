#pragma once
#include <cmath>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Event.h"

namespace Zub::Databases {

// An observable value: Changed(v) is raised after a write that changes it. The initial value can
// be fetched lazily by `firstGet`, which runs once, at the first read or write.
template <class T>
class TrackableValue {
public:
    Engine::Event<T> Changed;

    explicit TrackableValue(T value = T{}, std::function<T()> firstGet = {})
        : _value(std::move(value)), _firstGet(std::move(firstGet)) {}
    virtual ~TrackableValue() = default;

    virtual T Value() {
        RunFirstGet();
        return _value;
    }
    virtual void SetValue(T v) {
        RunFirstGet();
        if (Same(v, _value)) return;
        _value = v;
        Changed.Invoke(v);
    }

protected:
    void RunFirstGet() {
        if (!_firstGet || _firstGetExecuted) return;
        _firstGetExecuted = true;
        _value = _firstGet();
    }
    // NaN counts as equal to NaN, so writing it again is not a change.
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_floating_point_v<T>)
            return a == b || (std::isnan(a) && std::isnan(b));
        else
            return a == b;
    }

    T _value;
    std::function<T()> _firstGet;
    bool _firstGetExecuted = false;
};

}  // namespace Zub::Databases
