/*
 * Lets a tester set currency balances and the user level from the debug menu. Each page checks the
 * typed text, asks ServerTakesDebugChanges whether the server will accept the change, then changes
 * the local state and queues an event that tells the server the same. Currency changes travel as a
 * difference from the present balance, the level as an absolute value. The currency dropdown and
 * _currentCurrencyOptions share one order, and the index links them.
 */
#include "debug/cheat_views.h"

#include "base/format.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/strings.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/user_level.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_amount_group.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "protocol/messages/change_events/debug_events.gen.h"

namespace Tarnix::Core {

namespace {

struct InGameDebugCurrencyMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Currency"; }
  std::string PrefabName() const override { return "DebugCurrencyView"; }
};
const TypeRegistration<InGameDebugCurrencyMenuItem, InGameDebugMenuItem> kCurrencyItem;

struct InGameDebugUserLevelMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "User Level"; }
  std::string PrefabName() const override { return "DebugUserLevelView"; }
};
const TypeRegistration<InGameDebugUserLevelMenuItem, InGameDebugMenuItem> kUserLevelItem;

Ref<Currency::ICurrencyManager> Currencies() {
  return Currency::CurrencyManagerFactory::GetCurrencyManager();
}

int64_t UserAmount(int currencyId) {
  return Currencies()->GetUserCurrency(currencyId)->Amount();
}

}  // namespace

// The local server answers any other player with its own figures: made here, such a change would
// show for a moment and then be undone without a word.
bool ServerTakesDebugChanges(const Ref<SceneObject>& refusedNote) {
  const bool taken = UserInfo::Instance()->IsTestingUser();
  // Set both ways, so that a note left by an earlier refusal disappears once a change is taken.
  if (refusedNote) refusedNote->SetActive(!taken);
  if (!taken) Log::Info("The server takes the debug menu's changes only from a testing user.");
  return taken;
}

void DebugCurrencyView::Describe(Fields<DebugCurrencyView>& fields) {
  fields.Required("currencyDropdown", &DebugCurrencyView::_currencyDropdown);
  fields.Required("currencyAmountInput", &DebugCurrencyView::_currencyAmountInput);
  fields.Optional("refusedNote", &DebugCurrencyView::_refusedNote);
  fields.Method("HandleApplyPressed", &DebugCurrencyView::HandleApplyPressed);
  fields.Method("HandleGiveAllTheThingsPressed", &DebugCurrencyView::HandleGiveAllTheThingsPressed);
}
REGISTER_TYPE(DebugCurrencyView);

void DebugCurrencyView::OnEnable() {
  if (_refusedNote) _refusedNote->SetActive(false);
  // Subscribed while the view is enabled, so that choosing another currency replaces the amount in
  // the input field with that currency's balance.
  _dropdownChanged = _currencyDropdown->onValueChanged.Subscribe(
      Bind(this, [this](int) { ShowSelectedAmount(); }));
  FillDropdown();
  // Called directly, so that the first currency's amount appears without the user having to change
  // the selection.
  ShowSelectedAmount();
}

void DebugCurrencyView::OnDisable() {
  _dropdownChanged.Reset();
}

void DebugCurrencyView::FillDropdown() {
  _currentCurrencyOptions = Currencies()->GetAvailableCurrencies();
  std::vector<std::string> options;
  for (const auto& currency : *_currentCurrencyOptions) {
    // One caption for each currency, in list order and with none skipped, because
    // GetSelectedCurrency uses the dropdown's index in the same list.
    options.push_back(Format("{0} - {1}", currency->CurrencyId(), currency->Name()));
  }
  _currencyDropdown->SetOptions(std::move(options));
}

Ref<Currency::ICurrency> DebugCurrencyView::GetSelectedCurrency() const {
  if (!_currentCurrencyOptions) {
    Log::Warning("GetSelectedCurrency called when currentCurrencyOptions is not populated!");
    return nullptr;
  }
  const int index = _currencyDropdown->Value();
  // Covers an empty list too, where index 0 is already past the end. Callers treat null as nothing
  // selected and leave everything as it is.
  if (index < 0 || index >= static_cast<int>(_currentCurrencyOptions->size())) return nullptr;
  return (*_currentCurrencyOptions)[index];
}

void DebugCurrencyView::ShowSelectedAmount() {
  if (const auto currency = GetSelectedCurrency()) {
    _currencyAmountInput->SetText(std::to_string(UserAmount(currency->CurrencyId())));
  }
}

bool DebugCurrencyView::ServerTakesIt() {
  return ServerTakesDebugChanges(_refusedNote);
}

