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
class ExperienceWatcher final : public Object {
 public:
  void Subscribe(Delegate<void()> handler) {
    _handler = std::move(handler);
    _userInfoChanged =
        UserInfo::OnUserInfoChanged().Subscribe(Bind(this, &ExperienceWatcher::HandleChange));
  }

  void Unsubscribe(Delegate<void()>) { _userInfoChanged.Reset(); }

 private:
  void HandleChange(UserInfo::UserInfoKeyType key) {
    if (key == UserInfo::UserInfoKeyType::Experience) _handler();
  }

  Delegate<void()> _handler;
  Subscription _userInfoChanged;
};

}  // namespace

void Initialize() {
  RegisterExp();
  RegisterPowerUpInventory();
  Core::DisplayValueRegistryExtensions::RegisterDisplayValueForAllAvailableCurrencies();
}

void RegisterExp() {
  const auto watcher = New<ExperienceWatcher>();
  const auto experience = New<DisplayValue<int64_t>>(
      [] { return UserInfo::Instance()->Experience(); },
      Core::DisplayValueRegistryExtensions::AddLong, Bind(watcher, &ExperienceWatcher::Subscribe),
      Bind(watcher, &ExperienceWatcher::Unsubscribe));
  Core::DisplayValueRegistry::RegisterIDisplayValue<int64_t>(Core::DisplayValueRegistry::kExpKey,
                                                             experience);
}

void RegisterPowerUpInventory() {
  const auto total = New<DisplayValue<int>>(
      [] { return PowerUpManager::Instance()->GetTotalUserPowerUpAmount(); },
      Core::DisplayValueRegistryExtensions::AddInt,
      [](Delegate<void()> handler) { PowerUpManager::PowerUpInventoryChanged() += handler; },
      [](Delegate<void()> handler) { PowerUpManager::PowerUpInventoryChanged() -= handler; });
  Core::DisplayValueRegistry::RegisterIDisplayValue<int>(kTotalPowerUpInventoryKey, total);
}

}  // namespace Tarnix::Game::AppDisplayValueRegistry
