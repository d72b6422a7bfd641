/*
 * Shows one task's state on a tab and passes the player's touch on it to the registered callback.
 * Configure writes a whole state into the scene objects that Describe binds by name, setting both
 * halves of each pair so that nothing is left over from an earlier state.
 * HandleToggleValueChanged, also bound by name, reports a toggle change only when WasTouched
 * confirms it and a callback is set.
 */
#include "features/events/puzzle/mystery_puzzle_tab.h"

#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/controls/toggle.h"
#include "ui/text/font_controller.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game::BingoEvents {

void MysteryPuzzleTab::Describe(Fields<MysteryPuzzleTab>& fields) {
  fields.Required("selectedSprite", &MysteryPuzzleTab::_selectedSprite);
  fields.Required("notSelectedSprite", &MysteryPuzzleTab::_notSelectedSprite);
  fields.Required("completeContainer", &MysteryPuzzleTab::_completeContainer);
  fields.Required("incompleteContainer", &MysteryPuzzleTab::_incompleteContainer);
  fields.Required("lockedContainer", &MysteryPuzzleTab::_lockedContainer);
  fields.Required("incompleteText", &MysteryPuzzleTab::_incompleteText);
  fields.Required("toggle", &MysteryPuzzleTab::_toggle);
  fields.Required("offCanvasGroup", &MysteryPuzzleTab::_offCanvasGroup);
  fields.Optional("offCanvasGroupLockedAlpha", &MysteryPuzzleTab::_offCanvasGroupLockedAlpha);
  fields.Optional("offCanvasGroupUnlockedAlpha", &MysteryPuzzleTab::_offCanvasGroupUnlockedAlpha);
  fields.Method("HandleToggleValueChanged", &MysteryPuzzleTab::HandleToggleValueChanged);
}
REGISTER_TYPE(MysteryPuzzleTab);

void MysteryPuzzleTab::Configure(const MysteryPuzzleTabConfig& config) {
  _completeContainer->SetActive(config.IsComplete);
  _incompleteContainer->SetActive(!config.IsComplete);
  _lockedContainer->SetActive(config.IsLocked);
  _toggle->SetInteractable(!config.IsLocked);
  _incompleteText->SetText(config.ProgressText);
  // The count shows only for a task under way. A locked, unfinished task still has its incomplete
  // container active, but with this text hidden.
  _incompleteText->Owner().SetActive(!config.IsComplete && !config.IsLocked);
  _selectedSprite->SetActive(config.IsSelected);
  _notSelectedSprite->SetActive(!config.IsSelected);
  _offCanvasGroup->SetAlpha(config.IsLocked ? _offCanvasGroupLockedAlpha
                                            : _offCanvasGroupUnlockedAlpha);
  // This can change the toggle from code; the WasTouched check in HandleToggleValueChanged keeps
  // such a change from being reported as the player's choice.
  UI::ToggleExtensions::SetIsOn(*_toggle, config.IsSelected);
}

void MysteryPuzzleTab::HandleToggleValueChanged() {
  if (WasTouched() && _onTouched) _onTouched();
}

bool MysteryPuzzleTab::WasTouched() const {
  return UI::ToggleExtensions::WasTouched(*_toggle);
}

}  // namespace Tarnix::Game::BingoEvents
