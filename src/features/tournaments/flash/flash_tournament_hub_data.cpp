/*
 * Answers the tournament hub's questions for a flash tournament and opens the screens that belong
 * to it. The room and user records sit in the base class, and the constructor swaps absent ones
 * for null objects, so later methods read them unchecked. Text and video answers are worked out
 * afresh on every call, from the app constants, the shared strings and the video manager. The
 * presenting methods build a controller with its data source and delegate, show it and, for the
 * header and the score bar, hand it back to the caller.
 */
#include "features/tournaments/flash/flash_tournament_hub_data.h"

#include "base/format.h"
#include "features/ads/mediation.h"
#include "features/ads/rewarded_video_config.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "features/tournaments/flash/flash_tournament_hub_score_bar.h"
#include "features/tournaments/flash/flash_tournament_summary_dialog.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"

namespace Tarnix::Game::Tournament {

namespace {

// Names the template that PresentHeader asks for, so the two have to change together.
constexpr char kHeaderPrefabName[] = "FlashTournamentInfoContainer";

// No playback manager counts as no video, so the offers stay hidden instead of the call failing.
bool IsVideoAvailable(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement placement) {
  const auto playback = Tarnix::RewardedVideoAds::RewardedVideoAdsPlaybackManagerFactory::
      GetRewardedVideoAdsPlaybackManager();
  return playback && playback->IsVideoAvailableForPlacement(placement);
}

}  // namespace

FlashTournamentHubViewControllerData::FlashTournamentHubViewControllerData(
    TournamentId tournamentId, std::string roomName, PlayTournamentCallback playTournament,
    bool isHubViewAnimated, std::string tournamentName, std::string tournamentNameColor,
    Delegate<void()> showRewardsCallback)
    : HubViewControllerDataBase(tournamentId, std::move(roomName), std::move(playTournament),
                                isHubViewAnimated),
      _tournamentNameColor(std::move(tournamentNameColor)),
      _tournamentName(std::move(tournamentName)),
      _showRewardsCallback(std::move(showRewardsCallback)) {
  // The flash hub's screens read its bracket and record without asking: absent ones are empty.
  if (!_tournamentData) _tournamentData = NullTournamentRoom::Instance();
  if (!_userData) _userData = NullUserTournamentRoomData::Instance();
}

// Reads the room without a check, which holds because the constructor never leaves _tournamentData
// null.
int FlashTournamentHubViewControllerData::RoomdId() const {
  return _tournamentData->RoomId();
}

// The constant is tested first, so a switched-off offer never reaches the video manager.
bool FlashTournamentHubViewControllerData::ShowPlayRewardedVideo() const {
  return AppConstants::Instance()->EnterFlashTournamentRewardedVideoEnabled() &&
         IsVideoAvailable(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::
                              RewardedVideoAdsPlacementEnterTournament);
}

// A limit below 1 means none.
bool FlashTournamentHubViewControllerData::ShowReplayRewardedVideo() const {
  const auto constants = AppConstants::Instance();
  if (!constants->ReplayFlashTournamentRewardedVideoEnabled()) return false;
  const int max = constants->MaxReplayFlashTournamentPromptedPerTournament();
  const auto user = UserTournamentRoomData();
  // Without a user record the match number is 0, so the limit below can't refuse the offer.
  const int matchNumber = user ? user->CurrentMatchNumber() : 0;
  // With a limit of 3, match 4 gives 3 > 3 and the offer stays, while match 5 gives 4 > 3 and it
  // goes. The subtraction is done in 64 bits so that the lowest int can't overflow.
  if (max >= 1 && int64_t{matchNumber} - 1 > max) return false;
  return IsVideoAvailable(Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::
                              RewardedVideoAdsPlacementReplayTournament);
}

// The header calls back into this object, which is passed for both of its last two arguments. The
// caller gets it as a plain disposable.
Ref<Core::IDisposable> FlashTournamentHubViewControllerData::PresentHeader(
    const Ref<UI::ViewManager>& viewManager) {
  auto header = New<TournamentHubHeaderViewController>(viewManager, kHeaderPrefabName, this, this);
  TournamentHubHeaderViewController::Present(header);
  return header;
}

// Both prize entries come through here and differ only in the presentation mode they pass. The
// data source and delegate are new for each opening, over the same room data.
void FlashTournamentHubViewControllerData::PresentPayout(UI::ViewPresentation presentation) {
  FlashTournamentPayoutViewController::Present(
      New<FlashTournamentPayoutViewController>(
          _tournamentId, New<FlashTournamentPayoutViewDataSource>(_tournamentData),
          New<FlashTournamentPayoutViewDelegate>()),
      presentation);
}

void FlashTournamentHubViewControllerData::PresentGrandPrizeInfo() {
  PresentPayout(UI::ViewPresentation::Background);
}

void FlashTournamentHubViewControllerData::PresentPrizeInfo() {
  PresentPayout(UI::ViewPresentation::Immediate);
}

// Whether a replay video is on offer is decided here, once, as the dialog is built: the dialog
// gets the resulting flag and not the question.
void FlashTournamentHubViewControllerData::PresentSummaryDialog(
    Delegate<void()> replayTournamentAction, Delegate<void()> watchRewardedVideoAction) {
  FlashTournamentSummaryViewController::Present(
      New<FlashTournamentSummaryViewController>(
          this, this, _tournamentId, ShowReplayRewardedVideo(), std::move(replayTournamentAction),
          std::move(watchRewardedVideoAction)),
      UI::ViewPresentation::Immediate);
}

void FlashTournamentHubViewControllerData::PresentRewards() {
  if (_showRewardsCallback) _showRewardsCallback();
}

// The view delegate and the data source share one board and one bracket, so the prizes opened from
// the bar match the rank shown on it. The bar is returned right after ShowView, when its view may
// not be there yet.
Ref<ITournamentHubScoreBar> FlashTournamentHubViewControllerData::PresentScoreBar(
    const Ref<UI::ViewManager>& viewManager) {
  const int bracketId = _tournamentId.FlashBracketId();
  const auto board = FlashTournamentLeaderboardManagerLocator::GetManager();
  auto viewDelegate =
      New<FlashTournamentHubScoreBarViewDelegate>(bracketId, _tournamentData, board);
  auto dataSource = New<FlashTournamentHubScoreBarViewDataSource>(bracketId, board);
  auto scoreBar =
      New<FlashTournamentHubScoreBarViewController>(viewManager, dataSource, viewDelegate);
  scoreBar->ShowView();
  return scoreBar;
}

std::string FlashTournamentHubViewControllerData::TournamentName() const {
  // The color goes in before the name, and the shared text has to use its arguments in that order.
  return FormatRuntime(AppSharedStrings::FlashTournamentHeaderName(), _tournamentNameColor,
                       _tournamentName);
}

std::string FlashTournamentHubViewControllerData::TournamentTitle() const {
  return AppSharedStrings::FlashTournamentHeaderTitle();
}

}  // namespace Tarnix::Game::Tournament
