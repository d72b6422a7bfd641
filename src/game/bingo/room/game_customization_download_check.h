#pragma once

#include "game/bingo/room/bingo_game_state.h"

namespace Tarnix::Game {
class IRoom;
}

// The warning before a round whose cosmetic items aren't downloaded.
namespace Tarnix::Game::GameCustomization {

/// A state of the room's graph: it warns once when an item that the round would show isn't
/// downloaded, and leaves on "GameCustomizationDownloadCheckComplete" either way.
class GameCustomizationDownloadCheckBehaviour final : public Bingo::BingoGameStateMachineBehaviour {
 public:
  static constexpr char kGameCustomizationDownloadCheckComplete[] =
      "GameCustomizationDownloadCheckComplete";

  /// Whether the room shows only downloaded items (an override missing from the catalogue counts).
  static bool AreSelectedItemsDownloaded(const Ref<IRoom>& room);

  void ShowErrorDialog();
  void Continue();

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override { ++_entry; }

  int _entry = 0;  // of the state, and one more once it is left
};

}  // namespace Tarnix::Game::GameCustomization
