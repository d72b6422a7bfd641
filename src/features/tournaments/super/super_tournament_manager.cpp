/*
 * Stands between the game and two models, the tournament data and the reward map, which
 * SetContextData hands over and Dispose drops. Queries pass through to the data and fall back to a
 * neutral value without it, so callers need no test of their own. A finished round goes through
 * AddGameResult, which updates the progress first and the leaderboard row after it. PresentRewards
 * builds dialogs whose delegate comes back to CollectTournamentRewards.
 */
#include "features/tournaments/super/super_tournament_manager.h"

#include "base/numbers.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "features/tournaments/data/flash_tournament_rewards.h"
#include "features/tournaments/super/super_tournament_data.h"
#include "features/tournaments/super/super_tournament_hub_dialog.h"
#include "features/tournaments/super/super_tournament_reward_dialogs.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"

namespace Tarnix::Game::Tournament {

// Either model may be null, since the methods that use one check for it first.
void SuperTournamentManager::SetContextData(Ref<UserSuperTournamentDataMap> tournamentData,
                                            Ref<IUserFlashTournamentRewardMap> rewardMap) {
  _superTournamentData = std::move(tournamentData);
  _rewardMap = std::move(rewardMap);
}

int SuperTournamentManager::EventId() const {
  return _superTournamentData ? _superTournamentData->EventId() : 0;
}

bool SuperTournamentManager::HasActiveTournament() const {
  return _superTournamentData && _superTournamentData->HasActiveSuperTournament();
}

int64_t SuperTournamentManager::EventEndTime() const {
  return _superTournamentData ? _superTournamentData->EventEndTime() : 0;
}

int64_t SuperTournamentManager::BracketEndTime() const {
  return _superTournamentData ? _superTournamentData->BracketEndTime() : 0;
}

int SuperTournamentManager::BracketId() const {
  return _superTournamentData ? _superTournamentData->BracketId() : -1;
}

bool SuperTournamentManager::HasSeenIntroDialog() const {
  return _superTournamentData && _superTournamentData->HasSeenIntroDialog();
}

void SuperTournamentManager::SetHasSeenIntroDialog(bool seen) {
  if (_superTournamentData) _superTournamentData->SetHasSeenIntroDialog(seen);
}

bool SuperTournamentManager::HasPlayedInEvent() const {
  return _superTournamentData && _superTournamentData->HasPlayedInEvent();
}

bool SuperTournamentManager::HasPlayedInMostRecentTournament() const {
  return _superTournamentData && _superTournamentData->HasPlayedInMostRecentTournament();
}

bool SuperTournamentManager::HasPlayedInFinalBracket() const {
  return _superTournamentData && _superTournamentData->HasPlayedInFinalBracket();
}

std::string SuperTournamentManager::MostRecentBracketName() const {
  return _superTournamentData ? _superTournamentData->MostRecentBracketName() : "";
}

std::string SuperTournamentManager::MostRecentBracketNameInnerShadowColor() const {
  return _superTournamentData ? _superTournamentData->MostRecentBracketNameInnerShadowColor()
                              : "#FFFFFF";
}

// Goes negative once the end has passed: an end of 1000 at time 1200 gives −200. Without data the
// end counts as 0, so the result is the current time negated. The sum saturates, so an extreme end
// time doesn't wrap around.
int64_t SuperTournamentManager::EventTimeLeft() const {
  return SaturatingAdd(EventEndTime(), -Core::TimeUtils::Now());
}

bool SuperTournamentManager::IsUserParticipating() const {
  // The bracket test comes first because it also covers missing data: BracketId() is then −1, and
  // the pointer is never followed.
  return BracketId() >= 1 && _superTournamentData->IsUserInBracket();
}

bool SuperTournamentManager::CanUserParticipate() const {
  if (!HasActiveTournament()) return false;
  const auto room = LoadTournamentRoomData(BracketId());
  // The room has to pass the validity check before its level is read. The minimum itself is
  // enough: for a MinLevel of 20, level 20 gets in and level 19 doesn't.
  return Tournament::IsValid(room) && Core::UserInfo::Instance()->Level() >= room->MinLevel();
}

std::string SuperTournamentManager::BracketName(int bracketId) const {
  return _superTournamentData ? _superTournamentData->BracketName(bracketId) : "";
}

std::string SuperTournamentManager::BracketNameInnerShadowColor(int bracketId) const {
  return _superTournamentData ? _superTournamentData->BracketNameInnerShadowColor(bracketId) : "";
}

Ref<ITournamentRoomData> SuperTournamentManager::LoadTournamentRoomData(int bracketId) const {
  // Without data this is a null object and not a null reference, so a caller can still call
  // methods on it.
  return _superTournamentData ? _superTournamentData->TournamentRoomData(bracketId)
                              : NullTournamentRoom::Instance();
}

Ref<IUserSuperTournamentProgress> SuperTournamentManager::TournamentProgress(int bracketId) const {
  // Without data each call makes a new, unattached progress, so an update made to it is not seen
  // by the next call.
  return _superTournamentData ? _superTournamentData->TournamentProgress(bracketId)
                              : New<UserSuperTournamentProgress>(nullptr);
}

void SuperTournamentManager::AddGameResult(int bracketId, int score) {
  // The progress must be updated before the row moves, because the row takes running totals and
  // not the round's own score. With 100 points from 2 games, a round of 30 sends 130 and 3 to the
  // leaderboard.
  const auto progress = TournamentProgress(bracketId);
  progress->UpdateProgress(score);
  // Holds the latest round's gain for the hub dialog; the next round overwrites it and doesn't add
  // to it.
  _scoreDelta = score;
  SuperTournamentLeaderboardManagerLocator::GetManager()->UpdatePlayerRank(
      bracketId, progress->Score(), progress->GamesPlayed());
}

void SuperTournamentManager::MarkTournamentIntroAsSeen() {
  Core::QueueEvent(New<MarkSuperTournamentIntroSeenChangeEventMessage>(EventId()));
  // The queued event only reports the change, so the local data is set as well; PresentHubDialog
  // reads it through HasSeenIntroDialog.
  SetHasSeenIntroDialog(true);
}

void SuperTournamentManager::CollectTournamentRewards(TournamentId tournamentId) {
  if (!_rewardMap) return;
  const auto reward = _rewardMap->LoadRewardDataByBracketId(tournamentId.FlashBracketId());
  // The reward leaves the map only when CollectRewards returns true; otherwise it stays there and
  // can be collected later.
  if (reward->CollectRewards()) _rewardMap->RemoveTournamentReward(reward);
}

void SuperTournamentManager::PresentRewards() {
  if (!_rewardMap) return;
  const std::string title = Core::AppStrings::Instance()->StringForKey(kRewardsTitleKey);
  // The lambda holds its own copy of the title, so it can still build a dialog after this method
  // has returned. Each dialog's delegate gets the bracket id of its own reward.
  BracketPrizeOffer::Start(_rewardMap, Core::PowerUpDraws::PrizeKind::Super,
                           [title](const Ref<IUserFlashTournamentRewardData>& reward) {
                             return New<FlashTournamentRewardViewController>(
                                 New<FlashTournamentRewardViewDataSource>(reward, title),
                                 New<SuperTournamentRewardViewDelegate>(reward->BracketId()),
                                 kRewardsVoicePrefix);
                           });
}

void SuperTournamentManager::PresentHubDialog(int bracketId, Delegate<void()> onDismissCallback) {
  // Resolved before the lookups below, so that name, colour and room all belong to the same
  // bracket. Without data the id stays −1.
  if (bracketId == -1) bracketId = BracketId();
  const auto data = New<SuperTournamentHubViewControllerData>(
      BracketName(bracketId), BracketNameInnerShadowColor(bracketId),
      LoadTournamentRoomData(bracketId), HasSeenIntroDialog(), ScoreDelta());
  SuperTournamentHubViewController::Present(
      New<SuperTournamentHubViewController>(data, std::move(onDismissCallback), EventId()),
      UI::ViewPresentation::Immediate);
}

bool SuperTournamentManager::IsValid(
    const LimitedTimeEvents::ILimitedTimeEvent& limitedTimeEvent) const {
  // Only the first task decides: an event without one is refused, and a super task further down
  // the list doesn't count.
  const auto task = limitedTimeEvent.GetTaskAtIndex(0);
  return task && task->TaskType() == static_cast<int>(EventTaskType::SuperTournament);
}

void SuperTournamentManager::Dispose() {
  // From here on the queries give their fallback values again, until SetContextData is called with
  // new models.
  _superTournamentData = nullptr;
  _rewardMap = nullptr;
}

}  // namespace Tarnix::Game::Tournament
