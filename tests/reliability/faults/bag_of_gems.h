#pragma once

#include "base/format.h"
#include "tests/support/game/game_player.h"

namespace Tarnix::Game {

inline constexpr char kGemsPage[] = "currency_store_dialog/Panel/Body/Pages/Gems";
/// What the sample data's "Bag of Gems" grants.
inline constexpr int64_t kBagOfGems = 55;

/// The gems' store from the lobby's counter, and the test card's question for the bag of gems.
/// False when the store has no bag of gems.
[[nodiscard]] inline bool AskForABagOfGems(Testing::GamePlayer& player) {
  player.Tap("lobby_hud_view/Top/Gems");
  player.WaitFor(kGemsPage);
  player.Wait(0.6);
  for (int slot = 0; slot < 5; ++slot) {
    const std::string path = Format("{0}/Slot{1}", kGemsPage, slot);
    if (player.Sees(path + "/Name") && player.Read(path + "/Name") == "Bag of Gems") {
      player.Tap(path + "/Buy");
      player.WaitFor("message_dialog", 5);
      player.Wait(0.4);
      return true;
    }
  }
  return false;
}

}  // namespace Tarnix::Game
