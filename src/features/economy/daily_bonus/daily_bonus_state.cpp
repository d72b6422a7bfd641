#include "client/context/login_controller.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "features/economy/daily_bonus/daily_bonus_dialog.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "game_data/navigation/app_state_machine_behaviour.h"

namespace Tarnix::Game::DailyBonus {

using namespace Core;

/// While its state is active, queues the daily-bonus dialog as soon as the bonus is due. One that
/// is closed without a claim is not offered again until the state is entered anew.
class HandleDailyBonusStateMachineBehaviour final : public AppStateMachineBehaviour {
  using Self = HandleDailyBonusStateMachineBehaviour;

  void HandleStateEntered() override {
    _claimBonus = DailyBonusModel::OnClaimBonus().Subscribe(Bind(this, &Self::HandleClaimBonus));
    ApplicationLifecycleUtils::RegisterForApplicationPause(
        Bind(this, &Self::HandleApplicationPause));
    StartTimer();
  }

  void HandleStateExitedOrDestroyed() override {
    StopTimer();
    _claimBonus.Reset();
    ApplicationLifecycleUtils::UnregisterForApplicationPause(
        Bind(this, &Self::HandleApplicationPause));
  }

  // Any claim, here or from the lobby's own button, starts the wait for the next one afresh.
  void HandleClaimBonus() { StartTimer(); }

  void HandleApplicationPause(bool startPause) {
    if (startPause || _dailyBonusViewQueued || !IsDue()) return;
    StopTimer();
    ShowView();
  }

  void StartTimer() {
    StopTimer();
    _dailyBonusCoroutine = CoroutineHelper::StartCoroutine(ShowViewWhenDue());
  }

  void StopTimer() {
    _dailyBonusViewQueued = false;
    if (const auto poll = std::exchange(_dailyBonusCoroutine, nullptr)) poll->Stop();
  }

  // Until the login has answered, the last claim may be the built-in data's "never": a bonus
  // offered on it would be refused by the server, and the refusal clears the player's local
  // changes.
  static bool IsDue() {
    return LoginController::Instance()->isLoggedIn && DailyBonusModel::CanClaimBonus();
  }

  Routine ShowViewWhenDue() {
    while (!IsDue()) co_await WaitSeconds(_waitOneSecond);
    ShowView();
  }

  void ShowView() {
    if (std::exchange(_dailyBonusViewQueued, true)) return;
    DailyBonusViewController::Present(New<DailyBonusViewController>(New<DailyBonusModel>()),
                                      UI::ViewPresentation::Background);
  }

  // Seconds between two polls.
  static constexpr double _waitOneSecond = 1;
  Ref<ICoroutineHelper> _dailyBonusCoroutine;
  bool _dailyBonusViewQueued = false;
  Subscription _claimBonus;
};

REGISTER_STATE_BEHAVIOUR(HandleDailyBonusStateMachineBehaviour, "application");

}  // namespace Tarnix::Game::DailyBonus
