/*
 * Runs four pages of the debug menu. The bingo page reaches the round through the application
 * controller and its room, and as either may be absent, the cheats quietly do nothing without
 * them. Its switches act on the active round when they are flipped, and on later rounds through
 * listeners that stay on while the page is hidden. The other three pages are thin: they pass a
 * token name to the task chain's display info, switch a debug setting, or print the collected time
 * traces.
 */
#include "debug/round_cheats.h"

#include <algorithm>

#include "core/debug/qz_debug.h"
#include "core/types/type_table.h"
#include "debug/debug_menu.h"
#include "debug/debug_settings.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/dropdown.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/text_graphic.h"
#include "features/events/task_chains/task_chain_display_info.h"
#include "features/events/task_chains/task_chain_manager.h"
#include "game/bingo/balls/ball_train.h"
#include "game/bingo/balls/ball_train_model.h"
#include "game/bingo/power_ups/power_up_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/round/bingo_room_interfaces.h"

namespace Tarnix::Core {

namespace {

using Game::Bingo::BingoGame;
using Game::Bingo::IBingoGame;
using Game::PowerUps::PowerUpManager;

struct InGameDebugBingoGameMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Bingo Cheats"; }
  std::string PrefabName() const override { return "DebugBingoGameView"; }
};
const TypeRegistration<InGameDebugBingoGameMenuItem, InGameDebugMenuItem> kBingoItem;

struct InGameDebugTaskChainMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Task Chain"; }
  std::string PrefabName() const override { return "DebugTaskChainView"; }
};
const TypeRegistration<InGameDebugTaskChainMenuItem, InGameDebugMenuItem> kTaskChainItem;

struct InGameDebugTimeControlMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Time Control"; }
  std::string PrefabName() const override { return "DebugTime"; }
};
const TypeRegistration<InGameDebugTimeControlMenuItem, InGameDebugMenuItem> kTimeItem;

struct InGameDebugTrimeTracerMenuItem final : InGameDebugMenuItem {
  std::string Name() const override { return "Time Tracer"; }
  std::string PrefabName() const override { return "DebugTimeTracerView"; }
};
const TypeRegistration<InGameDebugTrimeTracerMenuItem, InGameDebugMenuItem> kTracerItem;

Ref<Game::Bingo::IBingoRoomController> Room() {
  // Looked up again on each call and not kept, so the cheats act on the room of the moment and not
  // on one the player has left.
  const auto application = Game::ApplicationControllerLocator::Get();
  return application ? application->GetBingoRoomController() : nullptr;
}

/// Outside a room, or between rounds, there is nothing to cheat on.
Ref<IBingoGame> CurrentGame() {
  const auto room = Room();
  return room ? room->BingoGame() : nullptr;
}

Ref<Game::PowerUps::PowerUpController> PowerUps() {
  const auto room = Room();
  return room ? room->PowerUpController() : nullptr;
}

}  // namespace

// Bingo cheats.

void DebugBingoGameView::Describe(Fields<DebugBingoGameView>& fields) {
  fields.Required("daubCheatToggle", &DebugBingoGameView::_daubCheatToggle);
  fields.Required("skipPowerUpCooldownToggle", &DebugBingoGameView::_skipPowerUpCooldownToggle);
  fields.Required("powerUpDropdown", &DebugBingoGameView::_powerUpDropdown);
}
REGISTER_TYPE(DebugBingoGameView);

// Sets up two groups of listeners with different lifetimes: those on the controls last while the
// page shows, those on the rounds until it is destroyed. The switches aren't set from anywhere
// here, as their own state is the record of which cheats are on.
void DebugBingoGameView::OnEnable() {
  _subscriptions += _powerUpDropdown->onValueChanged.Subscribe(
      Bind(this, &DebugBingoGameView::HandlePowerUpChosen));
  _subscriptions += _daubCheatToggle->onValueChanged.Subscribe(
      Bind(this, &DebugBingoGameView::HandleDaubToggled));
  _subscriptions += _skipPowerUpCooldownToggle->onValueChanged.Subscribe(
      Bind(this, &DebugBingoGameView::HandleCooldownToggled));
  // The rounds are heard from the first showing on, while the menu is closed too: a switch put on
  // in the lobby takes the next round.
  if (_roundEvents.Empty()) {
    // OnDisable leaves this group filled, so the test for an empty one keeps a second showing from
    // adding the listeners twice.
    _roundEvents +=
        BingoGame::GameSetupEnded().Subscribe(Bind(this, [this](const Ref<IBingoGame>& game) {
          // The switch is read when the event comes, not when the listener is made, so the latest
          // flip counts.
          if (_daubCheatToggle->IsOn()) EnableAlwaysDaubCheat(game);
        }));
    // A different event from the daub cheat's: that one needs the game's ball train, this one the
    // room's power-up controller.
    _roundEvents +=
        BingoGame::GameStartedEvent().Subscribe(Bind(this, [this](const Ref<IBingoGame>& game) {
          if (_skipPowerUpCooldownToggle->IsOn()) SetUpNoPowerUpCooldown(game);
        }));
  }
  FillDropdown();
}

void DebugBingoGameView::OnDisable() {
  _subscriptions.Clear();
}

void DebugBingoGameView::OnDestroy() {
  // These listeners use `this`, so they must not outlast the view.
  _roundEvents.Clear();
}

// Keeps `_powerUps` in step with the options: the entry for all comes first, so option n stands
// for `_powerUps[n - 1]`. HandlePowerUpChosen relies on that shift, and both lists must be filled
// together.
void DebugBingoGameView::FillDropdown() {
  _powerUps = PowerUpManager::Instance()->GetPowerUpList();
  std::vector<std::string> options{kAllPowerUpsOption};
  for (const auto& powerUp : _powerUps) options.push_back(powerUp->Name());
  _powerUpDropdown->SetOptions(std::move(options));
}

// Acts only on a round already under way. Switched on at another time, the cheat waits for the
// GameSetupEnded listener, which reads the same switch.
void DebugBingoGameView::HandleDaubToggled(bool on) {
  const Ref<IBingoGame> game = CurrentGame();
  if (on && game && game->IsActive()) EnableAlwaysDaubCheat(game);
}

void DebugBingoGameView::HandleCooldownToggled(bool on) {
  const Ref<IBingoGame> game = CurrentGame();
  if (on && game && game->IsActive()) SetUpNoPowerUpCooldown(game);
}

void DebugBingoGameView::HandlePowerUpChosen(int option) {
  // With three power-ups, options 1 to 3 name one, and 0, -1 or 4 allow them all. The signed size
  // matters: against an unsigned one, a negative option would be converted to a huge number.
  if (option <= 0 || option > std::ssize(_powerUps)) return SetActivePowerUps(0);
  SetActivePowerUps(_powerUps[option - 1]->PowerUpId());
}

void DebugBingoGameView::EnableAlwaysDaubCheat(const Ref<IBingoGame>& bingoGame) {
  // The ball train is reached through the concrete game, so an implementation of another type is
  // left alone. The train and its model may be absent too, and each is tested before use.
  const auto game = As<BingoGame>(bingoGame);
  if (!game || !game->GetBallTrain()) return;
  if (const auto& model = game->GetBallTrain()->DebugModel()) model->DebugRevealEveryBall();
}

// The game goes unused because the cooldown belongs to the room's controller; the parameter keeps
// the signature like that of the daub cheat.
void DebugBingoGameView::SetUpNoPowerUpCooldown(const Ref<IBingoGame>&) {
  if (const auto powerUps = PowerUps()) powerUps->DebugSetCooldown(kNoCooldown);
}

