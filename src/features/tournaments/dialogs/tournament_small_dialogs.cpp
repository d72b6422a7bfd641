/*
 * Wires two dialogs to their views once those are created. In the coins dialog a button press goes
 * from the view to its delegate, the controller itself, which starts a room change. The grand
 * prize dialog builds its rows at construction, shows them at view creation and reports to the
 * tournament manager when dismissed.
 */
#include "features/tournaments/dialogs/tournament_small_dialogs.h"

#include "engine/authoring/fields.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room_actions.h"
#include "game_data/tournaments/i_tournament_manager.h"

namespace Tarnix::Game::Tournament {

void TournamentNeedMoreCoinsView::Describe(Fields<TournamentNeedMoreCoinsView>& fields) {
  fields.Method("OnPlayNowPressed", &TournamentNeedMoreCoinsView::OnPlayNowPressed);
}
REGISTER_TYPE(TournamentNeedMoreCoinsView);

void TournamentNeedMoreCoinsView::OnPlayNowPressed() {
  // A press before SetDelegate has run does nothing.
  if (_delegate) _delegate->HandlePlayNow();
}

void TournamentNeedMoreCoinsViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<TournamentNeedMoreCoinsView>();
  if (!CameWith(view)) return;
  view->SetDelegate(this);
}

void TournamentNeedMoreCoinsViewController::HandlePlayNow() {
  GameActionGoToHighestRoomInWorld(AppConstants::Instance()->DefaultWorldId()).Execute();
}

TournamentGrandPrizeInfoViewController::TournamentGrandPrizeInfoViewController(
    const Rewards::RewardList& grandPrizeRewards, TournamentId tournamentId)
    : DialogController(kPrefabName),
      _rewardRows(Game::RewardItemViewDataSource::MakeListFromRewards(grandPrizeRewards)),
      _tournamentId(tournamentId) {
  // Changes the rows in place, before the view or RewardRows() can read them.
  TournamentRewardListExtensions::SwapToUpscaledTournamentIcons(_rewardRows);
}

void TournamentGrandPrizeInfoViewController::OnViewCreated(UI::Dialog& dialog) {
  // The search includes inactive children, so a list that starts hidden is still found and filled.
  const auto list = dialog.GetComponentInChildren<Game::RewardItemViewList>(Inactive::Include);
  if (!CameWith(list)) return;
  list->Configure(_rewardRows);
}

// An ending other than Dismissed leaves the prize unmarked, so a presentation that was refused
// doesn't count as seen.
void TournamentGrandPrizeInfoViewController::OnDismissed() {
  // However it closed, back button included: the hub doesn't offer it again.
  if (HowItEnded() == Ending::Dismissed)
    TournamentManagerFactory::GetManager()->MarkTournamentGrandPrizeAsSeen(_tournamentId);
}

}  // namespace Tarnix::Game::Tournament
