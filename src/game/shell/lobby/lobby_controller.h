#pragma once

#include "client/init/progress_notifier.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Game::Lobby {

// TODO(lobby): the controller itself. Until then the lobby is empty.
class LobbyController final : public Core::IProgressNotifier, public Core::IDisposable {
 public:
  void SetCurrentWorldAndRoomId(int worldId, int roomId) {
    _shown = true;
    ProgressCompleteEvent(*this);
  }
  float Progress() const override { return _shown ? 1 : 0; }
  void Dispose() override {}

 private:
  bool _shown = false;
};

}  // namespace Tarnix::Game::Lobby
