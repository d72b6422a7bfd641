#pragma once

#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game::Bingo {
class IBingoGame;
}

namespace Tarnix::Game::PowerUps {
class IPowerUp;
}

// Cheats for the bingo round, the task chain's token and the game's clock.
namespace Tarnix::Core {

/// Lets every ball of the round be daubed at once, cuts the power-up cooldown to a tenth of a
/// second, and offers only the chosen power-up. Switching a cheat off leaves the running round as
/// it is.
class DebugBingoGameView final : public Behaviour {
 public:
  static constexpr char kAllPowerUpsOption[] = "-- All PowerUps --";
  static constexpr float kNoCooldown = 0.1f;
  static constexpr int kGrantedPowerUps = 10;

  static void Describe(Fields<DebugBingoGameView>& fields);

  static void EnableAlwaysDaubCheat(const Ref<Game::Bingo::IBingoGame>& bingoGame);
  static void SetUpNoPowerUpCooldown(const Ref<Game::Bingo::IBingoGame>& bingoGame);
  /// Zero allows every power-up.
  static void SetActivePowerUps(int selectedPowerUpId);

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void FillDropdown();
  void HandleDaubToggled(bool on);
  void HandleCooldownToggled(bool on);
  void HandlePowerUpChosen(int option);

  Ref<Toggle> _daubCheatToggle;
  Ref<Toggle> _skipPowerUpCooldownToggle;
  Ref<Dropdown> _powerUpDropdown;
  std::vector<Ref<Game::PowerUps::IPowerUp>> _powerUps;
  Subscriptions _subscriptions;  // while it shows
  Subscriptions _roundEvents;    // from its first showing on
};

/// Replaces the template of the task chain's token, in a debug build.
class DebugTaskChainView final : public Behaviour {
 public:
  static void Describe(Fields<DebugTaskChainView>& fields);

  void OnSetTokenPrefabTapped();
  void OnResetTapped();
  static void SetTokenPrefabName(const std::string& tokenPrefabName);

 private:
  Ref<InputField> _tokenInputField;
};

/// Whether two fingers dragged up or down change the game's speed.
class DebugTimeView final : public Behaviour {
 public:
  static void Describe(Fields<DebugTimeView>& fields);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<Toggle> _debugTimeScrubbingToggle;
  Subscription _toggled;
};

/// The timed traces, a line each.
class DebugTimeTracerView final : public Behaviour {
 public:
  static void Describe(Fields<DebugTimeTracerView>& fields);

  void OnEnable() override;
  void OnDisable() override;

 private:
  Ref<TextGraphic> _traceText;
};

}  // namespace Tarnix::Core
