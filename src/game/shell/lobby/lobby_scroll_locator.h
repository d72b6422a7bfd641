#pragma once

#include "base/multicast.h"
#include "ui/collections/infinite_scroll_view.h"

namespace Tarnix::Game::Lobby {

/// Lets objects elsewhere in the scene find and follow the lobby's carousel once it has loaded.
class LobbyScrollLocator {
 public:
  static Multicast<void(const Ref<IInfiniteScrollView>&)>& OnScrollViewSet();
  static void SetLobbyScrollView(const Ref<IInfiniteScrollView>& view);
  /// None until the first lobby carousel has loaded.
  static Ref<IInfiniteScrollView> GetLobbyScrollView();
};

}  // namespace Tarnix::Game::Lobby
