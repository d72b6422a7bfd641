/*
 * Shows the picker's panel around its items: header, currency, stepper, reward multiplier,
 * tournament message and background. Configure comes first, because it stores the delegate and the
 * message flag that OnViewShowBegin uses. A stepper change goes to the delegate and then comes
 * back as texts and colours read from the data source. One view serves room after room, so the
 * template's own header, colours and panel position are remembered before they are first replaced.
 * Dismissal stops the message's wait and the background load.
 */
#include "game/bingo/setup/card_select_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/numbers.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/animator_extensions.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "features/economy/currency/currency_inventory_label.h"
#include "game/bingo/setup/card_select_view_controller.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_show_hide_helper.h"
#include "ui/widgets/buttons/value_stepper.h"

namespace Tarnix::Game::Bingo {
namespace {

/// The view is kept from one room to the next: a value that names no colour shows the colour that
/// the label's template gave it, not the last one set.
void SetColourOrTemplates(UI::FontController& label, std::optional<Color>& templates,
                          std::optional<Color32> colour) {
  // Read once, before the first SetColor below. A later read could return a colour set for an
  // earlier value instead of the template's.
  if (!templates) templates = label.GetColor();
  label.SetColor(colour ? colour->ToColor() : *templates);
}

}  // namespace

// Configure uses the required currency parts without a null check, while the optional objects are
// tested wherever they are used. Moving a part from one group to the other means changing those
// uses too.
void CardSelectView::Describe(Fields<CardSelectView>& fields) {
  fields.Required("collectionContainer", &CardSelectView::_collectionContainer);
  fields.Required("buyCurrencyContainer", &CardSelectView::_buyCurrencyContainer);
  fields.Optional("secondsToShowWinPatternMessage",
                  &CardSelectView::_secondsToShowWinPatternMessage);
  fields.Optional("animator", &CardSelectView::_animator);
  fields.Optional("viewShowHideHelper", &CardSelectView::_viewShowHideHelper);
  fields.Required("currencyLabel", &CardSelectView::_currencyLabel);
  fields.Required("currencyImage", &CardSelectView::_currencyImage);
  fields.Optional("headerLabel", &CardSelectView::_headerLabel);
  fields.Optional("bottomInfoContainer", &CardSelectView::_bottomInfoContainer);
  fields.Optional("bottomInfoLabel", &CardSelectView::_bottomInfoLabel);
  fields.Optional("tournamentWinPatternMessageContainer",
                  &CardSelectView::_tournamentWinPatternMessageContainer);
  fields.Optional("backButton", &CardSelectView::_backButton);
  fields.Optional("stepper", &CardSelectView::_stepper);
  fields.Optional("stepperSelectionNameLabel", &CardSelectView::_stepperSelectionNameLabel);
  fields.Optional("stepperSelectionValueLabel", &CardSelectView::_stepperSelectionValueLabel);
  fields.Optional("stepperSecondaryLabel", &CardSelectView::_stepperSecondaryLabel);
  fields.Optional("backgroundImage", &CardSelectView::_backgroundImage);
  fields.Optional("gameRewardMultiplierLabels", &CardSelectView::_gameRewardMultiplierLabels);
  fields.Optional("gameRewardMultiplierContainer", &CardSelectView::_gameRewardMultiplierContainer);
  fields.Optional("gameRewardMultiplierContainerSpecial",
                  &CardSelectView::_gameRewardMultiplierContainerSpecial);
  fields.Optional("fixedCardCountCostLabel", &CardSelectView::_fixedCardCountCostLabel);
  fields.Optional("panel", &CardSelectView::_panel);
  fields.Optional("panelBesidePayTable", &CardSelectView::_panelBesidePayTable);
  fields.Method("OnTapAddCurrency", &CardSelectView::OnTapAddCurrency);
  fields.Method("OnBackButtonPressed", &CardSelectView::OnBackButtonPressed);
  fields.Method("OnFixedCardCountPlayButtonTapped",
                &CardSelectView::OnFixedCardCountPlayButtonTapped);
  fields.Method("OnStepperValueChanged", &CardSelectView::OnStepperValueChanged);
}

REGISTER_TYPE(CardSelectView);

void CardSelectView::OnWake() {
  // A template that names no helper may still carry one on the same object. With neither, nothing
  // is subscribed to here.
  if (!_viewShowHideHelper) _viewShowHideHelper = GetComponent<UI::ViewShowHideHelper>();
  if (_viewShowHideHelper) _viewEvents = _viewShowHideHelper->Subscribe(this);
}

void CardSelectView::OnDestroy() {}

void CardSelectView::Configure(const CardSelectConfig& config) {
  _dataSource = config.cardSelectDataSource;
  _delegate = config.cardSelectDelegate;
  // Reads the new data source, so it has to follow the assignment above.
  PlacePanel();
  if (_headerLabel) {
    // Kept, as the view is, for the next room: one that names no header shows the template's.
    if (!_templatesHeaderText) _templatesHeaderText = _headerLabel->Text();
    const std::string header = _dataSource->HeaderText();
    _headerLabel->SetText(header.empty() ? *_templatesHeaderText : header);
  }
  if (_bottomInfoContainer) _bottomInfoContainer->SetActive(_dataSource->CanUnlockMoreCards());
  // Only noted here; the message itself goes up when the view begins to show.
  _showTournamentWinPatternsMessage = _dataSource->ShowTournamentWinPatternMessage();
  if (_backButton) _backButton->SetActive(_dataSource->ShowBackButton());
  if (_dataSource->ShowCurrency()) {
    _buyCurrencyContainer->SetActive(true);
    _currencyImage->Owner().SetActive(true);
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _currencyImage, _dataSource->CurrencyImageName(), nullptr, true, true);
    _currencyLabel->SetCurrencyId(_dataSource->CurrencyId());
  } else {
    _buyCurrencyContainer->SetActive(false);
  }
  if (_dataSource->StepperEnabled() && _stepper) {
    // The bounds go in before the start, because the stepper holds a value to them: a start of 5
    // set under an earlier room's maximum of 3 would be cut to 3.
    _stepper->SetMinimumValue(static_cast<float>(_dataSource->StepperMinValue()));
    _stepper->SetMaximumValue(static_cast<float>(_dataSource->StepperMaxValue()));
    _stepper->SetStepValue(static_cast<float>(_dataSource->StepValue()));
    const int start = _dataSource->StepperStartingValue();
    _stepper->SetValue(static_cast<float>(start));
    // The stepper holds a start outside its bounds to them, but tells only of a value that moved:
    // one held where the stepper stood already, as the kept view's does, would leave the picker
    // playing a start that it doesn't show.
    const int shown = TruncateToInt(RoundHalfAwayFromZero(_stepper->Value()));
    // With a start of 8 and a maximum of 5 the stepper stands at 5, and the delegate is told 5.
    // When the start fits, the delegate isn't called from here.
    if (shown != start && _delegate) _delegate->SetSelectedStepperValue(shown);
    // Called directly, since a stepper that already stood at this value reports no change and the
    // labels would keep the last room's texts.
    RefreshStepper(shown);
  }
  // Comes last, so that a start corrected above has reached the delegate before these texts are
  // read.
  UpdateGameRewardMultiplierTexts();
}

