#pragma once

#include "base/delegate.h"
#include "core/lifecycle/disposable.h"
#include "game/bingo/round/game_data.h"
#include "game_data/round/game_hud_subview_controllers.h"

namespace Tarnix {
class SceneObject;
}

// The round's model has no screen of its own. The views register here how to make the
// controllers that show it; the round makes them as it is configured. Without a maker, as in a
// rules test, the round runs without that view.
namespace Tarnix::Game::Bingo {

class BallTrain;
class ICardCollectionData;
class ICardCollectionPagingModel;
class ISimulatedPlayers;

/// The card area of a round, as its collection drives it.
class ICardCollectionViewController : public Core::IDisposable {
 public:
  /// Shows the cards of the active page.
  virtual void StartGame() = 0;
};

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

  Delegate<Ref<ICardCollectionViewController>(const Ref<SceneObject>& parent, int cardCount,
                                              const Ref<ICardCollectionData>& cardCollectionData,
                                              const Ref<ICardCollectionPagingModel>& pagingModel)>
      cardCollectionView;
  Delegate<Ref<IHUDSubviewPresenter>(const Ref<ICardCollectionData>& cardCollectionData,
                                     const Ref<ICardCollectionPagingModel>& pagingModel)>
      wheelView;
  /// The ball train, the called-ball table, the opponents, auto-start and the wheel.
  Delegate<GameHUDSubviewControllersConfig(const RoundPanelsSource& source)> hudPanels;
  /// Puts back the plain card and tile views, before a game type's hook may put in its own.
  Delegate<void()> plainCardViews;
};

}  // namespace Tarnix::Game::Bingo
