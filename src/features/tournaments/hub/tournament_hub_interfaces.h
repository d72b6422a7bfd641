#pragma once

#include <string>
#include <vector>

#include "core/lifecycle/disposable.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "ui/forward.h"

// What the tournament hub asks of the object that knows its kind of tournament. The regular
// tournaments fill it with `TournamentHubViewControllerData`, the flash ones with their own.
namespace Tarnix::Game::Tournament {

class IUserTournamentRoomData;
class TournamentRoundUserData;

/// The player's score bar in the hub.
class ITournamentHubScoreBar : public virtual Core::IDisposable {
 public:
  /// Counts the score and then the rank from their old values to their new ones.
  virtual void PlayAnimation() = 0;
  /// Shows the match's full score and the current rank, for good.
  virtual void Refresh() = 0;
};

/// What the hub shows.
class ITournamentHubViewControllerDataSource : public virtual Object {
 public:
  /// Read once, when the hub is made. Named with "Get": a member named `TournamentId` would take
  /// the name of the type it returns inside this class, which C++ refuses.
  virtual TournamentId GetTournamentId() const = 0;
  virtual int RoomdId() const = 0;
  /// The room's display name; the hub's header label.
  virtual std::string RoomName() const = 0;
  /// This opening follows a finished round.
  virtual bool IsHubViewAnimated() const = 0;
  /// Run with the entry cost when the next round may start.
  virtual PlayTournamentCallback PlayTournament() const = 0;
  virtual Ref<ITournamentRoomData> TournamentRoomData() const = 0;
  virtual Ref<IUserTournamentRoomData> UserTournamentRoomData() const = 0;
  /// The rounds of the match being played, in play order; empty without a match.
  virtual std::vector<Ref<TournamentRoundUserData>> RoundUserDataList() const = 0;
  virtual std::string RewardedVideoViewName() const = 0;
  /// The offer's channel when entering a new tournament.
  virtual std::string RewardedVideoPlayChannelName() const = 0;
  /// The offer's channel when replaying.
  virtual std::string RewardedVideoReplayChannelName() const = 0;
  virtual bool ShowPlayRewardedVideo() const = 0;
  virtual bool ShowReplayRewardedVideo() const = 0;
};

/// Which dialogs the hub opens.
class ITournamentHubViewControllerDelegate : public virtual Object {
 public:
  /// Shows the header in that view manager; disposing of the answer hides it.
  virtual Ref<Core::IDisposable> PresentHeader(const Ref<UI::ViewManager>& viewManager) = 0;
  virtual void PresentGrandPrizeInfo() = 0;
  virtual void PresentPrizeInfo() = 0;
  /// The end-of-match summary; its Replay and video buttons run the two actions.
  virtual void PresentSummaryDialog(Delegate<void()> replayTournamentAction,
                                    Delegate<void()> watchRewardedVideoAction) = 0;
  /// Queues the dialogs of the rewards waiting to be collected.
  virtual void PresentRewards() = 0;
  virtual Ref<ITournamentHubScoreBar> PresentScoreBar(const Ref<UI::ViewManager>& viewManager) = 0;
};

}  // namespace Tarnix::Game::Tournament
