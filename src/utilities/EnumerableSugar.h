#pragma once
#include <array>
#include <memory>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Random.h"
#include "src/utilities/DMath.h"

namespace Zub::Utilities {

namespace EnumerableDetail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Engine::Ref<T>> : std::true_type {};

// Whether an element counts as none: missing pointers and handles, and destroyed objects.
// Values (numbers and the like) never do.
template <class T>
bool IsNone(const T& x) {
    if constexpr (std::is_pointer_v<T>) {
        using P = std::remove_cv_t<std::remove_pointer_t<T>>;
        if constexpr (std::is_base_of_v<Engine::Object, P>)
            return !Engine::IsAlive(x);
        else
            return x == nullptr;
    } else if constexpr (IsRef<T>::value) {
        return !x;
    } else if constexpr (std::is_constructible_v<bool, const T&> && !std::is_arithmetic_v<T>) {
        return !static_cast<bool>(x);  // smart pointers, callbacks
    } else {
        return false;
    }
}
}  // namespace EnumerableDetail

struct EnumerableSugar {
    // True when the collection is missing, empty, or starts with a none.
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>* list) {
        return !list || IsNullOrEmpty(*list);
    }
    template <class T>
    static bool IsNullOrEmpty(const std::vector<T>& list) {
        return list.empty() || EnumerableDetail::IsNone(list.front());
    }
    template <class T, size_t N>
    static bool IsNullOrEmpty(const std::array<T, N>& array) {
        return N == 0 || EnumerableDetail::IsNone(array.front());
    }
    template <class T>
    static bool IsNullOrEmpty(std::span<T> array) {
        return array.empty() || EnumerableDetail::IsNone(array.front());
    }

    // The element at Random(0, count - 1): the first and the last are half as likely as the others.
    template <class T>
    static T& GetRandomElement(std::vector<T>& list) {
        if (IsNullOrEmpty(list))
            throw std::invalid_argument("You trying to get random element from null or empty list!");
        return list[static_cast<size_t>(DMath::Random(0, static_cast<int>(list.size()) - 1))];
    }
    template <class T>
    static const T& GetRandomElement(const std::vector<T>& list) {
        return GetRandomElement(const_cast<std::vector<T>&>(list));
    }
    template <class T>
    static T& GetRandomElement(std::span<T> array) {
        if (IsNullOrEmpty(array))
            throw std::invalid_argument("You trying to get random element from null or empty array!");
        return array[static_cast<size_t>(DMath::Random(0, static_cast<int>(array.size()) - 1))];
    }
    template <class T, size_t N>
    static T& GetRandomElement(T (&array)[N]) {
        return GetRandomElement(std::span<T>(array));
    }
    template <class T, size_t N>
    static T& GetRandomElement(std::array<T, N>& array) {
        return GetRandomElement(std::span<T>(array));
    }
    template <class T, size_t N>
    static const T& GetRandomElement(const std::array<T, N>& array) {
        return GetRandomElement(std::span<const T>(array));
    }

    // A new sequence with the elements in random order.
    template <class Range>
    static auto Shuffle(const Range& sequence) {
        std::vector<std::decay_t<decltype(*std::begin(sequence))>> out(std::begin(sequence),
                                                                       std::end(sequence));
        ShuffleInPlace(out);
        return out;
    }
    template <class T, size_t N>
    static std::array<T, N> Shuffle(const std::array<T, N>& array) {
        std::array<T, N> out = array;
        ShuffleInPlace(out);
        return out;
    }

    template <class Range, class F>
    static Range& ForEach(Range& sequence, F&& action) {
        for (auto& x : sequence) action(x);
        return sequence;
    }
    template <class Range, class F>
    static const Range& ForEach(const Range& sequence, F&& action) {
        for (const auto& x : sequence) action(x);
        return sequence;
    }

    // Position of the first element equal to `instance`, none elements skipped; -1 when absent.
    template <class Range, class T>
    static int IndexOf(const Range& sequence, const T& instance) {
        int i = 0;
        for (const auto& x : sequence) {
            if (!EnumerableDetail::IsNone(x) && x == instance) return i;
            ++i;
        }
        return -1;
    }

private:
    // An even shuffle; sorting with a comparison that answers at random is not one, and breaks
    // the sort's own assumptions.
    template <class C>
    static void ShuffleInPlace(C& c) {
        for (size_t i = c.size(); i > 1; --i) {
            auto j = static_cast<size_t>(Engine::Random::Range(0, static_cast<int>(i)));
            using std::swap;
            swap(c[i - 1], c[j]);
        }
    }
};

}  // namespace Zub::Utilities