void CardSelectView::PlacePanel() {
  const Ref<RectTransform> rect = _panel ? _panel->GetComponent<RectTransform>() : nullptr;
  if (!rect) return;
  // Taken on the first call, before the panel is ever moved here. Both positions are absolute, so
  // repeated calls don't add up: with a home of (0, 0) and a place of (-200, 0) beside the pay
  // table, the panel goes to one or the other however often rooms change.
  if (!_panelHome) _panelHome = rect->AnchoredPosition();
  rect->SetAnchoredPosition(_dataSource->StandsBesidePayTable()
                                ? Vector2{_panelBesidePayTable.x, _panelBesidePayTable.y}
                                : *_panelHome);
}

void CardSelectView::UpdateGameRewardMultiplierTexts() {
  if (!_dataSource) return;
  // The same text goes to every label in the list; empty entries are skipped.
  for (const auto& label : _gameRewardMultiplierLabels) {
    if (label) label->SetText(_dataSource->GameRewardMultiplierText());
  }
  const bool special = _dataSource->ShowSpecialGameRewardMultiplier();
  // The two containers take opposite states, so the ordinary and the special look are not shown
  // together.
  if (_gameRewardMultiplierContainer) _gameRewardMultiplierContainer->SetActive(!special);
  if (_gameRewardMultiplierContainerSpecial)
    _gameRewardMultiplierContainerSpecial->SetActive(special);
  if (_fixedCardCountCostLabel)
    _fixedCardCountCostLabel->SetText(_dataSource->FixedCardCountCostText());
}

