#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Currency {
class CurrencyInventoryLabel;
}

namespace Tarnix::Game::Bingo {

class ICardSelectViewDataSource;
class ICardSelectViewDelegate;

struct CardSelectConfig {
  Ref<ICardSelectViewDataSource> cardSelectDataSource;
  Ref<ICardSelectViewDelegate> cardSelectDelegate;
};

/// The card picker's view. Its header, texts, stepper labels, back button, background and
/// tournament message may be left out of a template.
class CardSelectView final : public Behaviour,
                             public UI::IConfigurable<CardSelectConfig>,
                             public UI::IViewShowBeginSubscriber,
                             public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<CardSelectView>& fields);

  void Configure(const CardSelectConfig& config) override;
  /// Lets go of `owner`, if it still drives the picker: the view is kept with the room for its
  /// next visit.
  void Release(const ICardSelectViewDelegate* owner) {
    if (_delegate.Get() != owner) return;
    _dataSource = nullptr;
    _delegate = nullptr;
  }
  void UpdateGameRewardMultiplierTexts();

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;
  void OnWake() override;
  void OnDestroy() override;

 private:
  void OnTapAddCurrency();
  void OnBackButtonPressed();
  void OnFixedCardCountPlayButtonTapped();
  void OnStepperValueChanged(float value);
  void RefreshStepper(int stepperValue);
  void HideWinPatterns();
  void PlacePanel();

  Ref<SceneObject> _collectionContainer;
  Ref<SceneObject> _buyCurrencyContainer;
  float _secondsToShowWinPatternMessage = 5;
  Ref<Animator> _animator;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<Currency::CurrencyInventoryLabel> _currencyLabel;
  Ref<Image> _currencyImage;
  Ref<UI::FontController> _headerLabel;
  Ref<SceneObject> _bottomInfoContainer;
  Ref<UI::FontController> _bottomInfoLabel;
  Ref<SceneObject> _tournamentWinPatternMessageContainer;
  Ref<SceneObject> _backButton;
  Ref<UI::ValueStepper> _stepper;
  Ref<UI::FontController> _stepperSelectionNameLabel;
  Ref<UI::FontController> _stepperSelectionValueLabel;
  Ref<UI::FontController> _stepperSecondaryLabel;
  Ref<Image> _backgroundImage;
  std::vector<Ref<UI::FontController>> _gameRewardMultiplierLabels;
  Ref<SceneObject> _gameRewardMultiplierContainer;
  Ref<SceneObject> _gameRewardMultiplierContainerSpecial;
  Ref<UI::FontController> _fixedCardCountCostLabel;
  // Where the panel stands when it takes the place of a picker beside a pay table, and where its
  // own template puts it, kept for the next room, as the view is used again.
  Ref<SceneObject> _panel;
  Vector3 _panelBesidePayTable{0};
  std::optional<Vector2> _panelHome;
  // What the template gives the header and the word below the counts, for a room or a value that
  // names none.
  std::optional<std::string> _templatesHeaderText;
  std::optional<Color> _templatesHeaderColour;
  std::optional<Color> _templatesBottomInfoColour;

  Ref<ICardSelectViewDataSource> _dataSource;
  Ref<ICardSelectViewDelegate> _delegate;
  bool _showTournamentWinPatternsMessage = false;
  Ref<Core::ICoroutineHelper> _hideWinPatternsRoutine;
  Ref<Core::ICoroutineHelper> _backgroundLoad;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game::Bingo
