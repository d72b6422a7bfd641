#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/delegate.h"
#include "base/ordered_map.h"
#include "core/lifecycle/singleton.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "game/bingo/views/cards/card_collection_view.h"
#include "game/bingo/views/hud/simulated_players_view.h"
#include "game_data/round/game_hud_subview_controllers.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class Animator;
class CanvasGroup;
class Image;
}  // namespace Tarnix
namespace Tarnix::UI {
class FontController;
class MessageViewController;
class ReusableRootView;
}  // namespace Tarnix::UI
namespace Tarnix::Game {
class IRoom;
class SettingsViewController;
}  // namespace Tarnix::Game
namespace Tarnix::Tutorials {
class ITutorialActionDialogDataSource;
}  // namespace Tarnix::Tutorials

namespace Tarnix::Game::Bingo {

class BallTrainView;

/// What the HUD shows.
class IGameHUDViewDatasource : public virtual Object {
 public:
  virtual std::string GameRoomName() const = 0;
  virtual std::string CharacterImageName() const = 0;
  virtual bool ShouldShowCardSelectionAvatarView() const = 0;
  virtual bool ShouldShowInstantBoost() const = 0;
  virtual bool ShouldShowInfoButton() const = 0;
  virtual bool ShouldShowTournamentArrow() const = 0;
  virtual bool ShouldShowEnergyBetting() const = 0;
  virtual bool HasFixedCardCount() const = 0;
};

/// What the HUD's buttons ask.
class IGameHUDViewDelegate : public virtual Object {
 public:
  virtual void OnHomeButtonPressed() = 0;
  virtual void OnInfoButtonPressed() = 0;
  virtual void OpenSettingsDialog() = 0;
  virtual void OpenWinPattern() = 0;
  virtual void PresentBallTrainView(const Ref<BallTrainView>& view) = 0;
  virtual void PresentScratcherHUDView(const Ref<MysteryBox::ScratcherHUDView>& view) = 0;
  virtual void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) = 0;
  virtual void OnBallCalledTableToggleButtonClicked() = 0;
};

struct GameHUDViewConfig {
  Ref<IGameHUDViewDatasource> gameHUDViewDatasource;
  Ref<IGameHUDViewDelegate> gameHUDViewDelegate;
  // Kept by the view for whoever configures it with them; the room's own controller leaves them
  // empty, and the view never calls them.
  UI::StateEventCallback afterBallCalledTableShownCallback;
  UI::StateEventCallback startShowingSimulatedPlayersCallback;
};

/// The room's frame: title, buttons, and the places where the round's panels and cards go. Its
/// animator moves the frame between the phases of a round.
class GameHUDView final : public Behaviour,
                          public UI::IConfigurable<GameHUDViewConfig>,
                          public UI::IViewShowBeginSubscriber,
                          public IWinPatternButtonTarget,
                          public Core::IPooledPart {
 public:
  static constexpr char kAnimationTriggerCardSelection[] = "CardSelection";
  static constexpr char kAnimationTriggerCardSelectionAvatarView[] = "CardSelectionAvatar";
  static constexpr char kAnimationTriggerCardSelectionFullWidth[] = "CardSelectionFullWidth";
  static constexpr char kAnimationTriggerCardSelectionEnergyBetPayTable[] =
      "CardSelectionEnergyBetPayTable";
  static constexpr char kAnimationTriggerInBingoGame[] = "InBingoGame";
  static constexpr char kAnimationTriggerCountDown[] = "CountDown";
  static constexpr char kAnimationTriggerPostBingoGame[] = "PostBingoGame";
  static constexpr char kAnimationTriggerTournamentPregame[] = "TournamentPregame";
  static constexpr char kAnimationTriggerTutorial[] = "Tutorial";

  static void Describe(Fields<GameHUDView>& fields);

  void Configure(const GameHUDViewConfig& config) override;
  /// Lets go of `owner`, if it still drives the bar: the bar is kept for the next visit.
  void Release(const IGameHUDViewDelegate* owner) {
    if (_delegate.Get() != owner) return;
    _delegate = nullptr;
    _dataSource = nullptr;
    _afterBallCalledTableShownCallback.Clear();
    _startShowingSimulatedPlayersCallback.Clear();
  }
  void Refresh();
  void RefreshInstantBoost();
  void SetTournamentArrowVisible(bool visible);

  void GoToCardSelection();
  void GoToGameOptions();
  void GoToCountDown();
  void GoToInBingoGame();
  void GoToPostBingoGame();
  void GoToTournamentPregame();
  void GoToTutorial();

  void OnViewShowBegin(SceneObject& view) override;
  /// Kept for the next visit, the bar takes back the instant boost's look that its template gives:
  /// the last visit's round may have left it hidden, and the next one's refreshes it only once its
  /// round is on.
  void Forget() override;
  const Ref<SceneObject>& DefaultGameCardsContainer() const { return _defaultGameCardsContainer; }
  const OrderedMap<std::string, Ref<SceneObject>>& WheelPrefabToGameCardContainerMap() const {
    return _wheelPrefabToGameCardContainerMap;
  }

 private:
  void OnWake() override;
  void OnDestroy() override;
  void SetTrigger(const char* trigger);
  void OnHomeButtonPressed();
  void OnSettingsPressed();
  void OnInfoButtonPressed();
  void OnWinPatternPressed() override;
  void OnBallCalledOutTableButtonClicked();

  Ref<SceneObject> _infoButton;
  Ref<UI::FontController> _roomHeaderLabel;
  Ref<CanvasGroup> _instantBoostButtonCanvasGroup;
  Ref<BallTrainView> _ballTrainView;
  Ref<Animator> _animator;
  Ref<MysteryBox::ScratcherHUDView> _scratcherHUDView;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  Ref<SceneObject> _tournamentArrowBehaviour;
  Ref<SceneObject> _defaultGameCardsContainer;
  std::vector<std::string> _wheelPrefabToGameCardContainerKeys;
  std::vector<Ref<SceneObject>> _wheelPrefabToGameCardContainerValues;
  Ref<Image> _characterImage;
  /// Its own object's, unless the template names another.
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  float _instantBoostTemplateAlpha = 1;
  bool _instantBoostTemplateInteractable = true;
  bool _instantBoostTemplateBlocksRaycasts = true;

  Ref<IGameHUDViewDatasource> _dataSource;
  Ref<IGameHUDViewDelegate> _delegate;
  OrderedMap<std::string, Ref<SceneObject>> _wheelPrefabToGameCardContainerMap;
  UI::StateEventCallback _afterBallCalledTableShownCallback;
  UI::StateEventCallback _startShowingSimulatedPlayersCallback;
  Subscription _viewEvents;
};

