/*
 * Answers the hub's questions about a tournament and builds the header, score bar and dialogs
 * shown around it. Room facts are looked up again in each call instead of being kept, and a
 * missing room yields zero, false or an empty value, so no method here needs the room to be loaded
 * first. The reward list is the only state this class adds to its base; it arrives with the
 * constructor and is read when the rewards are presented. The same object serves the header and
 * the summary as both of their first collaborators.
 */
#include "features/tournaments/hub/tournament_hub_view_controller_data.h"

#include "client/models/app_strings.h"
#include "features/cosmetics/room_customization.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/tournaments/data/user_tournament_reward_map.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "features/tournaments/dialogs/tournament_small_dialogs.h"
#include "features/tournaments/hub/tournament_hub_score_bar.h"
#include "features/tournaments/hub/tournament_summary.h"
#include "game_data/app_constants.h"
#include "game_data/rooms/room_list.h"
#include "game_data/tournaments/tournament_match_user_data.h"

namespace Tarnix::Game::Tournament {

using Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement;

TournamentHubViewControllerData::TournamentHubViewControllerData(
    TournamentId tournamentId, std::string roomName, PlayTournamentCallback playTournament,
    bool isHubViewAnimated, std::vector<Ref<IUserTournamentRewardData>> userRewardData)
    : HubViewControllerDataBase(tournamentId, std::move(roomName), std::move(playTournament),
                                isHubViewAnimated),
      _userRewardData(std::move(userRewardData)) {}

int TournamentHubViewControllerData::RoomdId() const {
  const auto room = TournamentRoomData();
  return room ? room->RoomId() : 0;
}

// Group membership is tested first, so availability is asked only for a listed group. Unlike the
// replay offer, this one has no limit by match number.
bool TournamentHubViewControllerData::ShowPlayRewardedVideo() const {
  const auto room = TournamentRoomData();
  if (!room) return false;
  return AppConstants::Instance()->EnterTournamentRewardedVideoGroupIds().Contains(
             room->TournamentGroupId()) &&
         RewardedVideoAds::AppRewardedVideoAdsHelper::IsVideoAvailable(
             RewardedVideoAdsPlacement::RewardedVideoAdsPlacementEnterTournament);
}

bool TournamentHubViewControllerData::ShowReplayRewardedVideo() const {
  const auto room = TournamentRoomData();
  if (!room) return false;
  const auto constants = AppConstants::Instance();
  if (!constants->ReplayTournamentRewardedVideoEnabledGroupIds().Contains(
          room->TournamentGroupId()))
    return false;
  // A limit below 1 means no cap. The first match is not a replay, hence the subtraction: with a
  // limit of 3, match 4 gives 3 and may still be offered a video, while match 5 gives 4 and is
  // refused. Without user data the number is 0, which passes any limit.
  const int limit = constants->MaxReplayTournamentPromptedPerTournament();
  const auto user = UserTournamentRoomData();
  const int matchNumber = user ? user->CurrentMatchNumber() : 0;
  // Wide: a match number at the bottom of an int's range is within any limit, not past it.
  if (limit >= 1 && int64_t{matchNumber} - 1 > limit) return false;
  return RewardedVideoAds::AppRewardedVideoAdsHelper::IsVideoAvailable(
      RewardedVideoAdsPlacement::RewardedVideoAdsPlacementReplayTournament);
}

std::string TournamentHubViewControllerData::TournamentTitle() const {
  return Core::AppStrings::Instance()->StringForKey("TOURNAMENT_DIALOG:HEADER");
}

// The header is presented before it is returned, so the caller gets it already started and holds
// it only as something to dispose of.
Ref<Core::IDisposable> TournamentHubViewControllerData::PresentHeader(
    const Ref<UI::ViewManager>& viewManager) {
  auto header = New<TournamentHubHeaderViewController>(
      viewManager, TournamentHubHeaderViewController::kHubHeaderName, this, this);
  TournamentHubHeaderViewController::Present(header);
  return header;
}

Ref<ITournamentHubScoreBar> TournamentHubViewControllerData::PresentScoreBar(
    const Ref<UI::ViewManager>& viewManager) {
  auto bar = New<TournamentHubScoreBarViewController>(viewManager, this);
  TournamentHubScoreBarViewController::Present(bar);
  return bar;
}

void TournamentHubViewControllerData::PresentPrizeInfo() {
  const auto room = TournamentRoomData();
  TournamentPayoutViewController::Present(
      New<TournamentPayoutViewController>(room ? room->RewardSchedule() : RewardSchedule()),
      UI::ViewPresentation::Immediate);
}

void TournamentHubViewControllerData::PresentGrandPrizeInfo() {
  const auto room = TournamentRoomData();
  TournamentGrandPrizeInfoViewController::Present(
      New<TournamentGrandPrizeInfoViewController>(
          room ? room->GrandPrizeReward() : Rewards::RewardList(), _tournamentId),
      UI::ViewPresentation::Background);
}

// Whether the summary offers a video is worked out once, here, and handed over as a plain bool; a
// video that becomes available later does not change that argument.
void TournamentHubViewControllerData::PresentSummaryDialog(
    Delegate<void()> replayTournamentAction, Delegate<void()> watchRewardedVideoAction) {
  TournamentSummaryViewController::Present(
      New<TournamentSummaryViewController>(this, this, _tournamentId, ShowReplayRewardedVideo(),
                                           std::move(replayTournamentAction),
                                           std::move(watchRewardedVideoAction)),
      UI::ViewPresentation::Immediate);
}

// Presents one dialog per reward, in list order, and none for an empty list. The voice prefix is
// worked out once and shared by them all. The list is not emptied, so a second call presents the
// same rewards again.
void TournamentHubViewControllerData::PresentRewards() {
  const auto room = TournamentRoomData();
  const auto gameRoom = RoomList::Instance()->LoadById(room ? room->RoomId() : 0);
  const std::string voicePrefix = IRoomExtensions::GetCurrentVoicePrefix(gameRoom);
  for (const auto& reward : _userRewardData)
    TournamentRewardViewController::Present(
        New<TournamentRewardViewController>(reward, voicePrefix), UI::ViewPresentation::Background);
}

}  // namespace Tarnix::Game::Tournament
