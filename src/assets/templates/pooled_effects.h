#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {

/// The effects that a view kept in a pool plays in places of its own, each of which goes by itself
/// once played (a sparkle, a shimmer). The pool hands the view out again as it left: an effect
/// still playing then, or one that arrives after, would play again over the view's next use. So
/// they end as the view goes back to its pool.
class PooledEffects final : public Behaviour, public IPooledPart {
 public:
  static void Describe(Fields<PooledEffects>&) {}

  /// Those of the view on `view`, which it takes on the first time.
  static Ref<PooledEffects> Of(SceneObject& view);

  /// Loads the template under `container`, a part of the view. What can't be loaded leaves
  /// nothing there.
  void Play(const Ref<SceneObject>& container, const std::string& prefabName);

  /// Those still playing go, and those on their way go as they arrive.
  void Forget() override;

 private:
  int _uses = 0;
  std::vector<Weak<SceneObject>> _playing;
};

}  // namespace Tarnix::Core
