#pragma once
#include <charconv>
#include <string>
#include <type_traits>

namespace Zub::UI {

// A value as the interface writes it by default: whole floats without a fraction ("100"), others
// with the shortest digits that read back the same ("1.5", "150.5").
template <class T>
std::string DefaultText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "True" : "False";
    } else if constexpr (std::is_arithmetic_v<T>) {
        char buffer[64];
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        return std::string(buffer, result.ptr);
    } else if constexpr (std::is_convertible_v<T, std::string>) {
        return std::string(value);
    } else {
        return std::to_string(value);
    }
}

}  // namespace Zub::UI
