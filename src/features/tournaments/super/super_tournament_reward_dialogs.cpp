/*
 * Supplies the super tournament's own parts of the shared reward dialogs: the payout table's
 * header text, and a collect action that goes to the super manager.
 */
#include "features/tournaments/super/super_tournament_reward_dialogs.h"

#include "base/format.h"
#include "client/models/app_strings.h"
#include "features/tournaments/super/super_tournament_manager.h"

namespace Tarnix::Game::Tournament {

std::string SuperTournamentPayoutViewDataSource::HeaderText() const {
  const auto super = SuperTournamentManager::Instance();
  const int bracketId = _roomData ? _roomData->GetTournamentId().FlashBracketId() : 0;
  const auto strings = Core::AppStrings::Instance();
  // The arguments are colour, name, then title, and the localized format string relies on that
  // order.
  return FormatRuntime(strings->StringForKey("FLASH_TOURNAMENT:REWARDS:HEADER"),
                       super->BracketNameInnerShadowColor(bracketId), super->BracketName(bracketId),
                       strings->StringForKey("SUPER_TOURNAMENT:REWARDS:TITLE"));
}

void SuperTournamentRewardViewDelegate::CollectRewards() {
  // The regular id stays empty and the bracket id takes the second place, which the manager reads
  // through FlashBracketId().
  SuperTournamentManager::Instance()->CollectTournamentRewards(
      TournamentId(std::nullopt, _bracketId));
}

}  // namespace Tarnix::Game::Tournament
