#pragma once

#include <vector>

#include "tools/content_builder/source/node.h"

namespace Tarnix::Builder {

inline constexpr int kSampleRate = 22050;

/// Mono sound at `kSampleRate`, nominally within -1 to 1.
using Samples = std::vector<float>;

/// Plays one voice of a sound recipe, a synthesised tune or spoken words, and adds it to `mix`,
/// which grows as needed. Throws a `Problem`.
void MixVoice(const Node& voice, Samples& mix);

/// A length of time in samples. Throws a `Problem` at `where` when it is negative or absurd.
size_t SampleCount(double seconds, Location where);

}  // namespace Tarnix::Builder
