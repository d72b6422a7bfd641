#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "base/errors.h"
#include "base/format.h"
#include "base/numbers.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/type_name.h"
#include "core/collections/count_map.h"
#include "core/collections/lazy_sequence.h"

/// Queries over anything that a range-for can walk: `QzLinq::Where(cards, &Card::HasBingo)`.
/// Functions may be lambdas or member pointers. An operation that finds nothing gives the element
/// type's default value, except `First`. A source is taken by reference, so it is never missing
/// and nothing tests for that; an empty reference among the elements is an element like any
/// other, unequal to every object, and is neither skipped nor an error.
namespace Tarnix::QzLinq {

template <class Range>
using ElementOf = std::remove_cvref_t<decltype(*std::begin(std::declval<Range&>()))>;

namespace Detail {

template <class Function, class Range>
using ResultOf = std::remove_cvref_t<std::invoke_result_t<Function&, ElementOf<Range>&>>;

/// A lazy sequence shares a named source and takes over a temporary one. A lazy sequence as a
/// source is held as a copy, which shares its state, so that moving the named one away leaves the
/// new one whole.
template <class Range>
struct Source {
  Range range;
};
template <class Range>
auto Hold(Range&& range) {
  if constexpr (kIsLazySequence<std::remove_cvref_t<Range>>) {
    return Source<std::remove_cvref_t<Range>>{range};
  } else {
    return Source<Range>{std::forward<Range>(range)};
  }
}
template <class Range>
using HeldSource = decltype(Hold(std::declval<Range>()));

/// Keeps the first element until `replaces(kept, element)` prefers a later one.
template <class Range, class Replaces>
ElementOf<Range> KeepBest(Range&& source, Replaces replaces) {
  std::optional<ElementOf<Range>> kept;
  for (auto&& element : source) {
    if (!kept || replaces(*kept, element)) kept.emplace(element);
  }
  return kept.value_or(ElementOf<Range>{});
}

/// Whether a function passed in is missing: an empty `std::function` or a null pointer. A lambda
/// is never missing.
template <class Function>
bool IsMissing(const Function& function) {
  if constexpr (requires { function == nullptr; }) {
    return function == nullptr;
  } else {
    return false;
  }
}

}  // namespace Detail

inline namespace IEnumerableExtensions {

// Lazy sequences. A named source must outlive the sequence made from it and its walks; a
// temporary one, and the functions, live as long as the last of them.

/// The elements that pass `predicate(element)` or `predicate(element, position)`.
template <class Range, class Predicate>
auto GetWhereEnumerable(Range&& enumerable, Predicate predicate) {
  struct State {
    Detail::HeldSource<Range> source;
    Predicate predicate;
  };
  return LazySequence(
      State{Detail::Hold(std::forward<Range>(enumerable)), std::move(predicate)},
      [](std::shared_ptr<const State> state) -> Enumerator<ElementOf<Range>> {
        int position = 0;
        for (auto&& element : state->source.range) {
          if constexpr (std::is_invocable_v<const Predicate&, decltype(element), int>) {
            if (state->predicate(element, position++)) co_yield element;
          } else {
            if (std::invoke(state->predicate, element)) co_yield element;
          }
        }
      });
}

template <class Range>
auto GetRangeEnumerable(Range&& enumerable, int index, int count) {
  return GetWhereEnumerable(std::forward<Range>(enumerable), [=](const auto&, int position) {
    return index <= position && position < int64_t{index} + count;
  });
}

template <class Range>
auto Take(Range&& enumerable, int count) {
  return GetRangeEnumerable(std::forward<Range>(enumerable), 0, count);
}

/// The last `count` elements. The list may grow or shrink during the walk.
template <class List>
auto TakeLast(List&& list, int count) {
  struct State {
    Detail::HeldSource<List> source;
    int count;
  };
  return LazySequence(State{Detail::Hold(std::forward<List>(list)), count},
                      [](std::shared_ptr<const State> state) -> Enumerator<ElementOf<List>> {
                        const auto& range = state->source.range;
                        const int64_t first =
                            std::max<int64_t>(std::ssize(range) - state->count, 0);
                        for (int64_t i = first; i < std::ssize(range); ++i) co_yield range[i];
                      });
}

template <class Range, class Transform>
auto GetSelectEnumerable(Range&& enumerable, Transform transformation) {
  struct State {
    Detail::HeldSource<Range> source;
    Transform transformation;
  };
  return LazySequence(
      State{Detail::Hold(std::forward<Range>(enumerable)), std::move(transformation)},
      [](std::shared_ptr<const State> state) -> Enumerator<Detail::ResultOf<Transform, Range>> {
        for (auto&& element : state->source.range) {
          co_yield std::invoke(state->transformation, element);
        }
      });
}

template <class Range, class Transform>
auto GetSelectManyEnumerable(Range&& enumerable, Transform transformation) {
  using Output = ElementOf<Detail::ResultOf<Transform, Range>>;
  struct State {
    Detail::HeldSource<Range> source;
    Transform transformation;
  };
  return LazySequence(
      State{Detail::Hold(std::forward<Range>(enumerable)), std::move(transformation)},
      [](std::shared_ptr<const State> state) -> Enumerator<Output> {
        for (auto&& element : state->source.range) {
          auto&& mapped = std::invoke(state->transformation, element);
          for (auto&& inner : mapped) co_yield inner;
        }
      });
}

/// The elements of `first` that are not in `second`. Duplicates among them stay.
template <class First, class Second>
auto Except(First&& first, Second&& second) {
  struct State {
    Detail::HeldSource<First> kept;
    Detail::HeldSource<Second> removed;
  };
  return LazySequence(
      State{Detail::Hold(std::forward<First>(first)), Detail::Hold(std::forward<Second>(second))},
      [](std::shared_ptr<const State> state) -> Enumerator<ElementOf<First>> {
        OrderedSet<ElementOf<First>> elementsInSecond;
        for (auto&& element : state->removed.range) elementsInSecond.Add(element);
        for (auto&& element : state->kept.range) {
          if (!elementsInSecond.Contains(element)) co_yield element;
        }
      });
}

/// The multiset difference: each element of `second` cancels one equal element of `first`.
template <class First, class Second>
auto ExceptNotUnique(First&& first, Second&& second) {
  struct State {
    Detail::HeldSource<First> kept;
    Detail::HeldSource<Second> removed;
  };
  return LazySequence(
      State{Detail::Hold(std::forward<First>(first)), Detail::Hold(std::forward<Second>(second))},
      [](std::shared_ptr<const State> state) -> Enumerator<ElementOf<First>> {
        Core::CountMap<ElementOf<First>> elementsInSecondCollection(state->removed.range);
        for (auto&& element : state->kept.range) {
          const int numberOfOccurrencesLeft = elementsInSecondCollection.GetCount(element);
          if (numberOfOccurrencesLeft > 0) {
            elementsInSecondCollection.Decrement(element);
          } else {
            co_yield element;
          }
        }
      });
}

// New collections.

template <class Range>
std::vector<ElementOf<Range>> ToList(Range&& enumerable) {
  std::vector<ElementOf<Range>> list;
  for (auto&& element : enumerable) list.push_back(element);
  return list;
}

/// Counts first and then copies, so the array is allocated once; a lazy source therefore runs its
/// functions twice. Slots that a shorter second walk leaves keep the default value, and a longer
/// one throws rather than write past the end.
template <class Range>
std::vector<ElementOf<Range>> ToArray(Range&& enumerable) {
  int64_t count = 0;
  for (auto it = std::begin(enumerable); it != std::end(enumerable); ++it) ++count;
  std::vector<ElementOf<Range>> array(static_cast<size_t>(count));
  if (count == 0) return array;
  size_t index = 0;
  for (auto&& element : enumerable) {
    if (index == array.size()) throw IndexOutOfRangeError("Index was outside the array.");
    array[index++] = element;
  }
  return array;
}

template <class Range>
OrderedSet<ElementOf<Range>> ToHashSet(Range&& enumerable) {
  OrderedSet<ElementOf<Range>> set;
  for (auto&& element : enumerable) set.Add(element);
  return set;
}

/// A later element replaces the value of an earlier one with the same key.
template <class Range, class KeySelector, class ValueSelector = std::identity>
auto ToDictionary(Range&& enumerable, KeySelector keySelector, ValueSelector valueSelector = {}) {
  OrderedMap<Detail::ResultOf<KeySelector, Range>, Detail::ResultOf<ValueSelector, Range>> map;
  for (auto&& element : enumerable) {
    auto key = std::invoke(keySelector, element);
    map[key] = std::invoke(valueSelector, element);
  }
  return map;
}

template <class Range, class Predicate>
std::vector<ElementOf<Range>> Where(Range&& enumerable, Predicate predicate) {
  std::vector<ElementOf<Range>> list;
  for (auto&& element : enumerable) {
    if (std::invoke(predicate, element)) list.push_back(element);
  }
  return list;
}

template <class Range, class Transform>
auto Select(Range&& enumerable, Transform transformation) {
  std::vector<Detail::ResultOf<Transform, Range>> list;
  for (auto&& element : enumerable) list.push_back(std::invoke(transformation, element));
  return list;
}

template <class Range, class Transform>
auto SelectMany(Range&& enumerable, Transform transformation) {
  return ToList(GetSelectManyEnumerable(enumerable, std::move(transformation)));
}

/// The same objects as `Ref<Result>`. Empty references stay empty; an object of another class
/// throws `InvalidCastError`.
template <class Result, class Range>
std::vector<Ref<Result>> Cast(Range&& source) {
  std::vector<Ref<Result>> list;
  for (auto&& element : source) {
    Result* cast = element ? dynamic_cast<Result*>(&*element) : nullptr;
    if (element && !cast) {
      throw InvalidCastError(
          Format("IEnumerable.Cast(): An element in the sequence cannot be cast to type {0}.",
                 ShortTypeName<Result>()));
    }
    list.emplace_back(cast);
  }
  return list;
}

// Single answers.

template <class Range>
bool Any(Range&& source) {
  return std::begin(source) != std::end(source);
}

template <class Range, class Matcher>
bool Any(Range&& source, Matcher matcher) {
  if (Detail::IsMissing(matcher)) throw ArgumentNullError("IEnumerable.Any(): matcher is null.");
  for (auto&& element : source) {
    if (std::invoke(matcher, element)) return true;
  }
  return false;
}

template <class Range, class Matcher>
bool All(Range&& source, Matcher matcher) {
  return !Any(source, [&](auto&& element) { return !std::invoke(matcher, element); });
}

/// A missing predicate counts every element.
template <class Range, class Predicate>
int Count(Range&& source, Predicate predicate) {
  const bool counted = Detail::IsMissing(predicate);
  int count = 0;
  for (auto&& element : source) {
    if (counted || std::invoke(predicate, element)) ++count;
  }
  return count;
}

template <class Range>
int Count(Range&& source) {
  return Count(source, [](const auto&) { return true; });
}

template <class Range, class Value>
bool Contains(Range&& source, const Value& value) {
  return Any(source, [&](const auto& element) { return element == value; });
}

template <class Range>
ElementOf<Range> First(Range&& source) {
  for (auto&& element : source) return element;
  throw InvalidOperationError("IEnumerable.First(): The source sequence is empty.");
}

template <class Range, class Predicate>
ElementOf<Range> FirstOrDefault(Range&& source, Predicate predicate) {
  for (auto&& element : source) {
    if (std::invoke(predicate, element)) return element;
  }
  return {};
}

template <class Range>
ElementOf<Range> FirstOrDefault(Range&& source) {
  for (auto&& element : source) return element;
  return {};
}

template <class Range>
ElementOf<Range> TakeFirst(Range&& enumerable) {
  return FirstOrDefault(enumerable);
}

/// The first of the greatest elements.
template <class Range>
ElementOf<Range> Max(Range&& enumerable) {
  return Detail::KeepBest(enumerable, std::less<>());
}

/// The first element with the greatest `valueSelector(element)`.
template <class Range, std::invocable<ElementOf<Range>&> ValueSelector>
ElementOf<Range> Max(Range&& enumerable, ValueSelector valueSelector) {
  ElementOf<Range> kept{};
  std::optional<Detail::ResultOf<ValueSelector, Range>> keptValue;
  for (auto&& element : enumerable) {
    const auto value = std::invoke(valueSelector, element);
    if (keptValue && value <= *keptValue) continue;
    kept = element;
    keptValue = value;
  }
  return kept;
}

/// Unlike `std::max_element`, an element replaces the kept one when `comparison(kept, element)` is
/// exactly +1: an ascending comparison finds the smallest element.
template <class Range, std::invocable<ElementOf<Range>&, ElementOf<Range>&> Comparison>
ElementOf<Range> Max(Range&& enumerable, Comparison comparison) {
  return Detail::KeepBest(enumerable,
                          [&](auto& kept, auto& e) { return comparison(kept, e) == 1; });
}

/// An element replaces the kept one when `comparison(kept, element)` is exactly -1: an ascending
/// comparison finds the largest element.
template <class Range, class Comparison>
ElementOf<Range> Min(Range&& enumerable, Comparison comparison) {
  return Detail::KeepBest(enumerable,
                          [&](auto& kept, auto& e) { return comparison(kept, e) == -1; });
}

/// Adds in the selector's own type, so floats stay in single precision and integers stop at the
/// ends of theirs rather than wrap: a wrapped total is a wrong number, and counts or amounts that a
/// spoiled reply carries would turn a sum of large ones into a small or negative one.
template <class Range, class Selector>
auto Sum(Range&& enumerable, Selector selector) {
  using Value = Detail::ResultOf<Selector, Range>;
  Value sum{};
  for (auto&& element : enumerable) {
    if constexpr (std::is_integral_v<Value> && std::is_signed_v<Value>) {
      sum = ::Tarnix::Clamp<int64_t>(::Tarnix::SaturatingAdd(sum, std::invoke(selector, element)),
                                     std::numeric_limits<Value>::min(),
                                     std::numeric_limits<Value>::max());
    } else {
      sum += std::invoke(selector, element);
    }
  }
  return sum;
}

template <class Range, class Action>
void ForEach(Range&& enumerable, Action action) {
  for (auto&& element : enumerable) std::invoke(action, element);
}

}  // namespace IEnumerableExtensions

/// The forms for arrays. Only `First` differs, in its error text.
namespace ArrayExtensions {

using IEnumerableExtensions::Contains;
using IEnumerableExtensions::Count;
using IEnumerableExtensions::FirstOrDefault;

template <class Array>
ElementOf<Array> First(const Array& source) {
  if (std::empty(source)) {
    throw InvalidOperationError("Array.First(): The source sequence is empty.");
  }
  return source[0];
}

}  // namespace ArrayExtensions
}  // namespace Tarnix::QzLinq
