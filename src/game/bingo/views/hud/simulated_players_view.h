/*
 * Splits the room panel into a view that only draws and a controller that decides what is drawn.
 * The controller holds the data sources, formats their numbers and passes them over in a plain
 * config; the view never touches the sources. A button press goes the other way, from the view up
 * to whichever parent implements the target interface.
 */
#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "game/bingo/round/game_data.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

class IBallCallerViewDataSource;
class ISimulatedPlayers;

// One complete snapshot of the panel, with its numbers already turned into text. The controller
// fills all four texts each time, though a single draw uses only those of the active side.
struct SimulatedViewConfig {
  bool shouldShowWinPatterns = false;
  // True shows the balls left; false shows the bingos left, people and cards.
  bool isInFiniteBallState = false;
  std::string bingosLeftCountText;
  std::string peopleInRoomText;
  std::string cardsInPlayText;
  std::string ballsLeftCountText;
};

/// Whoever holds the panel and opens the win patterns when its Patterns button is tapped.
class IWinPatternButtonTarget : public virtual Object {
 public:
  virtual void OnWinPatternPressed() = 0;
};

/// How the room is doing: bingos left, people and cards in play, or the balls left; and a notice
/// for every bingo.
class SimulatedPlayersView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<SimulatedPlayersView>& fields);

  void Configure(const SimulatedViewConfig& config);
  void ShowPlayerGotBingoPopUp(const std::string& text);
  void OnViewShowBegin(SceneObject& view) override;
  /// The Patterns button: the HUD above the panel opens them.
  void OnWinPatternPressed();

 private:
  void OnWake() override;

  Ref<SceneObject> _bingoLeftContainer;
  Ref<SceneObject> _ballsLeftContainer;
  // May be empty, and null entries are skipped.
  std::vector<Ref<SceneObject>> _winPatternButtonContainers;
  Ref<UI::FontController> _bingoLeftLabel;
  Ref<UI::FontController> _peopleInRoomLabel;
  Ref<UI::FontController> _cardsInPlayLabel;
  Ref<SceneObject> _playerGotBingoPopUp;
  Ref<UI::FontController> _playerGotBingoLabel;
  Ref<UI::FontController> _extraBallsLeftLabel;
  Ref<UI::TweenController> _bingoPopUpTweenController;
  Ref<UI::TweenController> _bingoLeftTweenController;
  Ref<UI::TweenController> _extraBallsTweenController;
  // Where the notice's tween is set when the view begins to show; 0 if the template gives none.
  float _idleClipTimeForBingoPopup = 0;
  SimulatedViewConfig _simulatedViewConfig;
  Subscription _viewEvents;
};

class SimulatedPlayersViewController final : public IHUDSubviewPresenter,
                                             public UI::IViewDismissSubscriber {
 public:
  // Tried first; the main view manager stands in when no manager has this name.
  static constexpr char kViewManagerName[] = "BingoInfoAndBingoLeftContainer";
  static constexpr char kViewPrefabName[] = "bingo_info_and_bingo_left_canvas";

  SimulatedPlayersViewController(Ref<ISimulatedPlayers> simulatedPlayers,
                                 Ref<IBallCallerViewDataSource> ballCaller,
                                 const SimulatedPlayersInformation& data, bool showWinPatterns,
                                 bool showBingoPopup);

  void Present() override;
  void Dismiss() override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  void OnViewReady(UI::ReusableView& view);
  void Refresh(int bingosLeftCount, int finiteBallsCount);
  void Subscribe();
  void HandleNumberOfBingosLeftChanged(int left);
  void HandleFiniteBallCountChanged(int count);
  void HandleStartSimulating();
  void HandlePlayerBingoed(int place);
  void HandleSimulatedPlayerBingoed(int place);

  Ref<ISimulatedPlayers> _simulatedPlayers;
  Ref<IBallCallerViewDataSource> _ballCallerDataSource;
  // Set when the panel arrives and cleared on its dismissal. Null means there is nothing to draw
  // on, and the handlers rely on that.
  Ref<SimulatedPlayersView> _simulatedPlayersView;
  // Set only once the loaded view proves to have its component, so `Dismiss` does not hide a bare
  // one again.
  Ref<UI::ReusableView> _reusableView;
  // The view on its way: a dismissal before it comes lets it go unshown.
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  int _playerCount;
  int _cardsInPlay;
  bool _showWinPatterns;
  bool _showBingoPopup;
  // Cleared before each new set and on dismissal, so each event has at most one handler here.
  Subscriptions _subscriptions;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo
