/*
 * Answers the hub's questions for one tournament through overrides of a shared base class. The
 * video names and the tournament's name are given inline, while the presenters open the header,
 * score bar and dialogs. The rewards handed to the constructor stay with the object in a list of
 * their own, beside the room name that the base holds.
 */
#pragma once

#include <string>
#include <vector>

#include "features/tournaments/hub/hub_view_controller_data_base.h"

// The regular tournament's side of the hub: what it shows, and which dialogs it opens.
namespace Tarnix::Game::Tournament {

class IUserTournamentRewardData;

class TournamentHubViewControllerData final : public HubViewControllerDataBase {
 public:
  // Play and replay have separate channel names, so the two video offers can be told apart. Each
  // getter below builds a new std::string from its constant.
  static constexpr char kRewardedVideoViewName[] = "TournamentHubView";
  static constexpr char kPlayChannelName[] = "PlayTournamentWatchButton";
  static constexpr char kReplayChannelName[] = "ReplayTournamentWatchButton";

  /// `userRewardData`: the player's uncollected rewards of this tournament.
  TournamentHubViewControllerData(TournamentId tournamentId, std::string roomName,
                                  PlayTournamentCallback playTournament, bool isHubViewAnimated,
                                  std::vector<Ref<IUserTournamentRewardData>> userRewardData);

  int RoomdId() const override;
  std::string RewardedVideoViewName() const override { return kRewardedVideoViewName; }
  std::string RewardedVideoPlayChannelName() const override { return kPlayChannelName; }
  std::string RewardedVideoReplayChannelName() const override { return kReplayChannelName; }
  bool ShowPlayRewardedVideo() const override;
  bool ShowReplayRewardedVideo() const override;

  Ref<Core::IDisposable> PresentHeader(const Ref<UI::ViewManager>& viewManager) override;
  void PresentGrandPrizeInfo() override;
  void PresentPrizeInfo() override;
  // Nothing is returned here, so the player's choice can reach the caller only through these two
  // actions.
  void PresentSummaryDialog(Delegate<void()> replayTournamentAction,
                            Delegate<void()> watchRewardedVideoAction) override;
  void PresentRewards() override;
  Ref<ITournamentHubScoreBar> PresentScoreBar(const Ref<UI::ViewManager>& viewManager) override;

  std::string TournamentName() const override { return _roomName; }
  std::string TournamentTitle() const override;

 private:
  std::vector<Ref<IUserTournamentRewardData>> _userRewardData;
};

}  // namespace Tarnix::Game::Tournament
