/*
 * Declares the flash variant of the hub's data, which the hub reaches through the overrides of its
 * base class. The room, the user record and the tournament id stay in the base; what is added here
 * is the name, its color and the callback for the rewards.
 */
#pragma once

#include <string>
#include <vector>

#include "features/tournaments/hub/hub_view_controller_data_base.h"
#include "ui/presentation/presentation_action.h"

// The flash tournament's side of the hub: its texts, its video offers, its dialogs and the
// two-team score bar in place of the player's own score strip.
namespace Tarnix::Game::Tournament {

// Final, and mostly stateless beyond its three fields: what the hub asks for is computed per call,
// so a changed constant or video state shows at the next question.
class FlashTournamentHubViewControllerData final : public HubViewControllerDataBase {
 public:
  FlashTournamentHubViewControllerData(TournamentId tournamentId, std::string roomName,
                                       PlayTournamentCallback playTournament,
                                       bool isHubViewAnimated, std::string tournamentName,
                                       std::string tournamentNameColor,
                                       Delegate<void()> showRewardsCallback);

  int RoomdId() const override;
  std::string RewardedVideoViewName() const override { return "FlashTournamentHubView"; }
  // Play and replay report under different channel names, while the view name above is common to
  // both.
  std::string RewardedVideoPlayChannelName() const override {
    return "PlayFlashTournamentWatchButton";
  }
  std::string RewardedVideoReplayChannelName() const override {
    return "ReplayFlashTournamentWatchButton";
  }
  bool ShowPlayRewardedVideo() const override;
  // Adds a limit on the number of matches to the two conditions that the play offer has.
  bool ShowReplayRewardedVideo() const override;

  Ref<Core::IDisposable> PresentHeader(const Ref<UI::ViewManager>& viewManager) override;
  void PresentGrandPrizeInfo() override;
  void PresentPrizeInfo() override;
  void PresentSummaryDialog(Delegate<void()> replayTournamentAction,
                            Delegate<void()> watchRewardedVideoAction) override;
  void PresentRewards() override;
  Ref<ITournamentHubScoreBar> PresentScoreBar(const Ref<UI::ViewManager>& viewManager) override;

  std::string TournamentName() const override;
  std::string TournamentTitle() const override;

 private:
  // Common path of PresentGrandPrizeInfo and PresentPrizeInfo.
  void PresentPayout(UI::ViewPresentation presentation);

  // Goes into the header's format text as it came, with no check of its form.
  std::string _tournamentNameColor;
  std::string _tournamentName;
  // May be empty, in which case PresentRewards does nothing.
  Delegate<void()> _showRewardsCallback;
};

}  // namespace Tarnix::Game::Tournament
