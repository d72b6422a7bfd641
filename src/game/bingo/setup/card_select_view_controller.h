#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/color.h"
#include "base/delegate.h"
#include "core/events/event_manager.h"
#include "engine/runtime/time.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/round/hud_subview_presenter.h"
#include "ui/collections/view_controller_collection.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class CardSelectItemViewController;
class CardSelectView;

struct CardSelectViewControllerConfig {
  Ref<IRoom> roomData;
  Ref<ICardCapSchedule> cardCapSchedule;
  Ref<ICardCostDataSource> cardCostDataSource;
  /// The count and the stepper's value.
  Delegate<void(int, int)> cardTappedCallback;
  /// Once every item has shown.
  Delegate<void()> onCardSelectDoneLoading;
  Delegate<bool()> showTournamentWinPatterns;
  bool showBackButton = false;
  Delegate<void()> backButtonCallback;
  /// None: no stepper.
  Ref<ICardSelectStepperDataSource> stepperDataSource;
  /// Shown in place of the grid.
  Ref<IHUDSubviewPresenter> cardCollectionAlternativeSubviewPresenter;
};

/// What the picker's view shows. Without a stepper the stepper's answers are 0, empty or none.
class ICardSelectViewDataSource : public virtual Object {
 public:
  virtual std::string HeaderText() const = 0;
  virtual bool CanUnlockMoreCards() const = 0;
  virtual bool StepperEnabled() const = 0;
  virtual int StepperMinValue() const = 0;
  virtual int StepperMaxValue() const = 0;
  virtual int StepValue() const = 0;
  virtual int StepperStartingValue() const = 0;
  virtual bool ShowTournamentWinPatternMessage() const = 0;
  virtual bool ShowBackButton() const = 0;
  virtual bool ShowCurrency() const = 0;
  virtual std::string CurrencyImageName() const = 0;
  virtual int CurrencyId() const = 0;
  virtual std::string GameRewardMultiplierText() const = 0;
  virtual bool ShowSpecialGameRewardMultiplier() const = 0;
  virtual std::string FixedCardCountCostText() const = 0;
  virtual std::optional<Color32> GetHeaderTextColor(int stepperValue) const = 0;
  virtual std::string GetUnlockText(int stepperValue) const = 0;
  virtual std::optional<Color32> GetUnlockTextColor(int stepperValue) const = 0;
  virtual std::string GetBackgroundImageName(int stepperValue) const = 0;
  virtual std::string GetStepperNameText(int stepperValue) const = 0;
  virtual std::string GetStepperValueText(int stepperValue) const = 0;
  virtual std::string GetStepperSecondaryText(int stepperValue) const = 0;
  // The picker's own, after the ones every picker answers.
  /// Whether the picker shown takes the place of one that stands beside the room's pay table.
  virtual bool StandsBesidePayTable() const = 0;
};

class ICardSelectViewDelegate : public virtual Object {
 public:
  virtual void PresentCollection(const Ref<SceneObject>& collectionContainer) = 0;
  virtual void OpenCurrencyStoreDialog() = 0;
  virtual void SetSelectedStepperValue(int stepperValue) = 0;
  virtual void GoBack() = 0;
  virtual void HandleFixedCardCountPlayButtonTapped() = 0;
};

/// The picker as one of its items sees it; the index is the row of the room's price table.
class ICardSelectItemViewControllerDataSource : public virtual Object {
 public:
  virtual bool GetCardUnlocked(int index) const = 0;
  virtual int GetCardCount(int index) const = 0;
  virtual Ref<Currency::ICurrencyCost> GetCardCost(int index) const = 0;
  // The picker's own, after the ones every item asks.
  /// The first level at which that count opens, or 0 when no level opens it.
  virtual int GetCardUnlockLevel(int index) const = 0;
};

class ICardSelectItemViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleItemShown() = 0;
  virtual void HandleCardTapped(int cardCount) = 0;
};

/// The stepper moved; every item's price follows it.
class CardSelectStepperValueChangedEvent final : public Object {
 public:
  explicit CardSelectStepperValueChangedEvent(int selectedStepperValue)
      : SelectedStepperValue(selectedStepperValue) {}

  const int SelectedStepperValue;
};

