#pragma once

#include <cstdint>
#include <string>

#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::Currency {

class CurrencyManager;
class ICurrencyManager;
class IUserGameCurrencyCapMap;
class UserGameCurrencyCombinedCapMap;

/// The caps at work (`--scene currency_caps`), which the game itself installs nowhere: a purse of
/// its own holds coins under a cap of its own, and each gain passes one of the two hooks, the one
/// that drops a gain that would pass the cap and the one that cuts it to what still fits. The cap
/// can be raised, and "Start over" brings the purse and the cap back. While it lives, its purse and
/// its caps are the ones installed; it gives the game back its own as it goes.
class CurrencyCapsScene final : public Behaviour {
 public:
  /// The scene's own currency, and what each press gains or raises.
  static constexpr int kCoins = 1;
  static constexpr int64_t kStartingBalance = 60;
  static constexpr int64_t kStartingCap = 100;
  static constexpr int64_t kGain = 25;
  static constexpr int64_t kRaise = 50;

  static void Describe(Fields<CurrencyCapsScene>& fields);

  void OnStart() override;
  void OnDestroy() override;

  void GainWhole();
  void GainWhatFits();
  void RaiseCap();
  void StartOver();

 private:
  void Gain(bool whole);
  void RaiseCapBy(int64_t amount);
  void Show(const std::string& last);

  Ref<UI::FontController> _balance;
  Ref<UI::FontController> _cap;
  Ref<UI::FontController> _last;
  Ref<CurrencyManager> _manager;
  Ref<UserGameCurrencyCombinedCapMap> _caps;
  /// What was installed before, given back at the end.
  Ref<ICurrencyManager> _gamesManager;
  Ref<IUserGameCurrencyCapMap> _gamesCaps;
};

}  // namespace Tarnix::Currency
