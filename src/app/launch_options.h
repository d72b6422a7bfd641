#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "base/geometry.h"

namespace Tarnix {

/// What the command line asked for.
struct LaunchOptions {
  /// Returns nothing when the run should end here, as after printing the help. Throws
  /// `ArgumentError`, with one line for the user, when the arguments make no sense.
  static std::optional<LaunchOptions> Parse(int argumentCount, const char* const* arguments);

  /// Those of this run. `main` sets them before the first scene loads, and so may a test.
  static LaunchOptions& Current();

  Vector2Int size{1280, 720};
  std::filesystem::path dataDirectory;  // empty: the user's own
  std::string serverUrl;                // the local environment's connect and content address
  std::string scene = "boot";
  bool headless = false;
  std::optional<int> frames;
  std::filesystem::path screenshot;
  /// Plays at random with this seed, for trials of robustness.
  std::optional<uint64_t> monkey;
  /// Out of 100, how many of the monkey's taps go to a way on where it sees one.
  int monkeyPurpose = 50;
  /// The monkey answers what opens and heads for play at once.
  bool monkeyHurry = false;
  /// How many times as fast as the clock game time runs, for trials that play many rounds.
  float speed = 1;
};

}  // namespace Tarnix
