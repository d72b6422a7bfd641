#pragma once

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Copies of a template preloaded from a state machine (`--scene prefab_preloading`): "Preload"
/// takes the machine into the state whose behaviour preloads them, which moves on when they are
/// all in; "Again" empties the pool and sends the machine back. The labels say the machine's state,
/// how far the state's preloader has come, and how many copies the pool holds.
class PrefabPreloadingScene final : public Behaviour {
 public:
  static constexpr char kPoolKey[] = "prefab_preloading";

  static void Describe(Fields<PrefabPreloadingScene>& fields);

  void OnStart() override;
  void OnFrame() override;
  void OnDestroy() override;
  void Preload();
  void Again();

 private:
  Ref<Animator> _machine;
  Ref<TextBlock> _state;
  Ref<Slider> _bar;
  Ref<TextBlock> _caption;
  Ref<TextBlock> _pool;
  bool _asked = false;
};

}  // namespace Tarnix::Game
