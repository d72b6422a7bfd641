#pragma once

#include "base/static.h"
#include "base/subscription.h"
#include "client/init/progress_notifier.h"
#include "engine/scene/component.h"

namespace Tarnix::Core::Initialization {
class PrefabPreloader;
}

namespace Tarnix::Game {

/// Pools the templates of a round's cards, overlays, card areas and background while the game
/// loads, then keeps one hidden copy of each in its factory, for when the pool runs dry.
class BingoFactoryInitializer final : public Behaviour, public Core::IProgressNotifier {
 public:
  static void Describe(Fields<BingoFactoryInitializer>& fields);

  /// 1 without a preloader.
  float Progress() const override;

  /// Whether the round's factories have been filled from this start's templates, whatever those
  /// held: a room entered before has no templates to make its background and cards from. A game
  /// torn down and made again, as Retry after a lost connection does, waits for its own filling.
  static bool HaveFilledTheFactories();

  void OnStart() override;
  void OnDestroy() override;

 private:
  void HandlePreloaderProgressUpdated(Core::IProgressNotifier&) { ProgressUpdatedEvent(*this); }
  void HandlePreloaderProgressComplete(Core::IProgressNotifier&);
  void MarkFilled();

  Ref<Core::Initialization::PrefabPreloader> _preloader;
  Subscriptions _preloaderEvents;
  /// The initializers that have filled the factories and are still there: the templates they
  /// pooled go with them.
  static inline Static<int> _fillers;
  bool _filled = false;
};

}  // namespace Tarnix::Game
