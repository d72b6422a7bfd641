#pragma once

#include <compare>
#include <utility>
#include <vector>

namespace Tarnix::Core {

/// A binary heap. `Comparer` is a three-way comparison: a result of 0 or less puts its first
/// argument first. Equal elements overtake each other when sifted, which decides between equally
/// short paths in the path search; `std::priority_queue` leaves that order open.
template <class T, class Comparer>
class PriorityQueue {
 public:
  /// Elements held before the first growth.
  static constexpr size_t kInitialCapacity = 4;
  /// How many times longer the store gets each time it fills.
  static constexpr size_t kExpandRatio = 2;

  explicit PriorityQueue(Comparer comparer = {}) : _comparer(std::move(comparer)) {
    _data.reserve(kInitialCapacity);
  }

  bool IsEmpty() const { return _data.empty(); }

  /// The first element, or the default value when there is none.
  T Peek() const { return IsEmpty() ? T{} : _data.front(); }

  void Add(T element) {
    if (_data.size() == _data.capacity()) IncreaseCapacity();
    _data.push_back(std::move(element));
    for (size_t i = _data.size() - 1; i > 0 && IsAtOrBefore(i, GetParentIndex(i));) {
      std::swap(_data[i], _data[GetParentIndex(i)]);
      i = GetParentIndex(i);
    }
  }

  /// Removes and returns the first element, or the default value when there is none.
  T ExtractMin() {
    if (IsEmpty()) return T{};

    std::swap(_data.front(), _data.back());
    T first = std::move(_data.back());
    _data.pop_back();
    for (size_t i = 0; GetLeftChildIndex(i) < _data.size();) {
      const size_t child = GetSmallestChildIndex(i);
      if (!IsAtOrBefore(child, i)) break;
      std::swap(_data[i], _data[child]);
      i = child;
    }
    return first;
  }

 private:
  /// Grows as a store with a spare slot in front would, doubling that length: it holds 4, 9, 19,
  /// 39... elements.
  void IncreaseCapacity() { _data.reserve((_data.capacity() + 1) * kExpandRatio - 1); }

  static size_t GetParentIndex(size_t index) { return (index - 1) / 2; }
  static size_t GetLeftChildIndex(size_t index) { return 2 * index + 1; }
  static size_t GetRightChildIndex(size_t index) { return 2 * index + 2; }

  size_t GetSmallestChildIndex(size_t index) const {
    const size_t left = GetLeftChildIndex(index);
    const size_t right = GetRightChildIndex(index);
    return right >= _data.size() || IsAtOrBefore(left, right) ? left : right;
  }

  bool IsAtOrBefore(size_t a, size_t b) const { return !(_comparer(_data[a], _data[b]) > 0); }

  std::vector<T> _data;
  [[no_unique_address]] Comparer _comparer;
};

/// The elements' own order: `x->CompareTo(*y)` for objects held by reference, else `x <=> y`.
struct MinComparer {
  template <class T>
  auto operator()(const T& x, const T& y) const {
    if constexpr (requires { x->CompareTo(*y); }) {
      return x->CompareTo(*y);
    } else {
      return x <=> y;
    }
  }
};

struct MaxComparer {
  template <class T>
  auto operator()(const T& x, const T& y) const {
    return MinComparer()(y, x);
  }
};

template <class T>
using MinPriorityQueue = PriorityQueue<T, MinComparer>;

template <class T>
using MaxPriorityQueue = PriorityQueue<T, MaxComparer>;

}  // namespace Tarnix::Core
