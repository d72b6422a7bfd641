#pragma once

#include "client/init/progress_notifier.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Game {

// TODO(world-map): the controller itself. The game has one world until then, and never gets here.
class WorldMapController final : public Core::IDisposable, public Core::IProgressNotifier {
 public:
  bool ShouldPlayWorldMapIntroTutorial(int level) const { return false; }
  void PreloadBackground(Delegate<void()> callback) { callback(); }
  void Present() {
    _isPresented = true;
    ProgressCompleteEvent(*this);
  }
  void Dispose() override {}
  float Progress() const override { return _isPresented ? 1 : 0; }

 private:
  bool _isPresented = false;
};

}  // namespace Tarnix::Game
