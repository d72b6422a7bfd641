#pragma once

#include "base/delegate.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/views/configurable.h"

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
}
namespace Tarnix::Game::MysteryBox {
class ScratcherHUDView;
}

namespace Tarnix::Game::Bingo {

class BallTrainView;
struct WinPatternCycleViewControllerConfig;

/// The panels that the room shows before a round. Any of them may be missing.
struct GameHUDPreGameSubviewControllersConfig {
  Ref<IHUDSubviewPresenter> powerUpMeterViewPresenter;
  Ref<IHUDSubviewPresenter> cardSelectViewPresenter;
  /// Only where the game type shows its win patterns.
  Ref<IHUDSubviewPresenter> winPatternCycleViewPresenter;
  /// Not in tournaments.
  Ref<IHUDSubviewPresenter> scratcherHUDViewPresenter;
  Ref<IHUDSubviewPresenter> gameCustomizationHUDViewPresenter;
  Ref<UI::IConfigurable<Ref<MysteryBox::ScratcherHUDView>>> scratcherHUDViewConfigurable;
  Ref<UI::IConfigurable<Ref<GameCustomization::GameCustomizationHUDView>>>
      gameCustomizationHUDViewConfigurable;
  Ref<UI::IConfigurable<WinPatternCycleViewControllerConfig>> winPatternCycleViewConfigurable;
};

/// The panels of a running round.
struct GameHUDSubviewControllersConfig {
  Ref<IHUDSubviewPresenter> ballTrainViewPresenter;
  Ref<IHUDSubviewPresenter> ballCalledTableViewPresenter;
  Ref<IHUDSubviewPresenter> simulatedPlayersViewController;
  Ref<IHUDSubviewPresenter> wheelViewController;
  Ref<IHUDSubviewPresenter> autoStartHUDViewPresenter;
  Ref<UI::IConfigurable<BallTrainView>> ballTrainViewConfigurable;
  /// Given what to do when the table is closed.
  Ref<UI::IConfigurable<Delegate<void()>>> ballCalledTableViewConfigurable;
};

/// How a round hands its panels to the HUD.
class IGameHUDSubviewControllerDataProvider : public virtual Object {
 public:
  virtual GameHUDSubviewControllersConfig GetGameHUDSubviewControllersConfig() = 0;
};

/// Until there is a round: no panels.
class NullGameHUDSubviewControllerDataProvider final
    : public IGameHUDSubviewControllerDataProvider {
 public:
  GameHUDSubviewControllersConfig GetGameHUDSubviewControllersConfig() override { return {}; }
};

}  // namespace Tarnix::Game::Bingo
