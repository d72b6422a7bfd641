#pragma once

#include <string>

#include "assets/forward.h"
#include "assets/pools/object_pool.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/options/offer_timeout.h"
#include "game/bingo/setup/game_options.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::Bingo {

// One option of the dialog: its name, its price and a toggle.

class IGameOptionItemViewDataSource : public virtual Object {
 public:
  virtual bool DefaultSelected() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string CostText() const = 0;
  virtual std::string CostImageName() const = 0;
};

class IGameOptionItemViewDelegate : public virtual Object {
 public:
  virtual void HandleOptionToggled(bool enabled) = 0;
};

struct GameOptionItemViewConfig {
  Ref<IGameOptionItemViewDataSource> dataSource;
  Ref<IGameOptionItemViewDelegate> viewDelegate;
};

class GameOptionItemView final : public Behaviour,
                                 public UI::IConfigurable<GameOptionItemViewConfig>,
                                 public Core::IPooledPart {
 public:
  static void Describe(Fields<GameOptionItemView>& fields);

  void Configure(const GameOptionItemViewConfig& config) override;
  void Forget() override {
    StopImageLoad();
    _dataSource = nullptr;
    _delegate = nullptr;
  }
  void Refresh();
  void OnTogglePressed();
  void OnDestroy() override;

 private:
  void StopImageLoad();

  Ref<UI::FontController> _nameLabel;
  Ref<UI::FontController> _costLabel;
  Ref<Image> _costImage;
  Ref<Toggle> _toggle;
  Ref<IGameOptionItemViewDataSource> _dataSource;
  Ref<IGameOptionItemViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _imageHelper;
};

struct GameOptionItemViewControllerConfig {
  Ref<SceneObject> parentObject;
  Ref<IGameOption> gameOption;
  bool defaultSelected = false;
};

/// Configuring an item sets its option's selection to the default.
class GameOptionItemViewController final
    : public UI::IConfigurable<GameOptionItemViewControllerConfig>,
      public UI::IViewControllerCollectionElement,
      public IGameOptionItemViewDataSource,
      public IGameOptionItemViewDelegate {
 public:
  static constexpr char kPrefabName[] = "game_option_item_view";
  static constexpr int kPoolLimit = 5;

  void Configure(const GameOptionItemViewControllerConfig& config) override;
  void Present() override;
  void Refresh() override;
  void Dismiss() override;

  bool DefaultSelected() const override { return _defaultSelected; }
  std::string Name() const override;
  std::string CostText() const override;
  std::string CostImageName() const override;
  void HandleOptionToggled(bool enabled) override;

 private:
  bool _defaultSelected = false;
  Ref<SceneObject> _parentObject;
  Ref<IGameOption> _gameOption;
  Ref<Core::IPrefabLoadRequest> _loadRequest;
  Ref<GameOptionItemView> _view;
};

// The dialog

class IGameOptionsViewControllerDataSource : public virtual Object {
 public:
  virtual int CardCount() const = 0;
  virtual const GameOptionList& GameOptions() const = 0;
  virtual Ref<Currency::ICurrencyCost> GetTotalGameStartCostWithOptions() const = 0;
};

class IGameOptionsViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleGameOptionsSelected() = 0;
  /// Nobody answered and nothing was switched on: the round's countdown tells the player that the
  /// options passed.
  virtual void PassUnanswered() = 0;
  /// The options are on the screen: the round has had its offer, and the next ones rest.
  virtual void OfferShown() {}
};

class IGameOptionsViewDataSource : public virtual Object {
 public:
  virtual std::string CardCountImageName() const = 0;
};

class IGameOptionsViewDelegate : public virtual Object {
 public:
  virtual void PresentGameOptions(const Ref<SceneObject>& gameOptionsContainer) = 0;
  virtual void HandleButtonPressed() = 0;
  /// Its count ran out with no answer: the round starts with what is switched on.
  virtual void HandleOfferLapsed() = 0;
};

struct GameOptionsViewConfig {
  Ref<IGameOptionsViewDataSource> dataSource;
  Ref<IGameOptionsViewDelegate> viewDelegate;
};

