#pragma once

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

#include "base/static.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Tutorials {

/// What actions that change a scene object found on it, kept so that they put it back in whatever
/// order they end. The newest holder of an object puts back what it found; one that ends while a
/// newer holder still changes the object hands its find over to that one, which puts it back in
/// its turn. A step's actions end in the order they started, so were each to put back its own
/// find, the last to end would leave the change of the first in place for good. `Kind` names
/// what is changed, so that two kinds of change with one type of value are kept apart.
template <class Kind, class Value>
class HeldOnObjects {
 public:
  static bool Holds(const void* holder, const SceneObject& object) {
    return Find(holder, object) != _held->end();
  }

  /// Keeps what `holder` found, unless it holds the object already.
  static void Hold(const void* holder, const Ref<SceneObject>& object, Value found) {
    auto& held = *_held;
    std::erase_if(held, [](const Entry& entry) { return !entry.object.Lock(); });
    if (!object || Holds(holder, *object)) return;
    held.push_back({object, holder, std::move(found)});
  }

  /// What to put back on the object, or none when the holder didn't hold it or a newer holder
  /// now keeps its find.
  static std::optional<Value> LetGo(const void* holder, const SceneObject& object) {
    auto& held = *_held;
    const auto mine = Find(holder, object);
    if (mine == held.end()) return std::nullopt;
    std::optional<Value> found(std::move(mine->found));
    const auto newer = std::find_if(std::next(mine), held.end(), [&](const Entry& entry) {
      return entry.object.Lock().Get() == &object;
    });
    if (newer != held.end()) {
      newer->found = std::move(*found);
      found.reset();
    }
    held.erase(mine);
    return found;
  }

  /// For a holder that goes without letting go: nothing is put back, and what it found is lost.
  static void Forget(const void* holder) {
    if (_held.Exists()) std::erase_if(*_held, [&](const Entry& e) { return e.holder == holder; });
  }

 private:
  struct Entry {
    Weak<SceneObject> object;
    const void* holder;
    Value found;
  };

  static typename std::vector<Entry>::iterator Find(const void* holder, const SceneObject& object) {
    return std::ranges::find_if(*_held, [&](const Entry& entry) {
      return entry.holder == holder && entry.object.Lock().Get() == &object;
    });
  }

  static inline Static<std::vector<Entry>> _held;
};

}  // namespace Tarnix::Tutorials
