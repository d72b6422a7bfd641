#pragma once

#include <string_view>

namespace Tarnix::Core {

/// The longest pause that a served setting may put between two moments of the game where the
/// player waits with nothing to do: before a round's first ball, before its results, between two
/// steps of a tutorial that holds every touch, before a loading preload starts or while it spreads
/// its work. The game's own settings ask a few seconds at most (a second before the results, two
/// and a half between tutorial steps, half a second for a preload whose default spread is five),
/// and a minute is also the longest that the game waits on the ad service's answer.
inline constexpr double kLongestServedPacingSeconds = 60;

/// A pacing of `seconds` from the server or a stored file, as the game waits it: no number, or
/// less than none, is none; one longer than the longest is refused as spoiled, logged with `what`,
/// and is none as well, so that it can't hold the player for hours or days.
float ServedPacingSeconds(double seconds, std::string_view what);

/// The same in milliseconds, as the tutorials and the preloads keep them.
int ServedPacingMilliseconds(int milliseconds, std::string_view what);

}  // namespace Tarnix::Core