class GameOptionsView final : public Behaviour,
                              public UI::IConfigurable<GameOptionsViewConfig>,
                              public UI::IViewShowBeginSubscriber,
                              public UI::IViewHideBeginSubscriber,
                              public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<GameOptionsView>& fields);

  void Configure(const GameOptionsViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  /// On its way out the offer takes no answer, its count's either: its state may have gone.
  void OnViewHideBegin(SceneObject&) override { _timeout->Stop(); }
  void OnViewDismiss(SceneObject& view) override;
  void OnButtonPressed();
  /// Its count has run out.
  void OnOfferLapsed();
  void OnWake() override;
  void OnDestroy() override;

 private:
  void StopImageLoad();

  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<Image> _cardCountImage;
  Ref<SceneObject> _optionsContainer;
  Ref<IGameOptionsViewDataSource> _dataSource;
  Ref<IGameOptionsViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _imageHelper;
  Subscription _viewEvents;
  /// The button that starts the round, which counts down while nobody answers.
  Ref<UI::FontController> _playButtonText;
  Ref<OfferTimeout> _timeout = New<OfferTimeout>();
};

struct GameOptionsViewControllerConfig {
  Ref<IGameOptionsViewControllerDataSource> dataSource;
  Ref<IGameOptionsViewControllerDelegate> viewControllerDelegate;
};

/// The "game_options_view": a toggle for each option, all off whenever it begins to show, and one
/// button that buys the chosen ones with the round.
class GameOptionsViewController final
    : public UI::DialogPresenter<UI::ReusableView>,
      public UI::IViewControllerCollectionDelegate<GameOptionItemViewController>,
      public IGameOptionsViewDataSource,
      public IGameOptionsViewDelegate {
 public:
  static constexpr char kViewName[] = "game_options_view";

  explicit GameOptionsViewController(const GameOptionsViewControllerConfig& config);
  /// Closes it; the next dialog waits until it has gone.
  void Dismiss() { Close(); }

  std::string CardCountImageName() const override;
  void PresentGameOptions(const Ref<SceneObject>& gameOptionsContainer) override;
  void HandleButtonPressed() override;
  void HandleOfferLapsed() override;

  int PoolCount() override;
  Ref<GameOptionItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(GameOptionItemViewController& controller, int index) override;

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  // Nothing closes it but its state.
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  /// Tells the state what was chosen, once.
  void Answer();

  // Weakly: both are the room's state, which holds this dialog until it is left, and a hold back
  // would keep the two for good.
  Weak<IGameOptionsViewControllerDataSource> _dataSource;
  Weak<IGameOptionsViewControllerDelegate> _delegate;
  // The state leaves only at the graph's next step: a second Play in the frame of the first, or the
  // offer's passing, would add the options' price and name them again, and the server refuses such
  // a start.
  bool _answered = false;
  // The view while it exists, and its pending load, are the presenter's; this is its component.
  Ref<GameOptionsView> _view;

  Ref<UI::ViewControllerCollection<GameOptionItemViewController>> _viewControllerCollection;
  Ref<SceneObject> _gameOptionsContainer;
};

/// The room's state after card selection that offers the room's generic options; a room without
/// any goes on at once. Only a confirmation adds their cost and records them.
class GameOptionsStateMachineBehaviour final : public AppStateMachineBehaviour,
                                               public IBingoRoomState,
                                               public IGameOptionsViewControllerDataSource,
                                               public IGameOptionsViewControllerDelegate {
 public:
  static constexpr char kContinueTrigger[] = "GameOptionsContinue";

  int CardCount() const override;
  const GameOptionList& GameOptions() const override { return _gameOptions; }
  Ref<Currency::ICurrencyCost> GetTotalGameStartCostWithOptions() const override;
  void HandleGameOptionsSelected() override;
  void PassUnanswered() override;
  void OfferShown() override;

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;

  GameOptionList _gameOptions;
  Ref<GameOptionsViewController> _viewController;
};

}  // namespace Tarnix::Game::Bingo
