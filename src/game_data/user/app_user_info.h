#pragma once

#include <algorithm>
#include <cstdint>

#include "client/context/game_context_model.h"
#include "game_data/app_constants.h"
#include "protocol/messages/bingo/app_user_info.gen.h"

namespace Tarnix::Game {

/// The game's own share of the model "UserInfo". The setters tell the server nothing: whoever calls
/// one queues the change event.
class AppUserInfo final : public Core::GameContextModel<AppUserInfoMessage, AppUserInfo> {
 public:
  /// At least one: a record of none, or fewer, as a spoiled answer may bring, would leave the
  /// round's cards on no page, shown nowhere. At most the most that the game lays out (the
  /// settings' largest, all that the server takes from a client, or a larger size that a card area
  /// is named for): a spoiled size of more would lay out that many cards' places.
  int CardsShownPerPage() const {
    const int stored = Data() ? Data()->cardsShownPerPage : 1;
    const int most =
        AppConstants::IsInstantiated() ? AppConstants::Instance()->MostCardsShownPerPage() : 0;
    return std::clamp(stored, 1, most >= 1 ? most : std::max(stored, 1));
  }
  void SetCardsShownPerPage(int cards) { Data()->cardsShownPerPage = cards; }

  /// When the daily bonus was last claimed, in Unix seconds.
  int64_t PrevSpecialBonusTime() const { return Data() ? Data()->prevSpecialBonusTime : 0; }
  void SetPrevSpecialBonusTime(int64_t time) { Data()->prevSpecialBonusTime = time; }

  /// Whether called tiles flash until they are daubed.
  bool ShowFlashingTiles() const { return Data() && Data()->showFlashingTiles; }
  void SetShowFlashingTiles(bool show) { Data()->showFlashingTiles = show; }

  /// The core record inside the game's own.
  Ref<UserInfoMessage> UserInfo() const { return Data() ? Data()->baseUserInfoMessage : nullptr; }
};

}  // namespace Tarnix::Game
