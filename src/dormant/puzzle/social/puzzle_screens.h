#pragma once

#include "engine/scene/component.h"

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
};

}  // namespace Tarnix::Puzzle::Gems
