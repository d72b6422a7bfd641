#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

// The puzzle game's screens as the puzzle scene opens them, on sample data of its own, since the
// scene has no server.
namespace Tarnix::Puzzle::Gems {

class PuzzleScreens final : public Behaviour {
 public:
  static void Describe(Fields<PuzzleScreens>& fields);

  /// The promotion of the moment; each press after the first offers the next one down.
  void ShowOutOfEnergyPromotion();
  /// Two friends' requests for help and a life that a third sent.
  void ShowInbox();
  /// Level 1's leaderboard: the player among friends' scores, which the scene scripts since it
  /// can't connect to the social network.
  void ShowLevelsLeaderboard();
  /// Five friends to send lives to.
  void ShowFriendSelection();

  void OnWake() override;

 private:
  // Each screen on its way or up, so that it opens once however many fingers press its button.
  Weak<UI::ViewPresenter> _inbox;
  Weak<UI::ViewPresenter> _friendSelection;
  Ref<UI::ViewLoadRequest> _leaderboardLoad;
  Weak<UI::Dialog> _leaderboard;
  /// From the promotion's queueing until its dialog has closed, or could not be made: a press
  /// meanwhile would choose again, and the offer after it would skip a game.
  bool _promotionUnderWay = false;
  Subscription _promotionClosed;
};

}  // namespace Tarnix::Puzzle::Gems
