#pragma once

#include <vector>

#include "base/object.h"

namespace Tarnix {

/// A deep copy of a sub-record; an absent one stays absent.
template <typename T>
Ref<T> CloneIfSet(const Ref<T>& message) {
  return message ? message->Clone() : Ref<T>();
}

/// Deep copies of a list's records, in order.
template <typename T>
std::vector<Ref<T>> CloneEach(const std::vector<Ref<T>>& messages) {
  std::vector<Ref<T>> clones;
  clones.reserve(messages.size());
  for (const Ref<T>& message : messages) {
    clones.push_back(CloneIfSet(message));
  }
  return clones;
}

}  // namespace Tarnix
