#include "dormant/board/modes/game_modes.h"

#include "dormant/board/cta/cta_behaviour.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/progress/progress_bar_view.h"
#include "engine/authoring/type_info.h"
#include "input/touch/touch_input.h"
#include "ui/cameras/camera_behaviours.h"

namespace Tarnix::GameModes {

REGISTER_TYPE(NullGameMode);
REGISTER_TYPE(LocalBoardMode);

void GameMode::EventHandler::Subscribe(const std::vector<Ref<IGameModeListener>>* listeners) {
  Unsubscribe();
  if (!listeners) return;
  _listeners.assign(listeners->begin(), listeners->end());
  for (const Ref<IGameModeListener>& listener : *listeners) {
    if (!listener) continue;
    IGameModeListener* heard = listener.Get();
    _subscriptions +=
        WillEnterGameMode.Subscribe(Bind(heard, &IGameModeListener::WillEnterGameMode));
    _subscriptions += DidEnterGameMode.Subscribe(Bind(heard, &IGameModeListener::DidEnterGameMode));
    _subscriptions +=
        WillReenterGameMode.Subscribe(Bind(heard, &IGameModeListener::WillReenterGameMode));
    _subscriptions +=
        DidReenterGameMode.Subscribe(Bind(heard, &IGameModeListener::DidReenterGameMode));
    _subscriptions +=
        WillLeaveGameMode.Subscribe(Bind(heard, &IGameModeListener::WillLeaveGameMode));
    _subscriptions += DidLeaveGameMode.Subscribe(Bind(heard, &IGameModeListener::DidLeaveGameMode));
    listener->SetIsSubscribed(true);
  }
}

void GameMode::EventHandler::Unsubscribe() {
  _subscriptions.Clear();
  for (const Weak<IGameModeListener>& recorded : _listeners) {
    if (const Ref<IGameModeListener> listener = recorded.Lock()) listener->SetIsSubscribed(false);
  }
}

Core::QzEvent<GameModeType>& GameMode::WillEnterGameModeEvent() {
  return *_willEnterGameMode;
}
Core::QzEvent<GameModeType>& GameMode::DidEnterGameModeEvent() {
  return *_didEnterGameMode;
}
Core::QzEvent<GameModeType>& GameMode::WillReenterGameModeEvent() {
  return *_willReenterGameMode;
}
Core::QzEvent<GameModeType>& GameMode::DidReenterGameModeEvent() {
  return *_didReenterGameMode;
}
Core::QzEvent<GameModeType>& GameMode::WillLeaveGameModeEvent() {
  return *_willLeaveGameMode;
}
Core::QzEvent<GameModeType>& GameMode::DidLeaveGameModeEvent() {
  return *_didLeaveGameMode;
}

bool GameMode::IsActive(GameModeType type) {
  return GameModeManager::Instance()->CurrentGameModeType() == type;
}

namespace {

/// The name a mode's class is registered under, which is how scenes and the cameras below the
/// board name modes; empty for a class that isn't registered.
std::string RegisteredName(GameModeType type) {
  for (const TypeInfo* info : TypeInfo::Registered())
    if (info->type && GameModeType(*info->type) == type) return info->name;
  return {};
}

}  // namespace

void GameMode::WillEnterGameMode() {
  _entered = true;
  WillEnterGameModeEvent().Invoke(Type());
  UI::GameModeEvents::WillEnterGameModeEvent()(RegisteredName(Type()));
  _eventHandler->WillEnterGameMode();
}
void GameMode::DidEnterGameMode() {
  DidEnterGameModeEvent().Invoke(Type());
  _eventHandler->DidEnterGameMode();
}
void GameMode::WillReenterGameMode() {
  WillReenterGameModeEvent().Invoke(Type());
  _eventHandler->WillReenterGameMode();
}
void GameMode::DidReenterGameMode() {
  DidReenterGameModeEvent().Invoke(Type());
  _eventHandler->DidReenterGameMode();
}
void GameMode::WillLeaveGameMode() {
  _entered = false;
  WillLeaveGameModeEvent().Invoke(Type());
  UI::GameModeEvents::WillLeaveGameModeEvent()(RegisteredName(Type()));
  _eventHandler->WillLeaveGameMode();
}
void GameMode::DidLeaveGameMode() {
  DidLeaveGameModeEvent().Invoke(Type());
  _eventHandler->DidLeaveGameMode();
}

Core::QzEvent<>& LocalBoardMode::OnLocalBoardModeDidEnter() {
  return *_onLocalBoardModeDidEnter;
}

Core::QzEvent<>& LocalBoardMode::OnLocalBoardModeWillLeave() {
  return *_onLocalBoardModeWillLeave;
}

void LocalBoardMode::DidEnterGameMode() {
  GameMode::DidEnterGameMode();
  // A board that a listener left again as it heard of the entry does nothing of it: its leave has
  // already hidden what it shows, and the next mode's selection is that mode's.
  if (!IsEntered()) return;
  Core::SelectionManager::Instance()->Deselect();
  // Brought back as it was left, it never hid them: an enable now would take away another's hide.
  if (_holdsHide || !_announced) {
    CellBoard::CTABehaviour::EnableCTAs();
    CellBoard::CellBoardHostLocator::Get()->EnableInteractiveRewards();
    CellBoard::ProgressBarView::EnableProgressBars();
  }
  _holdsHide = false;
  if (_announced) return;
  _announced = true;
  OnLocalBoardModeDidEnter().Invoke();
}

void LocalBoardMode::DidLeaveGameMode() {
  GameMode::DidLeaveGameMode();
  // A board that a listener brought back as it heard of the leave stays as it is.
  if (IsEntered()) return;
  // Once for each time it showed them: a leave heard inside its own entry hides them only if no
  // leave before it did.
  if (!_holdsHide) {
    _holdsHide = true;
    CellBoard::CTABehaviour::DisableCTAs();
    CellBoard::CellBoardHostLocator::Get()->DisableInteractiveRewards();
    CellBoard::ProgressBarView::DisableProgressBars();
  }
  if (!_announced) return;
  _announced = false;
  OnLocalBoardModeWillLeave().Invoke();
}

void GameModeManager::Describe(Fields<GameModeManager>& fields) {
  fields.Optional("initialGameMode", &GameModeManager::_initialGameMode);
  fields.Optional("gameModes", &GameModeManager::_gameModes);
}

REGISTER_TYPE(GameModeManager);

void GameModeManager::Configure(std::string initialGameMode, std::vector<std::string> gameModes) {
  _initialGameMode = std::move(initialGameMode);
  _gameModes = std::move(gameModes);
  OnWake();
}

std::optional<GameModeType> GameModeManager::ModeClassNamed(const std::string& className) {
  const TypeInfo* type = TypeInfo::Find(className);
  if (!type || !type->type) return std::nullopt;
  const Ref<Object> probe = type->create ? type->create() : nullptr;
  return Is<GameMode>(probe) ? GameModeType(*type->type) : GameModeType(typeid(NullGameMode));
}

Ref<GameMode> GameModeManager::CreateGameModeInstance(const std::string& className) {
  const TypeInfo* type = TypeInfo::Find(className);
  Ref<GameMode> mode = type && type->create ? As<GameMode>(type->create()) : nullptr;
  return mode ? mode : New<NullGameMode>();
}

Ref<GameMode> GameModeManager::InitializeGameMode(const std::string& className) {
  const Ref<GameMode> mode = CreateGameModeInstance(className);
  _loadedGameModes[mode->Type()] = mode;
  return mode;
}

void GameModeManager::OnWake() {
  // The initial class is found by what it is, not by how it is written: a short name names the
  // same class as the dotted one. One that isn't configured fails at the look-up of its mode.
  _initialType = ModeClassNamed(_initialGameMode);
  if (!_initialType) return;
  for (const std::string& className : _gameModes) InitializeGameMode(className);
  EnableGameMode(*_initialType);
}

void GameModeManager::EnableGameMode(GameModeType type,
                                     const std::vector<Ref<IGameModeListener>>* listeners) {
  const Ref<GameMode> next = _loadedGameModes.At(type);
  if (next == _currentGameMode) {
    next->WillReenterGameMode();
    next->Subscribe(listeners);
    next->DidReenterGameMode();
    return;
  }
  const Ref<GameMode> left = _currentGameMode;
  next->Subscribe(listeners);
  left->WillLeaveGameMode();
  next->WillEnterGameMode();
  _previousGameMode = left;
  _currentGameMode = next;
  left->DidLeaveGameMode();
  next->DidEnterGameMode();
  // The mode this switch left: a listener that switched again as it heard may have made another
  // the previous one by now, or brought this one back with listeners of its own, which stay.
  if (left != _currentGameMode) left->Unsubscribe();
}

void GameModeManager::DisableGameMode(GameModeType type) {
  if (type != CurrentGameModeType()) return;
  if (Is<NullGameMode>(_previousGameMode)) {
    if (_initialType) EnableGameMode(*_initialType);
    return;
  }
  EnableGameMode(_previousGameMode->Type());
}

void GameModeManager::EnableInitialGameMode() {
  if (_initialType) EnableGameMode(*_initialType);
}

void GameModeManager::OnDestroy() {
  if (_currentGameMode) {
    _currentGameMode->Unsubscribe();
    _currentGameMode->WillLeaveGameMode();
    _currentGameMode->DidLeaveGameMode();
  }
}

}  // namespace Tarnix::GameModes

