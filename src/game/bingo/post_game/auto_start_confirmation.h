#pragma once

#include <string>
#include <vector>

#include "base/subscription.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/economy/currency/currency_inventory_label.h"
#include "game/bingo/options/game_options_dialog.h"
#include "game/bingo/setup/game_options.h"
#include "game_data/navigation/app_state_machine_behaviour.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// After a round played with auto-start on: the same set-up again, behind a short countdown that
// the player can cut short or cancel.
namespace Tarnix::Game::Bingo {

class ExclusiveAfterViewAction;

class IAutoStartConfirmationViewControllerDataSource : public virtual Object {
 public:
  virtual std::vector<int> CurrencyIds() const = 0;
  virtual int CardCount() const = 0;
  virtual Ref<Currency::ICurrencyCost> CardCost() const = 0;
  virtual bool ShouldShowAutoDaub() const = 0;
  virtual int AutoDaubCardCount() const = 0;
  virtual Ref<Currency::ICurrencyCost> AutoDaubCost() const = 0;
  virtual const GameOptionList& GameOptions() const = 0;
  virtual bool IsGameOptionSelected(GameOptionType gameOptionType) const = 0;
  /// With the options that are switched on only.
  virtual Ref<Currency::ICurrencyCost> GetTotalGameStartCost() const = 0;
};

class IAutoStartConfirmationViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleAutoStart() = 0;
  virtual void HandleAutoStartCanceled() = 0;
};

class IAutoStartConfirmationViewDataSource : public virtual Object {
 public:
  virtual std::string CardCountImageName() const = 0;
  virtual std::string CardCostAmountString() const = 0;
  virtual std::string CardCostCurrencyImageName() const = 0;
  virtual bool ShouldShowAutoDaub() const = 0;
  virtual std::string AutoDaubCardCountString() const = 0;
  virtual std::string AutoDaubCostAmountString() const = 0;
  virtual std::string AutoDaubCostCurrencyImageName() const = 0;
  /// Seconds.
  virtual int64_t CountdownTime() const = 0;
  virtual Delegate<std::string(int)> CountdownFormatter() const = 0;
  virtual Delegate<void()> OnCountdownCompleteCallback() = 0;
};

class IAutoStartConfirmationViewDelegate : public virtual Object {
 public:
  virtual void PresentCurrencyLabels(const Ref<SceneObject>& currencyLabelsContainer) = 0;
  virtual void PresentGameOptions(const Ref<SceneObject>& gameOptionsContainer) = 0;
  virtual void HandleStartButtonTapped() = 0;
  virtual void HandleCancelButtonTapped() = 0;
};

struct AutoStartConfirmationViewConfig {
  Ref<IAutoStartConfirmationViewDataSource> viewDataSource;
  Ref<IAutoStartConfirmationViewDelegate> viewDelegate;
};

struct AutoStartConfirmationViewControllerConfig {
  Ref<IAutoStartConfirmationViewControllerDataSource> viewControllerDataSource;
  Ref<IAutoStartConfirmationViewControllerDelegate> viewControllerDelegate;
};

/// The "auto_start_dialog".
class AutoStartConfirmationView final : public Behaviour,
                                        public UI::IConfigurable<AutoStartConfirmationViewConfig>,
                                        public UI::IViewShowBeginSubscriber,
                                        public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<AutoStartConfirmationView>& fields);

  void Configure(const AutoStartConfirmationViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override { HandleDismiss(); }
  void HandleStartButtonTapped();
  void HandleCancelButtonTapped();
  void HandleDismiss();
  /// Always from the whole length.
  void RestartCountdown();
  void StopCountdown();

  void OnWake() override;
  void OnDestroy() override;

 private:
  void StopImageLoads();
  void LoadSprite(const Ref<Image>& image, const std::string& name);

  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<SceneObject> _currencyLabelsContainer;
  Ref<Image> _cardCountImage;
  Ref<UI::FontController> _cardCostAmount;
  Ref<Image> _cardCostCurrencyImage;
  Ref<SceneObject> _autoDaubContainer;
  Ref<UI::FontController> _autoDaubCardCount;
  Ref<UI::FontController> _autoDaubCostAmount;
  Ref<Image> _autoDaubCostCurrencyImage;
  Ref<SceneObject> _gameOptionsContainer;
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<UI::TweenController> _countdownTweenController;

  std::vector<Ref<Core::ICoroutineHelper>> _imageHelpers;
  Ref<IAutoStartConfirmationViewDataSource> _dataSource;
  Ref<IAutoStartConfirmationViewDelegate> _delegate;
  Subscription _viewEvents;
};

