#pragma once

#include <optional>
#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"

namespace Tarnix::Currency {
class ICurrency;
}

namespace Tarnix::Core {

/// Whether the server takes the debug menu's changes to the player, which it counts only from a
/// testing user. When it doesn't, the view's note says so, and the change is not made here either.
bool ServerTakesDebugChanges(const Ref<SceneObject>& refusedNote);

/// Sets the player's amount of any currency, and tells the server in a debug event.
class DebugCurrencyView final : public Behaviour {
 public:
  static constexpr int64_t kAllTheThingsAmount = 2147483647;

  static void Describe(Fields<DebugCurrencyView>& fields);

  void HandleApplyPressed();
  void HandleGiveAllTheThingsPressed();
  static void SetCurrencyAmount(int currencyId, int64_t inputAmount);
  Ref<Currency::ICurrency> GetSelectedCurrency() const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void FillDropdown();
  void ShowSelectedAmount();
  bool ServerTakesIt();

  Ref<Dropdown> _currencyDropdown;
  Ref<InputField> _currencyAmountInput;
  std::optional<std::vector<Ref<Currency::ICurrency>>> _currentCurrencyOptions;
  Subscription _dropdownChanged;
  Ref<SceneObject> _refusedNote;
  // Two fingers on a button in one frame apply it once, and the server hears one change.
  Time::OncePerFrame _applyPresses;
  Time::OncePerFrame _giveAllPresses;
};

/// Sets the player's level, with the experience at which it starts.
class DebugUserLevelView final : public Behaviour {
 public:
  static void Describe(Fields<DebugUserLevelView>& fields);

  void HandleApplyPressed();
  void SetUserLevel(int level);

  void OnEnable() override;

 private:
  Ref<InputField> _userLevelInput;
  Ref<SceneObject> _refusedNote;
  Time::OncePerFrame _applyPresses;
};

}  // namespace Tarnix::Core