// Offers one power-up by forbidding the others. With ids 3, 5 and 8 and 5 chosen, the blacklist is
// 3 and 8. For zero the list stays empty, and passing it on lifts an earlier restriction.
void DebugBingoGameView::SetActivePowerUps(int selectedPowerUpId) {
  const Ref<PowerUpManager> manager = PowerUpManager::Instance();
  std::vector<int> blacklist;
  if (selectedPowerUpId > 0) {
    for (const auto& powerUp : manager->GetPowerUpList()) {
      if (powerUp->PowerUpId() != selectedPowerUpId) blacklist.push_back(powerUp->PowerUpId());
    }
    const auto held = manager->GetUserPowerUpList();
    // An entry with a count of zero doesn't count as held, and entries without a power-up are
    // skipped before their id is read.
    const bool holdsIt = std::ranges::any_of(held, [&](const auto& amount) {
      return amount && amount->powerUp && amount->powerUp->PowerUpId() == selectedPowerUpId &&
             amount->amount > 0;
    });
    // Grants only when none is left, so choosing the same power-up again doesn't pile up more. The
    // ten are collected one by one, in ten calls.
    if (!holdsIt) {
      for (int i = 0; i < kGrantedPowerUps; ++i) manager->CollectPowerUp(selectedPowerUpId, 1);
    }
  }
  // Needs a room: chosen outside one, the power-up is still granted above, but no controller is
  // there to take the blacklist.
  if (const auto powerUps = PowerUps()) powerUps->DebugSetBlacklistedPowerUps(blacklist);
}

// Task chain.

void DebugTaskChainView::Describe(Fields<DebugTaskChainView>& fields) {
  fields.Required("tokenInputField", &DebugTaskChainView::_tokenInputField);
  fields.Method("OnSetTokenPrefabTapped", &DebugTaskChainView::OnSetTokenPrefabTapped);
  fields.Method("OnResetTapped", &DebugTaskChainView::OnResetTapped);
}
REGISTER_TYPE(DebugTaskChainView);

void DebugTaskChainView::OnSetTokenPrefabTapped() {
  // The field is read on the tap, so typing alone changes nothing.
  SetTokenPrefabName(_tokenInputField->GetText());
}

void DebugTaskChainView::OnResetTapped() {
  SetTokenPrefabName("");
  _tokenInputField->SetText("");
}

void DebugTaskChainView::SetTokenPrefabName(const std::string& tokenPrefabName) {
  const auto manager =
      As<Game::TaskChain::TaskChainManager>(Game::TaskChain::TaskChainManagerLocator::GetManager());
  // Without a manager or its display info the name is dropped; it isn't kept for a later manager.
  if (!manager || !manager->DisplayInfo()) return;
  manager->DisplayInfo()->SetOverrideTokenPrefabName(tokenPrefabName);
}

// Time control.

void DebugTimeView::Describe(Fields<DebugTimeView>& fields) {
  fields.Required("debugTimeScrubbingToggle", &DebugTimeView::_debugTimeScrubbingToggle);
}
REGISTER_TYPE(DebugTimeView);

void DebugTimeView::OnEnable() {
  // The debug settings hold the value and the switch only mirrors it, so it is brought up to date
  // on each showing, before the listener is added.
  _debugTimeScrubbingToggle->SetIsOnWithoutNotify(
      DebugSettings::Instance()->TimeScaleScrubberEnabled());
  _toggled = _debugTimeScrubbingToggle->onValueChanged.Subscribe(
      Bind(this, [](bool on) { DebugSettings::Instance()->SetTimeScaleScrubberEnabled(on); }));
}

void DebugTimeView::OnDisable() {
  _toggled.Reset();
}

// Time tracer.

void DebugTimeTracerView::Describe(Fields<DebugTimeTracerView>& fields) {
  fields.Required("traceText", &DebugTimeTracerView::_traceText);
}
REGISTER_TYPE(DebugTimeTracerView);

void DebugTimeTracerView::OnEnable() {
  // Appends to what the text already holds, so whatever stands there on the first showing stays
  // above the traces. The traces are taken once, and later ones appear on the next showing.
  std::string text = _traceText->GetText();
  for (const std::string& trace : QzDebug::TimeTraces()) text += trace + "\n";
  _traceText->SetText(text);
}

void DebugTimeTracerView::OnDisable() {
  // Needed because OnEnable appends: without it, a second showing would list the earlier traces
  // twice.
  _traceText->SetText("");
}

}  // namespace Tarnix::Core
