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

constexpr char kHeaderPrefabName[] = "FlashTournamentInfoContainer";

bool IsVideoAvailable(Ads::RewardedVideoAdsPlacement placement) {
  const auto playback =
      Ads::RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager();
  return playback && playback->IsVideoAvailableForPlacement(placement);
}

}  // namespace

FlashTournamentHubViewControllerData::FlashTournamentHubViewControllerData(
    TournamentId tournamentId, std::string roomName, PlayTournamentCallback playTournament,
    bool isHubViewAnimated, std::string tournamentName, std::string tournamentNameColor,
    Delegate<void()> showRewardsCallback)
    : _roomName(std::move(roomName)),
      _tournamentId(tournamentId),
      _playTournament(std::move(playTournament)),
      _isHubViewAnimated(isHubViewAnimated),
      _tournamentNameColor(std::move(tournamentNameColor)),
      _tournamentName(std::move(tournamentName)),
      _showRewardsCallback(std::move(showRewardsCallback)) {
  const auto router = TournamentManagerFactory::GetManager();
  _tournamentData = router->LoadTournamentDataById(_tournamentId);
  if (!_tournamentData) _tournamentData = NullTournamentRoom::Instance();
  _userData = router->LoadUserTournamentDataByTournamentId(_tournamentId);
  if (!_userData) _userData = NullUserTournamentRoomData::Instance();
  _currentRoundNumber = static_cast<int>(RoundUserDataList().size());
  // The animation unlocks the round after the one just played; with none played there is none.
  if (_isHubViewAnimated) {
    if (_currentRoundNumber < 1) {
      _isHubViewAnimated = false;
    } else {
      _currentRoundNumber -= 1;
    }
  }
}

int FlashTournamentHubViewControllerData::RoomdId() const {
  return _tournamentData->RoomId();
}

Ref<ITournamentRoomData> FlashTournamentHubViewControllerData::TournamentRoomData() const {
  return TournamentManagerFactory::GetManager()->LoadTournamentDataById(_tournamentId);
}

Ref<IUserTournamentRoomData> FlashTournamentHubViewControllerData::UserTournamentRoomData() const {
  return TournamentManagerFactory::GetManager()->LoadUserTournamentDataByTournamentId(
      _tournamentId);
}

std::vector<Ref<TournamentRoundUserData>> FlashTournamentHubViewControllerData::RoundUserDataList()
    const {
  const auto user = UserTournamentRoomData();
  if (!user) return {};
  const auto matches = user->MatchData();
  if (matches.empty() || !matches.back()) return {};
  return matches.back()->RoundData();
}

bool FlashTournamentHubViewControllerData::ShowPlayRewardedVideo() const {
  return AppConstants::Instance()->EnterFlashTournamentRewardedVideoEnabled() &&
         IsVideoAvailable(Ads::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementEnterTournament);
}

// A limit below 1 means none.
bool FlashTournamentHubViewControllerData::ShowReplayRewardedVideo() const {
  const auto constants = AppConstants::Instance();
  if (!constants->ReplayFlashTournamentRewardedVideoEnabled()) return false;
  const int max = constants->MaxReplayFlashTournamentPromptedPerTournament();
  const auto user = UserTournamentRoomData();
  const int matchNumber = user ? user->CurrentMatchNumber() : 0;
  if (max >= 1 && matchNumber - 1 > max) return false;
  return IsVideoAvailable(
      Ads::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementReplayTournament);
}

Ref<Core::IDisposable> FlashTournamentHubViewControllerData::PresentHeader(
    const Ref<UI::ViewManager>& viewManager) {
  auto header = New<TournamentHubHeaderViewController>(viewManager, kHeaderPrefabName, this, this);
  TournamentHubHeaderViewController::Present(header);
  return header;
}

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
  return Format(AppSharedStrings::FlashTournamentHeaderName(), _tournamentNameColor,
                _tournamentName);
}

std::string FlashTournamentHubViewControllerData::TournamentTitle() const {
  return AppSharedStrings::FlashTournamentHeaderTitle();
}

}  // namespace Tarnix::Game::Tournament