class AutoStartConfirmationViewController final
    : public UI::DialogPresenter<UI::ReusableView>,
      public IAutoStartConfirmationViewDataSource,
      public IAutoStartConfirmationViewDelegate,
      public Currency::ICurrencyInventoryLabelViewControllerDelegate,
      public UI::IViewControllerCollectionDelegate<Currency::CurrencyInventoryLabelViewController> {
 public:
  static constexpr char kPrefabName[] = "auto_start_dialog";

  AutoStartConfirmationViewController(
      Ref<IAutoStartConfirmationViewControllerDataSource> dataSource,
      Ref<IAutoStartConfirmationViewControllerDelegate> delegate);

  static void Present(const Ref<AutoStartConfirmationViewController>& controller);
  /// Closes it, or keeps it from coming. Its state has moved on: from now on nothing that the
  /// dialog does on its way out, its countdown's end or a tap, reaches the state.
  void Dismiss();

  std::string CardCountImageName() const override;
  std::string CardCostAmountString() const override;
  std::string CardCostCurrencyImageName() const override;
  bool ShouldShowAutoDaub() const override;
  std::string AutoDaubCardCountString() const override;
  std::string AutoDaubCostAmountString() const override;
  std::string AutoDaubCostCurrencyImageName() const override;
  int64_t CountdownTime() const override;
  Delegate<std::string(int)> CountdownFormatter() const override;
  Delegate<void()> OnCountdownCompleteCallback() override;

  void PresentCurrencyLabels(const Ref<SceneObject>& currencyLabelsContainer) override;
  void PresentGameOptions(const Ref<SceneObject>& gameOptionsContainer) override;
  void HandleStartButtonTapped() override;
  void HandleCancelButtonTapped() override;
  void HandleLabelTapped(int index) override;

  int PoolCount() override;
  Ref<Currency::CurrencyInventoryLabelViewController> MakeViewController(int index) override;
  void ConfigureViewController(Currency::CurrencyInventoryLabelViewController& controller,
                               int index) override;

 private:
  // The option items' collection asks this; the labels' collection asks the controller itself,
  // as both would have the same names.
  class OptionItems final
      : public UI::IViewControllerCollectionDelegate<GameOptionItemViewController> {
   public:
    explicit OptionItems(Weak<AutoStartConfirmationViewController> owner)
        : _owner(std::move(owner)) {}
    int PoolCount() override;
    Ref<GameOptionItemViewController> MakeViewController(int index) override;
    void ConfigureViewController(GameOptionItemViewController& controller, int index) override;

   private:
    Weak<AutoStartConfirmationViewController> _owner;
  };

  int OptionCount();
  Ref<GameOptionItemViewController> MakeOptionItem(int index);
  void ConfigureOptionItem(GameOptionItemViewController& controller, int index);

  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void TryToAutoStart();
  void HandleIsExclusiveAfterChanged(bool isExclusiveAfter);
  void HandleApplicationFocus(bool focused);
  void RemoveListeners();

  Ref<UI::ViewControllerCollection<Currency::CurrencyInventoryLabelViewController>>
      _currencyLabelsViewControllerCollection;
  Ref<OptionItems> _optionItems;
  Ref<UI::ViewControllerCollection<GameOptionItemViewController>>
      _gameOptionViewControllerCollection;
  // The queue keeps it alive, and it keeps this controller: held weakly, there is no cycle.
  Weak<ExclusiveAfterViewAction> _exclusiveAfterAction;
  // The dialog while it exists, and its pending load, are the presenter's.
  Ref<AutoStartConfirmationView> _view;

  Ref<IAutoStartConfirmationViewControllerDataSource> _dataSource;
  Ref<IAutoStartConfirmationViewControllerDelegate> _delegate;
  Ref<SceneObject> _currencyLabelsContainer;
  Ref<SceneObject> _gameOptionsContainer;
  bool _listening = false;
  // The state has had its answer, a start or a cancel, or has moved on without one: nothing more
  // that the dialog does reaches it, so that a tap in the frame of the countdown's end, before the
  // graph has moved on, neither adds the round's price twice nor cancels the start it confirmed.
  bool _answered = false;
  Subscription _exclusiveAfterChanged;
};

/// Entered after a round that ended with auto-start on: it offers the same round again. The graph
/// moves on from "AutoStartConfirmationComplete" whether the player confirmed or cancelled.
class AutoStartConfirmationStateMachineBehaviour final
    : public AppStateMachineBehaviour,
      public IBingoRoomState,
      public IAutoStartConfirmationViewControllerDataSource,
      public IAutoStartConfirmationViewControllerDelegate {
 public:
  static constexpr char kCompleteTrigger[] = "AutoStartConfirmationComplete";

  std::vector<int> CurrencyIds() const override { return _currencyIds; }
  int CardCount() const override;
  Ref<Currency::ICurrencyCost> CardCost() const override;
  bool ShouldShowAutoDaub() const override;
  int AutoDaubCardCount() const override;
  Ref<Currency::ICurrencyCost> AutoDaubCost() const override;
  const GameOptionList& GameOptions() const override { return _gameOptions; }
  bool IsGameOptionSelected(GameOptionType gameOptionType) const override;
  Ref<Currency::ICurrencyCost> GetTotalGameStartCost() const override {
    return GetTotalGameStartCost(false);
  }

  void HandleAutoStart() override;
  void HandleAutoStartCanceled() override;

 private:
  void HandleStateEntered() override;
  void HandleStateExitedOrDestroyed() override;
  Ref<Currency::ICurrencyCost> GetTotalGameStartCost(bool includeUnselectedOptions) const;
  static Routine PresentWhenNothingElseShows(Ref<AutoStartConfirmationStateMachineBehaviour> state);
  void PresentViewController();

  std::vector<int> _currencyIds;
  GameOptionList _gameOptions;
  Ref<AutoStartConfirmationViewController> _viewController;
  /// Holds the dialog back while the queue has others to show.
  Ref<Core::ICoroutineHelper> _waitHelper;
};

}  // namespace Tarnix::Game::Bingo
