/*
 * Describes a run of integers by its start and length.
 */
#pragma once

namespace Tarnix::UI {

/// `count` consecutive integers.
struct Range {
  bool operator==(const Range&) const = default;

  int from = 0;
  int count = 0;
};

namespace RangeExtensions {

// From 3, a count of 4 gives 6; a count of 0 gives `from - 1`, so `Contains` is then false.
constexpr int Last(Range range) {
  return range.from + range.count - 1;
}
constexpr bool Contains(Range range, int num) {
  return num >= range.from && num <= Last(range);
}

}  // namespace RangeExtensions
}  // namespace Tarnix::UI
