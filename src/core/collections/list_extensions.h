#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "base/format.h"
#include "base/lists.h"
#include "core/math/math_utils.h"
#include "core/random/random_providers.h"
#include "core/random/subtractive_generator.h"
#include "engine/runtime/random.h"

/// Small operations on vectors and other indexable lists. Indices are checked: an operation either
/// gives a default or throws `IndexOutOfRangeError`, as its comment says.
namespace Tarnix::Core::ListExtensions {

template <class List>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<List&>()))>;

/// Also takes a pointer, `Ref` or optional to a collection, and then counts an absent one as empty.
template <class List>
bool IsEmpty(const List& list) {
  if constexpr (requires { std::empty(list); }) {
    return std::empty(list);
  } else {
    return !list || std::empty(*list);
  }
}

template <class List>
bool IsNullOrEmpty(const List& list) {
  return IsEmpty(list);
}

using Tarnix::Count;

template <class List>
bool ContainsIndex(const List& list, int index) {
  return IsIndexOf(list, index);
}

template <class List>
ElementOf<List> GetValueOrDefault(const List& list, int index, ElementOf<List> defaultValue = {}) {
  return ContainsIndex(list, index) ? list[index] : defaultValue;
}

template <class List>
ElementOf<List> GetFirst(const List& list, ElementOf<List> defaultValue = {}) {
  return GetValueOrDefault(list, 0, std::move(defaultValue));
}

template <class List>
ElementOf<List> GetLast(const List& list) {
  return GetValueOrDefault(list, Count(list) - 1);
}

/// Index -1 is the last element and index `Count` the first. Throws for an empty list.
template <class List>
ElementOf<List> WrapAndGetValue(const List& list, int index) {
  const int count = Count(list);
  return At(list, count == 0 ? index : MathUtils::Wrap(index, 0, count));
}

/// Throws for a bad index.
template <class List>
List& Swap(List& list, int indexA, int indexB) {
  using std::swap;
  swap(At(list, indexA), At(list, indexB));
  return list;
}

template <class List>
void PushFront(List& list, ElementOf<List> element) {
  list.insert(list.begin(), std::move(element));
}

/// Throws for a bad index.
template <class List>
ElementOf<List> PopAt(List& list, int index) {
  ElementOf<List> element = std::move(At(list, index));
  list.erase(list.begin() + index);
  return element;
}

template <class List>
ElementOf<List> PopFront(List& list) {
  return PopAt(list, 0);
}

/// Whether the value is an empty pointer, `Ref` or optional.
template <class T>
bool IsAbsent(const T& value) {
  if constexpr (requires { *value, !value; }) {
    return !value;
  } else {
    return false;
  }
}

template <class List>
bool AddIfNotNull(List& list, ElementOf<List> element) {
  if (IsAbsent(element)) return false;
  list.push_back(std::move(element));
  return true;
}

/// `collection` is a range, or a pointer, `Ref` or optional to one. The list itself may be it.
template <class List, class Collection>
bool AddRangeIfNotNull(List& list, const Collection& collection) {
  if constexpr (requires { std::begin(collection); }) {
    if constexpr (std::is_same_v<Collection, List>) {
      // Growing, it would move the elements from under its own walk.
      if (&collection == &list) return AddRangeIfNotNull(list, List(collection));
    }
    for (const auto& element : collection) list.push_back(element);
    return true;
  } else {
    return collection && AddRangeIfNotNull(list, *collection);
  }
}

template <class List, class Collection>
void AddRequiredRange(List& list, const Collection& otherList) {
  AddRangeIfNotNull(list, otherList);
}

template <class List>
bool AddStringIfNotNullOrEmpty(List& list, std::string_view element) {
  if (element.empty()) return false;
  list.emplace_back(element);
  return true;
}

/// The elements' texts with `glue` between them. An absent element gives an empty text.
template <class List>
std::string Join(const List& list, std::string_view glue) {
  std::string text;
  bool isFirst = true;
  for (const auto& element : list) {
    if (!std::exchange(isFirst, false)) text += glue;
    if constexpr (requires { element->ToString(); }) {
      if (element) text += element->ToString();
    } else if constexpr (requires { element.ToString(); }) {
      text += element.ToString();
    } else if constexpr (requires { element.has_value(); }) {
      if (element) text += Format("{0}", *element);
    } else {
      text += Format("{0}", element);
    }
  }
  return text;
}