/// The room's HUD, which stays up for a whole visit. The room's states drive it from phase to
/// phase, and it shows and hides the panels of each.
class GameHUDViewController final : public IGameHUDViewDelegate,
                                    public IGameHUDViewDatasource,
                                    public UI::IViewDismissSubscriber {
 public:
  /// The names under which it enrolls its card areas, which the card layouts look for. Those
  /// layouts lie below the HUD and can't ask it, so the names, and the rule that names an area for
  /// a page size, are theirs (`CardCollectionView`), and the HUD's are the same.
  static constexpr const char* kGameCardsDefaultContainerRegistryName =
      CardCollectionView::kDefaultAreaRegistryName;
  static constexpr const char* kGameCardsContainerRegistryPrefix =
      CardCollectionView::kAreaRegistryPrefix;
  static constexpr char kViewPrefabName[] = "game_hud_root_view";

  enum class RightSideContainerViewState {
    BallCalledTable = 0,
    SimulatedPlayers = 1,
    WinPatternCycle = 2
  };

  explicit GameHUDViewController(Ref<UI::IViewEventSubscriber> viewEventSubscriber = nullptr);

  static void Present(const Ref<GameHUDViewController>& controller);
  void ShowView();
  void Dismiss();
  /// What becomes of a room whose bar can't be made: by default the player goes back to the
  /// lobby; a room with a way out of its own (the practice room's) says so here.
  void SetViewFailedHandler(Delegate<void()> handler) { _viewFailed = std::move(handler); }

  static std::string DefaultCardCollectionContainerRegistryName() {
    return kGameCardsDefaultContainerRegistryName;
  }
  static std::string GetCardCollectionContainerRegistryName(int cardsPerPage) {
    return CardCollectionView::AreaRegistryName(cardsPerPage);
  }

  void SetRoom(Ref<IRoom> room, bool inTournament);
  void AttachPreGameSubviewControllers(const GameHUDPreGameSubviewControllersConfig& config);
  void DisposePreGameSubviewControllers();
  void SetTournamentPregameCallback(Delegate<void()> callback);
  void AttachEnergyBetPayTableViewPresenter(Ref<IHUDSubviewPresenter> presenter);
  void AttachSubviewControllers(const GameHUDSubviewControllersConfig& config);
  void DisposeGameSubviewControllers();
  static void DisposePresenter(Ref<IHUDSubviewPresenter>& presenter);

  // Phases
  void GoToCardSelection();
  /// On to the options; also when the room is torn down.
  void LeaveCardSelection();
  void BackOutCardSelection();
  void GoToCountDown();
  void GoToInBingoGame();
  void GoToPostBingoGame();
  void GoToTournamentPregame();
  void GoToTournamentPregameReentry();
  void GoToTutorial();

  void ShowPowerUpMeter();
  void HidePowerUpMeter();
  void CloseDialogs();
  bool AreHUDButtonsInteractable() const { return _areHUDButtonsInteractable; }
  void SetAreHUDButtonsInteractable(bool interactable) {
    _areHUDButtonsInteractable = interactable;
  }
  bool ShouldDisableInvalidInGameActions() const { return _shouldDisableInvalidInGameActions; }
  void SetShouldDisableInvalidInGameActions(bool disable);
  bool HasWinPattern() const;
  void SetShouldShowInstantBoost(bool show) { _shouldShowInstantBoost = show; }
  RightSideContainerViewState RightSideState() const { return _rightSideContainerViewState; }

  // The view's questions and requests
  std::string GameRoomName() const override;
  std::string CharacterImageName() const override;
  bool ShouldShowCardSelectionAvatarView() const override { return HasWinPattern(); }
  bool ShouldShowInstantBoost() const override { return _shouldShowInstantBoost; }
  bool ShouldShowInfoButton() const override;
  bool ShouldShowTournamentArrow() const override { return _inTournament; }
  bool ShouldShowEnergyBetting() const override;
  bool HasFixedCardCount() const override;
  void OnHomeButtonPressed() override;
  void OnInfoButtonPressed() override;
  void OpenSettingsDialog() override;
  void OpenWinPattern() override;
  void PresentBallTrainView(const Ref<BallTrainView>& view) override { _ballTrainView = view; }
  void PresentScratcherHUDView(const Ref<MysteryBox::ScratcherHUDView>& view) override {
    _scratcherHUDView = view;
  }
  void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) override {
    _gameCustomizationHUDView = view;
  }
  void OnBallCalledTableToggleButtonClicked() override;
  void OnViewDismiss(SceneObject& view) override;

 private:
  /// The room's game type is the one in which characters walk over daubs.
  bool IsPathfindingRoom() const;
  void OnViewReady(UI::ReusableRootView& view);
  void OnViewFailed();
  void RefreshRightSideContainerView(RightSideContainerViewState state);
  void OpenSimulatedPlayers();
  void PresentWinPatternCycle(bool animated, Delegate<void()> onClose);
  // Each panel is configured with its view and then shown, the one before the other is configured.
  // Their controllers forget the panels when dismissed, so they get them again at each showing.
  void PresentScratcherHUD();
  void PresentGameCustomizationHUD();

  Ref<GameHUDView> _gameHUDView;
  Ref<UI::ReusableRootView> _rootView;
  Ref<IHUDSubviewPresenter> _winPatternViewPresenter;
  Ref<IHUDSubviewPresenter> _simulatedPlayersViewPresenter;
  Ref<IHUDSubviewPresenter> _ballTrainViewPresenter;
  Ref<IHUDSubviewPresenter> _ballCalledTableViewPresenter;
  Ref<IHUDSubviewPresenter> _wheelViewPresenter;
  Ref<IHUDSubviewPresenter> _powerUpMeterViewPresenter;
  Ref<IHUDSubviewPresenter> _cardSelectViewPresenter;
  Ref<IHUDSubviewPresenter> _scratcherHUDViewPresenter;
  Ref<IHUDSubviewPresenter> _gameCustomizationHUDViewPresenter;
  Ref<IHUDSubviewPresenter> _energyBetPayTableViewPresenter;
  Ref<IHUDSubviewPresenter> _autoStartHUDViewPresenter;
  Ref<UI::IConfigurable<Ref<MysteryBox::ScratcherHUDView>>> _scratcherHUDViewConfigurable;
  Ref<UI::IConfigurable<Ref<GameCustomization::GameCustomizationHUDView>>>
      _gameCustomizationHUDViewConfigurable;
  Ref<UI::IConfigurable<WinPatternCycleViewControllerConfig>> _winPatternViewConfigurable;
  Ref<UI::IConfigurable<Delegate<void()>>> _ballCalledTableViewConfigurable;
  Ref<BallTrainView> _ballTrainView;
  Ref<MysteryBox::ScratcherHUDView> _scratcherHUDView;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  RightSideContainerViewState _rightSideContainerViewState =
      RightSideContainerViewState::SimulatedPlayers;
  Ref<SettingsViewController> _settingsViewController;
  Ref<UI::MessageViewController> _confirmViewController;
  Ref<IRoom> _room;
  bool _showExitConfirm = false;
  bool _inTournament = false;
  Ref<UI::IViewEventSubscriber> _externalEventSubscriber;
  // Until one is set, and after an empty one, the one shared function that does nothing.
  Delegate<void()> _enterTournamentPregameCallback;
  bool _areHUDButtonsInteractable = true;
  bool _shouldDisableInvalidInGameActions = false;
  bool _shouldShowInstantBoost = false;

  Delegate<void()> _viewFailed;
  /// The called-balls button switches the panel there and back: a second finger in the same frame
  /// would switch it straight back.
  Time::OncePerFrame _tableToggles;
  /// The introduction that the info button showed last, until its dialog has gone.
  Ref<Tutorials::ITutorialActionDialogDataSource> _infoIntro;
  std::vector<std::pair<std::string, Ref<SceneObject>>> _registeredContainers;
  /// The view loads after the room is entered, and the room's card-select state may begin first:
  /// a selection dropped then would leave the first round with no card picker and no way on. It
  /// is asked for again when the view comes, unless it was left or the HUD dismissed meanwhile.
  bool _pendingCardSelection = false;
  Subscriptions _viewEvents;
};

/// The room bar's place among the game's singletons. It keeps nothing and does nothing of its own.
class GameHUDStack final : public Core::Singleton<GameHUDStack> {};

}  // namespace Tarnix::Game::Bingo
