#pragma once

#include "engine/animation/easing.h"
#include "engine/authoring/read_context.h"

namespace Tarnix {

/// The heading of a key in a curve or a clip: a time, and perhaps an easing, as in "0.2 outBack".
struct KeyTime {
  static KeyTime Read(const Data::Entry& key, ReadContext& context);

  float time = 0;
  Easing easing = nullptr;
};

/// Reports an unknown name and gives null for it.
Easing ReadEasing(std::string_view name, const Data& at, ReadContext& context);

}  // namespace Tarnix