/// The card picker before every round: one item for each row of the room's price table, with a
/// stepper where the room has bets.
class CardSelectViewController final
    : public UI::IConfigurable<CardSelectViewControllerConfig>,
      public UI::IViewControllerCollectionDelegate<CardSelectItemViewController>,
      public ICardSelectViewDataSource,
      public ICardSelectViewDelegate,
      public ICardSelectItemViewControllerDataSource,
      public ICardSelectItemViewControllerDelegate,
      public UI::IViewDismissSubscriber,
      public IHUDSubviewPresenter {
 public:
  static constexpr char kViewNameForTracking[] = "ChooseCardsOverlayView";
  static constexpr char kDefaultPrefabName[] = "card_picker_dialog";
  static constexpr char kEnergyBetPrefabName[] = "card_picker_high_stake_dialog";
  static constexpr char kEnergyBetFixedCardCountPrefabName[] = "card_picker_speed_bingo_dialog";
  static constexpr char kBetModesPrefabName[] = "card_picker_bet_modes_dialog";
  static constexpr char kViewManagerName[] = "CardPickerStateContainer";

  void Configure(const CardSelectViewControllerConfig& config) override;
  void Present() override;
  void Dismiss() override;

  // The view's data source
  std::string HeaderText() const override;
  bool CanUnlockMoreCards() const override;
  bool StepperEnabled() const override { return _stepperDataSource != nullptr; }
  int StepperMinValue() const override;
  int StepperMaxValue() const override;
  int StepValue() const override;
  int StepperStartingValue() const override;
  bool ShowTournamentWinPatternMessage() const override;
  bool ShowBackButton() const override { return _showBackButton; }
  bool ShowCurrency() const override;
  std::string CurrencyImageName() const override;
  int CurrencyId() const override;
  std::string GameRewardMultiplierText() const override;
  bool ShowSpecialGameRewardMultiplier() const override;
  std::string FixedCardCountCostText() const override;
  std::optional<Color32> GetHeaderTextColor(int stepperValue) const override;
  std::string GetUnlockText(int stepperValue) const override;
  std::optional<Color32> GetUnlockTextColor(int stepperValue) const override;
  std::string GetBackgroundImageName(int stepperValue) const override;
  std::string GetStepperNameText(int stepperValue) const override;
  std::string GetStepperValueText(int stepperValue) const override;
  std::string GetStepperSecondaryText(int stepperValue) const override;
  bool StandsBesidePayTable() const override;

  // The view's delegate
  void PresentCollection(const Ref<SceneObject>& collectionContainer) override;
  void OpenCurrencyStoreDialog() override;
  void SetSelectedStepperValue(int stepperValue) override;
  void GoBack() override;
  void HandleFixedCardCountPlayButtonTapped() override;

  // Towards the items
  int PoolCount() override;
  Ref<CardSelectItemViewController> MakeViewController(int index) override;
  void ConfigureViewController(CardSelectItemViewController& controller, int index) override;
  bool GetCardUnlocked(int index) const override;
  int GetCardCount(int index) const override;
  Ref<Currency::ICurrencyCost> GetCardCost(int index) const override;
  int GetCardUnlockLevel(int index) const override;
  void HandleItemShown() override;
  void HandleCardTapped(int cardCount) override;

  void OnViewDismiss(SceneObject& view) override;

  int SelectedStepperValue() const { return _selectedStepperValue; }
  /// For a view that was shown; empty otherwise.
  const Ref<UI::ReusableView>& View() const { return _view; }

 private:
  void LoadView(const std::string& prefabName);
  void OnViewCreated(UI::ReusableView& view);
  void HandleViewFailed();
  Ref<Currency::ICurrencyCost> FirstRowCost() const;
  int CardCap() const;
  /// The most items that the picker lays out, of the table's first rows.
  int MostItems() const;
  int ItemCount() const;
  /// False for a second choice in the frame of the first, as two fingers make.
  bool IsTheFramesFirstChoice();

  Ref<UI::ViewControllerCollection<CardSelectItemViewController>> _cardItemViewControllerCollection;
  Ref<SceneObject> _collectionContainer;
  Ref<CardSelectView> _cardSelectView;
  Ref<UI::ReusableView> _view;
  Delegate<void(int, int)> _onCardTapped;
  int _shownItems = 0;
  int _selectedStepperValue = 0;
  Delegate<void()> _onCardSelectDoneLoading;
  Delegate<void()> _backButtonCallback;
  Delegate<bool()> _showTournamentWinPatterns;
  Ref<UI::ViewLoadRequest> _viewLoadRequest;
  Ref<ICardCapSchedule> _cardCapSchedule;
  Ref<IRoom> _room;
  Ref<ICardCostDataSource> _cardCostDataSource;
  Ref<ICardSelectStepperDataSource> _stepperDataSource;
  Ref<IHUDSubviewPresenter> _cardCollectionAlternativeSubviewPresenter;
  bool _showBackButton = false;
  // The picker's own, after the state that every picker keeps.
  int _mostItems = 0;
  /// Where the caps rise ahead of the player's level, for that level; found again at each showing.
  mutable std::optional<std::pair<int, std::vector<CapRise>>> _capRises;
  std::string _prefabName;
  int _viewLoads = 0;
  Time::OncePerFrame _choices;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo
