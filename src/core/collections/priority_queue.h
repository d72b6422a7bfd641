#pragma once

#include <compare>
#include <utility>
#include <vector>

namespace Tarnix::Core {

/// A binary heap, stored from index 1 so that the parent of index i is i / 2. `Comparer` is a
/// three-way comparison: a result of 0 or less puts its first argument first. Equal elements
/// overtake each other when sifted, which decides between equally short paths in the path search;
/// `std::priority_queue` leaves that order open.
template <class T, class Comparer>
class PriorityQueue {
 public:
  /// Elements held before the first growth.
  static constexpr int kInitialCapacity = 4;
  /// How many times longer the store gets each time it fills.
  static constexpr int kExpandRatio = 2;

  explicit PriorityQueue(Comparer comparer = {})
      : _data(kInitialCapacity + 1), _comparer(std::move(comparer)) {}

  bool IsEmpty() const { return _lastIndex == 0; }

  /// The first element, or the default value when there is none.
  T Peek() const { return IsEmpty() ? T{} : _data[1]; }

  void Add(T element) {
    if (std::cmp_equal(_data.size(), _lastIndex + 1)) IncreaseCapacity();
    _data[++_lastIndex] = std::move(element);
    for (int i = _lastIndex; i > 1 && IsAtOrBefore(i, GetParentIndex(i));) {
      Swap(i, GetParentIndex(i));
      i = GetParentIndex(i);
    }
  }

  /// Removes and returns the first element, or the default value when there is none.
  T ExtractMin() {
    if (IsEmpty()) return T{};

    T first = std::move(_data[1]);
    Swap(1, _lastIndex);
    // The slot let go keeps nothing alive.
    _data[_lastIndex--] = T{};
    for (int i = 1; i < _lastIndex;) {
      const int child = GetSmallestChildIndex(i);
      if (child == -1 || !IsAtOrBefore(child, i)) break;
      Swap(i, child);
      i = child;
    }
    return first;
  }

 private:
  /// Doubles the store's length, slot 0 included: it holds 4, 9, 19, 39... elements.
  void IncreaseCapacity() { _data.resize(_data.size() * kExpandRatio); }

  static int GetParentIndex(int index) { return index / 2; }
  int GetLeftChildIndex(int index) const { return 2 * index > _lastIndex ? -1 : 2 * index; }
  int GetRightChildIndex(int index) const {
    return 2 * index + 1 > _lastIndex ? -1 : 2 * index + 1;
  }

  /// Ties go to the left child.
  int GetSmallestChildIndex(int index) const {
    const int left = GetLeftChildIndex(index);
    const int right = GetRightChildIndex(index);
    if (left == -1) return right;
    if (right == -1) return left;
    return IsAtOrBefore(left, right) ? left : right;
  }

  void Swap(int a, int b) { std::swap(_data[a], _data[b]); }

  bool IsAtOrBefore(int a, int b) const { return !(_comparer(_data[a], _data[b]) > 0); }

  /// The index of the last element; 0 when there is none.
  int _lastIndex = 0;
  /// Slot 0 is never used.
  std::vector<T> _data;
  [[no_unique_address]] Comparer _comparer;
};

// The min and max queues are the heap with the elements' own order, or its reverse, as its
// comparer. The comparer is the heap's second type argument, so that a comparison is a plain call
// rather than one through a table, and so the two comparers stand here, beside their queues: a
// class can't hand a class nested in itself to its own base as that argument. The queues are
// aliases for the same reason, and add nothing to the heap.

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

/// The reverse of the elements' own order.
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
