#pragma once

#include "base/delegate.h"
#include "game/bingo/round/game_data.h"
#include "game_data/round/game_hud_subview_controllers.h"

// The round's model has no screen of its own. The views register here how to make the
// controllers that show it; the round makes them as it is configured. Without a maker, as in a
// rules test, the round runs without that view. The cards' own views register with the card
// collection (`CardCollection::CardCollectionViewMaker`).
namespace Tarnix::Game::Bingo {

class BallTrain;
class ISimulatedPlayers;

/// What the round's HUD panels are made from.
struct RoundPanelsSource {
  Ref<BallTrain> ballTrain;
  int ballsPerRelease = 0;
  Ref<ISimulatedPlayers> simulatedPlayers;
  SimulatedPlayersInformation simulatedPlayersInformation;
  bool showWinPattern = false;
  /// Off in a finite-ball round, whose opponents never call.
  bool showBingoPopup = true;
  Ref<IHUDSubviewPresenter> wheelViewController;
};

struct RoundViewMakers {
  static RoundViewMakers& Current();

  /// The ball train, the called-ball table, the opponents, auto-start and the wheel.
  Delegate<GameHUDSubviewControllersConfig(const RoundPanelsSource& source)> hudPanels;
  /// Puts back the plain card and tile views, before a game type's hook may put in its own.
  Delegate<void()> plainCardViews;
};

}  // namespace Tarnix::Game::Bingo