namespace Tarnix::CellBoard {

void TapOutsideObjectToExitGameMode::Describe(Fields<TapOutsideObjectToExitGameMode>& fields) {
  fields.Optional("gameMode", &TapOutsideObjectToExitGameMode::gameMode);
  fields.Optional("ignoreTags", &TapOutsideObjectToExitGameMode::ignoreTags);
}

REGISTER_TYPE(TapOutsideObjectToExitGameMode);

void TapOutsideObjectToExitGameMode::OnEnable() {
  _touchEnd = Core::TouchInput::UnvalidatedTouchEnd().Subscribe(
      Bind(this, &TapOutsideObjectToExitGameMode::HandleTouchEnd));
}

void TapOutsideObjectToExitGameMode::OnDisable() {
  _touchEnd.Reset();
}

void TapOutsideObjectToExitGameMode::HandleTouchEnd(const Core::TouchEventData& touch) {
  if (!_isEnabled) return;
  for (const RaycastResult& hit : touch.RaycastResultHits()) {
    if (!hit.object) continue;
    if (std::ranges::find(ignoreTags, hit.object->Tag()) != ignoreTags.end()) return;
    if (hit.object.Get() == &Owner()) return;
  }
  const auto type = GameModes::GameModeManager::ModeClassNamed(gameMode);
  if (type && *type != GameModes::GameModeType(typeid(GameModes::NullGameMode))) {
    GameModes::GameModeManager::Instance()->DisableGameMode(*type);
  }
}

}  // namespace Tarnix::CellBoard
