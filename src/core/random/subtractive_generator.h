#pragma once

#include <array>

namespace Tarnix::Core {

/// The seeded generator behind shuffles and repeatable weighted draws. The server runs the same
/// one, so its sequence must not change. It needs no running engine.
class SubtractiveGenerator {
 public:
  explicit SubtractiveGenerator(int seed);

  /// A number in [min, max). A range of fewer than two numbers gives `min` and draws nothing.
  int Next(int min, int max);

  /// A number in [0, limit). Always draws.
  int Next(int limit);

 private:
  static constexpr int kTableSize = 55;

  double Sample();

  std::array<int, kTableSize + 1> _table{};  // entry 0 is not used
  int _firstCursor = 0;
  int _secondCursor = 31;
};

}  // namespace Tarnix::Core
