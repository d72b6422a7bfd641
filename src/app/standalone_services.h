#pragma once

#include "engine/scene/component.h"
#include "game/shell/sandbox/offline_services.h"

namespace Tarnix::Game {

/// For a scene that may be started on its own (glimmerhall --scene NAME): with no login before it,
/// it wakes `services` (the game's start-up and its game context, kept inactive in the scene) and
/// fills the game from the device's cache, else the bundled data, as the social gallery does, so
/// that its screens have the game's texts. After a login the game's own services serve the scene
/// and `services` stays asleep.
class StandaloneServices final : public Behaviour {
 public:
  static void Describe(Fields<StandaloneServices>& fields);

  void OnWake() override;
  void OnStart() override;
  void OnDestroy() override;

  /// Whether the scene runs on the services woken here.
  bool Started() const { return _woken; }

 private:
  Ref<SceneObject> _services;
  OfflineServices _offline;
  bool _woken = false;
};

}  // namespace Tarnix::Game