/// The index of the first match, or -1, also for an empty `std::function` or function pointer.
template <class List, class Predicate>
int IndexWhere(const List& list, Predicate predicate) {
  if constexpr (std::is_pointer_v<Predicate> || requires { predicate.target_type(); }) {
    if (!static_cast<bool>(predicate)) return -1;
  }
  for (int i = 0; i < Count(list); ++i) {
    if (std::invoke(predicate, list[i])) return i;
  }
  return -1;
}

/// A list is equal to itself without a comparison of its elements.
template <class First, class Second>
bool SequenceEqual(const First& first, const Second& second) {
  if (static_cast<const void*>(&first) == static_cast<const void*>(&second)) return true;
  return std::equal(std::begin(first), std::end(first), std::begin(second), std::end(second));
}

/// A stable sort for short lists, by a three-way comparison. It makes every comparison, even on a
/// sorted list, so it is safe with a comparer that is not a consistent order.
template <class List, class Comparer>
void InsertionSort(List& list, Comparer comparer) {
  for (int i = 1; i < Count(list); ++i) {
    for (int b = i; b >= 1; --b) {
      if (comparer(list[b - 1], list[b]) > 0) Swap(list, b - 1, b);
    }
  }
}

/// A stable sort by a three-way comparison in n log n steps, for lists as long as a reply makes
/// them. Each merge step reads only within its two runs, so like `InsertionSort` it is safe with a
/// comparer that is not a consistent order; under a consistent one both give the same order.
template <class List, class Comparer>
void MergeSort(List& list, Comparer comparer) {
  const size_t count = static_cast<size_t>(Count(list));
  if (count < 2) return;
  std::vector<ElementOf<List>> runs;
  runs.reserve(count);
  for (auto& element : list) runs.push_back(std::move(element));
  std::vector<ElementOf<List>> merged;
  merged.reserve(count);
  for (size_t width = 1; width < count; width *= 2) {
    merged.clear();
    for (size_t low = 0; low < count; low += std::min(count - low, 2 * width)) {
      const size_t middle = low + std::min(count - low, width);
      const size_t high = low + std::min(count - low, 2 * width);
      size_t left = low;
      size_t right = middle;
      while (left < middle && right < high) {
        if (comparer(runs[left], runs[right]) > 0)
          merged.push_back(std::move(runs[right++]));
        else
          merged.push_back(std::move(runs[left++]));
      }
      while (left < middle) merged.push_back(std::move(runs[left++]));
      while (right < high) merged.push_back(std::move(runs[right++]));
    }
    std::swap(runs, merged);
  }
  size_t index = 0;
  for (auto& element : list) element = std::move(runs[index++]);
}

/// Fisher-Yates from the back, in the order in which the server shuffles.
template <class List>
void Shuffle(List& list, SubtractiveGenerator& rng) {
  for (int n = Count(list); n > 1; --n) Swap(list, rng.Next(n), n - 1);
}

template <class List>
void Shuffle(List& list, int seed) {
  SubtractiveGenerator rng(seed);
  Shuffle(list, rng);
}

template <class List>
void Shuffle(List& list) {
  Shuffle(list, FreshSeed());
}

/// Shuffles in place and returns the same list.
template <class List>
List Shuffled(List&& list) {
  Shuffle(list);
  return std::forward<List>(list);
}

/// An element chosen by the provider, or the default value for an empty list.
template <class List>
ElementOf<List> Random(const List& list, IRandomProvider& randomProvider) {
  if (IsEmpty(list)) return {};
  return At(list, randomProvider.GetRandomIntegerInRange(0, Count(list)));
}

/// An element chosen by the engine's shared random source. A seed reseeds that source for the
/// whole game.
template <class List>
ElementOf<List> Random(const List& list, std::optional<int> seed = {}) {
  if (IsEmpty(list)) return {};
  // Straight from the shared source: a pick makes nothing, not even a provider to ask.
  if (seed) Tarnix::Random::Seed(*seed);
  return At(list, Tarnix::Random::Range(0, Count(list)));
}

}  // namespace Tarnix::Core::ListExtensions
