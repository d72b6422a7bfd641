/*
 * Lets a user try the currency caps on a throwaway purse. Starting saves the installed currency
 * manager and cap map, then puts fresh ones in their place, because the gain hooks find the cap
 * and the balance through those global factories. Each button changes the purse or the cap and
 * then redraws the labels from their live values.
 */
#include "features/economy/currency/currency_caps_scene.h"

#include "base/format.h"
#include "engine/authoring/fields.h"
#include "features/economy/currency/currency_cap.h"
#include "features/economy/currency/user_currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "protocol/messages/core/currency.gen.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Currency {

REGISTER_TYPE(CurrencyCapsScene);

void CurrencyCapsScene::Describe(Fields<CurrencyCapsScene>& fields) {
  fields.Required("balance", &CurrencyCapsScene::_balance);
  fields.Required("cap", &CurrencyCapsScene::_cap);
  fields.Required("last", &CurrencyCapsScene::_last);
  fields.Method("GainWhole", &CurrencyCapsScene::GainWhole);
  fields.Method("GainWhatFits", &CurrencyCapsScene::GainWhatFits);
  fields.Method("RaiseCap", &CurrencyCapsScene::RaiseCap);
  fields.Method("StartOver", &CurrencyCapsScene::StartOver);
}

void CurrencyCapsScene::OnStart() {
  // Saved here and not in `StartOver`, which runs again on each press and would then save the
  // scene's own purse and caps.
  _gamesManager = CurrencyManagerFactory::GetCurrencyManager();
  _gamesCaps = UserGameCurrencyCapMapFactory::GetCapMap();
  StartOver();
}

void CurrencyCapsScene::OnDestroy() {
  // Both are null if `OnStart` never ran, and then the installed ones stay untouched.
  if (_gamesManager) CurrencyManagerFactory::SetCurrencyManager(std::exchange(_gamesManager, {}));
  if (_gamesCaps) UserGameCurrencyCapMapFactory::SetCapMap(std::exchange(_gamesCaps, {}));
}

void CurrencyCapsScene::StartOver() {
  // A purse bound to no game context: its balances live in its own map, as a start before the first
  // data would keep them.
  _manager = New<CurrencyManager>();
  // This amount carries no hook, so no cap is consulted for it.
  _manager->GainCurrency(*New<GameCurrencyAmount>(kCoins, kStartingBalance));
  _caps = New<UserGameCurrencyCombinedCapMap>();
  CurrencyManagerFactory::SetCurrencyManager(_manager);
  UserGameCurrencyCapMapFactory::SetCapMap(_caps);
  // The new map has no cap for coins, which reads as 0, so raising it by the starting cap sets
  // exactly that cap.
  RaiseCapBy(kStartingCap);
  Show(Format("A purse of {0} coins under a cap of {1}", kStartingBalance, kStartingCap));
}

void CurrencyCapsScene::GainWhole() {
  Gain(true);
}

void CurrencyCapsScene::GainWhatFits() {
  Gain(false);
}

void CurrencyCapsScene::Gain(bool whole) {
  const auto gained = New<GameCurrencyAmount>(kCoins, kGain);
  if (whole) {
    gained->SetGainHook(New<CurrencyCapFullGainHook>());
  } else {
    gained->SetGainHook(New<CurrencyCapPartialGainHook>());
  }
  // The hook may shrink the gain on its way in, so what arrived is measured from the balance.
  const int64_t before = _manager->GetUserCurrency(kCoins)->Amount();
  _manager->GainCurrency(*gained);
  const int64_t got = _manager->GetUserCurrency(kCoins)->Amount() - before;
  if (got == kGain) return Show(Format("Gained all {0}", kGain));
  // From the start, one press takes 60 to 85. A second whole gain then lands here, though 15 would
  // still fit, while a partial one reports 15 of 25.
  if (got == 0) return Show(Format("Held back all {0}: the cap is reached", kGain));
  Show(Format("Gained {0} of {1}, what still fits", got, kGain));
}

void CurrencyCapsScene::RaiseCap() {
  RaiseCapBy(kRaise);
  Show(Format("The cap rose by {0}", kRaise));
}

void CurrencyCapsScene::RaiseCapBy(int64_t amount) {
  const auto group = New<GameCurrencyAmountGroupMessage>();
  group->currencyAmounts.push_back(New<GameCurrencyAmountMessage>(kCoins, amount));
  _caps->AddToCurrencyCapAmount(*GameCurrencyReward::CreateGameCurrencyReward(group));
}

void CurrencyCapsScene::Show(const std::string& last) {
  _balance->SetText(Format("Coins: {0}", _manager->GetUserCurrency(kCoins)->Amount()));
  _cap->SetText(Format("Cap: {0}", _caps->GetCurrencyCapAmount(kCoins)));
  _last->SetText(last);
}

}  // namespace Tarnix::Currency