void CardSelectView::OnViewShowBegin(SceneObject&) {
  // The items are asked for when the view begins to show, not in Configure, and are placed in this
  // view's container.
  if (_delegate) _delegate->PresentCollection(_collectionContainer);
  // The kept view may show again before the last showing's wait is over: that wait would take
  // this showing's word down early.
  if (const auto routine = std::exchange(_hideWinPatternsRoutine, nullptr)) routine->Stop();
  if (_tournamentWinPatternMessageContainer) {
    // Set either way, so a message left up by an earlier showing is taken down when this one has
    // none.
    _tournamentWinPatternMessageContainer->SetActive(_showTournamentWinPatternsMessage);
    if (_showTournamentWinPatternsMessage) {
      _hideWinPatternsRoutine = Core::CoroutineHelper::DoAfterDelay(
          _secondsToShowWinPatternMessage, Bind(this, [this](bool stopped) {
            // A wait that was stopped still ends when its time comes, and says so.
            if (!stopped) HideWinPatterns();
          }));
    }
  }
  if (_animator) Core::AnimatorExtensions::LateInitialize(*_animator);
}

void CardSelectView::OnViewDismiss(SceneObject&) {
  // Cutting the wait leaves the message as it is, since a stopped wait doesn't hide it; the next
  // OnViewShowBegin sets it afresh.
  if (const auto routine = std::exchange(_hideWinPatternsRoutine, nullptr)) routine->Stop();
  // Keeps a picture that is still loading from being put on a view that has been dismissed.
  if (const auto load = std::exchange(_backgroundLoad, nullptr)) load->Stop();
}

void CardSelectView::HideWinPatterns() {
  // The wait is over, so its routine is let go and neither a later showing nor a dismissal tries
  // to stop it.
  _hideWinPatternsRoutine = nullptr;
  if (_tournamentWinPatternMessageContainer)
    _tournamentWinPatternMessageContainer->SetActive(false);
}

void CardSelectView::OnTapAddCurrency() {
  // Like the other button handlers below, does nothing while there is no delegate.
  if (_delegate) _delegate->OpenCurrencyStoreDialog();
}

void CardSelectView::OnBackButtonPressed() {
  if (_delegate) _delegate->GoBack();
}

void CardSelectView::OnFixedCardCountPlayButtonTapped() {
  if (_delegate) _delegate->HandleFixedCardCountPlayButtonTapped();
}

void CardSelectView::OnStepperValueChanged(float value) {
  if (!_delegate) return;
  // The stepper works in floats, and truncating alone could lose a step: 2.9999 would become 2,
  // where rounding first gives 3.
  const int stepperValue = TruncateToInt(RoundHalfAwayFromZero(value));
  // The delegate learns the value before the labels are redrawn, so whatever the data source
  // derives from the selection is already up to date.
  _delegate->SetSelectedStepperValue(stepperValue);
  RefreshStepper(stepperValue);
}

// Needs the data source to be set. Each label is optional and is handled by itself, so a template
// may have any of them without the others.
void CardSelectView::RefreshStepper(int stepperValue) {
  if (_headerLabel) {
    SetColourOrTemplates(*_headerLabel, _templatesHeaderColour,
                         _dataSource->GetHeaderTextColor(stepperValue));
  }
  if (_bottomInfoLabel) {
    _bottomInfoLabel->SetText(_dataSource->GetUnlockText(stepperValue));
    SetColourOrTemplates(*_bottomInfoLabel, _templatesBottomInfoColour,
                         _dataSource->GetUnlockTextColor(stepperValue));
  }
  if (_stepperSelectionNameLabel) {
    _stepperSelectionNameLabel->SetText(_dataSource->GetStepperNameText(stepperValue));
  }
  if (_stepperSelectionValueLabel) {
    _stepperSelectionValueLabel->SetText(_dataSource->GetStepperValueText(stepperValue));
  }
  if (_stepperSecondaryLabel) {
    _stepperSecondaryLabel->SetText(_dataSource->GetStepperSecondaryText(stepperValue));
  }
  const std::string background = _dataSource->GetBackgroundImageName(stepperValue);
  // The view is kept: a choice that names no background shows the template's.
  if (_backgroundImage) {
    // Two quick steps could leave two loads running, and the older one, finishing last, would
    // cover the newer choice's picture.
    if (const auto load = std::exchange(_backgroundLoad, nullptr)) load->Stop();
    _backgroundLoad = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _backgroundImage, background, nullptr, true, true);
  }
}

}  // namespace Tarnix::Game::Bingo