void DebugCurrencyView::HandleApplyPressed() {
  if (!_applyPresses.First()) return;
  const std::optional<int64_t> amount = ParseInt64(Trim(_currencyAmountInput->GetText()));
  if (!amount) {
    Log::Warning("Failed to apply currency changes because text was not valid Int64!");
    return;
  }
  // Asked only after the text has parsed, so a typing mistake is logged without showing the
  // refusal note.
  if (!ServerTakesIt()) return;
  if (const auto currency = GetSelectedCurrency()) {
    // Balances can't be set below zero: an input of -5 is applied as 0.
    SetCurrencyAmount(currency->CurrencyId(), std::max<int64_t>(*amount, 0));
  }
}

void DebugCurrencyView::HandleGiveAllTheThingsPressed() {
  if (!_giveAllPresses.First()) return;
  if (!ServerTakesIt()) return;
  for (const auto& currency : Currencies()->GetAvailableCurrencies()) {
    SetCurrencyAmount(currency->CurrencyId(), kAllTheThingsAmount);
  }
  // The amounts have just changed under the selection, so the input field is read afresh from the
  // balance.
  ShowSelectedAmount();
}

// Moves the balance to the target by spending or gaining the difference, then queues the same step
// for the server. From 500 to 200 the difference is -300, so 300 is spent and the event's flag is
// true; from 200 to 500, 300 is gained and the flag is false. An equal amount counts as a gain of
// 0 and still queues an event.
void DebugCurrencyView::SetCurrencyAmount(int currencyId, int64_t inputAmount) {
  // The balance is the server's and may lie anywhere in the range: the difference stays at the end
  // that it would pass, so that its size is always a number of the range.
  const int64_t difference = SaturatingSubtract(inputAmount, UserAmount(currencyId));
  // A plain negation would overflow for the lowest int64_t, which has no positive counterpart; the
  // saturating form gives the highest value instead.
  const int64_t size = difference < 0 ? SaturatingSubtract(0, difference) : difference;
  if (difference < 0) {
    Currencies()->SpendAllCurrency(Currency::GameCurrencyCost(currencyId, size, true));
  } else {
    Currencies()->GainCurrency(Currency::GameCurrencyReward(currencyId, size));
  }
  // The message carries the size as a cost in both directions, so the direction lies only in the
  // flag passed beside it.
  const Ref<Currency::ICurrencyCost> group =
      New<Currency::GameCurrencyCost>(currencyId, size, true);
  QueueEvent(New<DebugCurrencyChangeEventMessage>(Currency::ToMessage(group), difference < 0));
}

void DebugUserLevelView::Describe(Fields<DebugUserLevelView>& fields) {
  fields.Required("userLevelInput", &DebugUserLevelView::_userLevelInput);
  fields.Optional("refusedNote", &DebugUserLevelView::_refusedNote);
  fields.Method("HandleApplyPressed", &DebugUserLevelView::HandleApplyPressed);
}
REGISTER_TYPE(DebugUserLevelView);

void DebugUserLevelView::OnEnable() {
  if (_refusedNote) _refusedNote->SetActive(false);
  _userLevelInput->SetText(std::to_string(UserInfo::Instance()->Level()));
}

void DebugUserLevelView::HandleApplyPressed() {
  if (!_applyPresses.First()) return;
  const std::optional<int32_t> level = ParseInt(Trim(_userLevelInput->GetText()));
  if (!level) {
    Log::Warning("Failed to apply level changes because text was not valid Int32!");
    return;
  }
  if (!ServerTakesDebugChanges(_refusedNote)) {
    // Puts the real level back, so that the field doesn't go on showing a number that was never
    // applied.
    _userLevelInput->SetText(std::to_string(UserInfo::Instance()->Level()));
    return;
  }
  // Levels start at 1 here: an input of 0 or -3 is applied as 1.
  SetUserLevel(std::max(*level, 1));
}

void DebugUserLevelView::SetUserLevel(int level) {
  // Queued ahead of the change itself: what the new level leads the game to report at once (an
  // offer for that level, say) then reaches the server after the level, which it would otherwise
  // refuse, losing the level with it.
  QueueEvent(New<DebugSetUserLevelChangeEventMessage>(level));
  const Ref<UserInfo> user = UserInfo::Instance();
  // Experience is set to the schedule's figure for this level, so that the two agree; changing the
  // level alone would leave the experience of the old one.
  user->SetExperience(LevelScheduleManager::Instance()->GetExperienceForLevel(level));
  user->SetLevel(level);
  _userLevelInput->SetText(std::to_string(user->Level()));
  // Sends the queue now, so that the level change doesn't wait for a later flush.
  ChangeEventControllerLocator::Get()->FlushChangeEvents(true);
}

}  // namespace Tarnix::Core
