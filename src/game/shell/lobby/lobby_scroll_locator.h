#pragma once

#include "base/multicast.h"
#include "base/static.h"
#include "ui/collections/infinite_scroll_view.h"

namespace Tarnix::Game::Lobby {

/// Lets objects elsewhere in the scene find and follow the lobby's carousel once it has loaded.
class LobbyScrollLocator {
 public:
  /// Starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void(const Ref<IInfiniteScrollView>&)>& OnScrollViewSet();
  static void SetLobbyScrollView(const Ref<IInfiniteScrollView>& view);
  /// None until the first lobby carousel has loaded.
  static Ref<IInfiniteScrollView> GetLobbyScrollView();

 private:
  static inline Static<Multicast<void(const Ref<IInfiniteScrollView>&)>> _onScrollViewSet;
  static inline Static<Ref<IInfiniteScrollView>> _scrollView;
};

}  // namespace Tarnix::Game::Lobby
