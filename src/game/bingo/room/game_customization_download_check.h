#pragma once

#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Game {
class IRoom;
}

// The warning before a round whose cosmetic items aren't downloaded.
namespace Tarnix::Game::GameCustomization {

/// A state of the room's graph: it warns once when an item that the round would show isn't
/// downloaded, and leaves on "GameCustomizationDownloadCheckComplete" either way.
class GameCustomizationDownloadCheckBehaviour final : public AppStateMachineBehaviour,
                                                      public Bingo::IBingoRoomState {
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
