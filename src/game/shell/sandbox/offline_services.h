#pragma once

#include "base/object.h"
#include "client/forward.h"
#include "engine/forward.h"

namespace Tarnix::Game {

/// The client's services for a scene that shows the game on data it already has, without a login:
/// the requests, the change events and the models, over the scene's own game context, filled from
/// the device's cache. Nothing reaches a server unless the scene asks.
class OfflineServices {
 public:
  /// Does nothing when the scene has no game context. With `useBundledData`, the game's built-in
  /// data stands in for a cache that the device lacks, as at a first start.
  void Start(Behaviour& scene, bool useBundledData);
  /// Lets go of the models and the queue; call it when the scene ends.
  void Stop();

 private:
  Ref<Core::GameContextController> _gameContextController;
  Ref<Core::IChangeEventControllerInternal> _changeEventController;
};

}  // namespace Tarnix::Game
