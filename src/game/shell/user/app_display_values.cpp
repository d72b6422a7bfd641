/*
 * Registers the numbers that counters show: experience, the total of power-ups and the currencies.
 * Each value registered here is built from three parts: a getter that reads the source when asked,
 * an adder for its number type, and a function that attaches a handler to the source's changes and
 * returns the subscription. `Initialize` runs the three registrations.
 */
#include "game/shell/user/app_display_values.h"

#include "client/context/user_info.h"
#include "core/rules/display_value.h"
#include "features/economy/currency/currency_display_values.h"
#include "game_data/power_ups/power_up_manager.h"

namespace Tarnix::Game::AppDisplayValueRegistry {
namespace {

using Core::DisplayValue;
using Core::UserInfo;
using PowerUps::PowerUpManager;

/// Passes on those changes of the user that are changes of experience.
Subscription FollowExperience(Delegate<void()> handler) {
  return UserInfo::OnUserInfoChanged().Subscribe(
      Closure([handler = std::move(handler)](UserInfo::UserInfoKeyType key) {
        // The event carries the kind of change as its key. Without this test a counter of
        // experience would be told of every other change of the user too.
        if (key == UserInfo::UserInfoKeyType::Experience) handler();
      }));
}

}  // namespace

void Initialize() {
  RegisterExp();
  RegisterPowerUpInventory();
  Core::DisplayValueRegistryExtensions::RegisterDisplayValueForAllAvailableCurrencies();
}

void RegisterExp() {
  const auto experience =
      New<DisplayValue<int64_t>>([] { return UserInfo::Instance()->Experience(); },
                                 Core::DisplayValueRegistryExtensions::AddLong, &FollowExperience);
  Core::DisplayValueRegistry::RegisterIDisplayValue<int64_t>(Core::DisplayValueRegistry::kExpKey,
                                                             experience);
}

void RegisterPowerUpInventory() {
  const auto total = New<DisplayValue<int>>(
      [] { return PowerUpManager::Instance()->GetTotalUserPowerUpAmount(); },
      Core::DisplayValueRegistryExtensions::AddInt,
      [](Delegate<void()> handler) {
        // This event needs no filter, so the handler is attached as it comes.
        return PowerUpManager::PowerUpInventoryChanged().Subscribe(std::move(handler));
      });
  Core::DisplayValueRegistry::RegisterIDisplayValue<int>(kTotalPowerUpInventoryKey, total);
}

}  // namespace Tarnix::Game::AppDisplayValueRegistry
