#include "dormant/board/modes/edit_modes.h"

#include "base/listeners.h"
#include "client/context/game_context_controller.h"
#include "engine/authoring/type_info.h"

namespace Tarnix::GameModes {
namespace {

/// A listener's error is its own, as at any raise: the others still hear, and the mode goes on
/// with its step.
template <class Step>
void Tell(const GameModeListenerSet& listeners, Step step) {
  TellEach(listeners.Live(),
           [&](const Ref<IGameModeListener>& listener) { (listener.Get()->*step)(); });
}

/// An entry or a leave told while it still `stands`: once a listener has left the mode as it heard
/// of the entry, or brought it back as it heard of the leave, the listeners after it have heard the
/// opposite, and are told no more of the step that it undid.
template <class Stands, class Step>
void TellWhile(Stands stands, const GameModeListenerSet& listeners, Step step) {
  TellEach(listeners.Live(), [&](const Ref<IGameModeListener>& listener) {
    if (stands()) (listener.Get()->*step)();
  });
}

}  // namespace

REGISTER_TYPE(BoardDesignMode);
REGISTER_TYPE(EditableItemEditMode);
REGISTER_TYPE(GroundEditMode);
REGISTER_TYPE(WallEditMode);
REGISTER_TYPE(BoardDesignListener);
REGISTER_TYPE(EditItemListener);

std::vector<Ref<IGameModeListener>> GameModeListenerSet::Live() const {
  std::vector<Ref<IGameModeListener>> live;
  for (const Weak<IGameModeListener>& listener : _listeners) {
    if (Ref<IGameModeListener> kept = listener.Lock()) live.push_back(std::move(kept));
  }
  return live;
}

void EditModeBase::DisableSelection() {
  _selectionDisabler = New<Core::SelectionDisabler>(Ref<Core::ISelectionMode>(this), false);
}

void EditModeBase::RestoreSelection() {
  if (const Ref<Core::SelectionDisabler> disabler = std::exchange(_selectionDisabler, nullptr)) {
    disabler->Dispose();
  }
}

Core::QzEvent<>& BoardDesignMode::OnBoardDesignModeEntered() {
  return *_onBoardDesignModeEntered;
}
Core::QzEvent<>& BoardDesignMode::OnBoardDesignModeDidLeave() {
  return *_onBoardDesignModeDidLeave;
}
Core::QzEvent<>& BoardDesignMode::OnBoardDesignModeWillLeave() {
  return *_onBoardDesignModeWillLeave;
}
void BoardDesignMode::AddListener(IGameModeListener& listener) {
  _listeners->Add(listener);
}
void BoardDesignMode::RemoveListener(IGameModeListener& listener) {
  _listeners->Remove(listener);
}

void BoardDesignMode::WillEnterGameMode() {
  GameMode::WillEnterGameMode();
  Tell(*_listeners, &IGameModeListener::WillEnterGameMode);
}

void BoardDesignMode::DidEnterGameMode() {
  GameMode::DidEnterGameMode();
  if (!IsEntered()) return;  // a listener left it again as it heard of the entry
  Core::SelectionManager::Instance()->Deselect();
  // A disabler still held would be dropped without giving selection back.
  if (!HoldsSelectionDisabler()) DisableSelection();
  OnBoardDesignModeEntered().Invoke();
  TellWhile([this] { return IsEntered(); }, *_listeners, &IGameModeListener::DidEnterGameMode);
}

void BoardDesignMode::WillLeaveGameMode() {
  GameMode::WillLeaveGameMode();
  RestoreSelection();
  OnBoardDesignModeWillLeave().Invoke();
  Tell(*_listeners, &IGameModeListener::WillLeaveGameMode);
}

void BoardDesignMode::DidLeaveGameMode() {
  GameMode::DidLeaveGameMode();
  if (IsEntered()) return;  // a listener brought it back as it heard of the leave
  OnBoardDesignModeDidLeave().Invoke();
  TellWhile([this] { return !IsEntered(); }, *_listeners, &IGameModeListener::DidLeaveGameMode);
}

void EditableItemEditMode::AddListener(IGameModeListener& listener) {
  _listeners->Add(listener);
}
void EditableItemEditMode::RemoveListener(IGameModeListener& listener) {
  _listeners->Remove(listener);
}

void EditableItemEditMode::WillEnterGameMode() {
  GameMode::WillEnterGameMode();
  Tell(*_listeners, &IGameModeListener::WillEnterGameMode);
}

void EditableItemEditMode::DidEnterGameMode() {
  GameMode::DidEnterGameMode();
  if (!IsEntered()) return;  // a listener left it again as it heard of the entry
  Core::SelectionManager::Instance()->SelectObject(nullptr);
  DisableSelection();
  TellWhile([this] { return IsEntered(); }, *_listeners, &IGameModeListener::DidEnterGameMode);
  // One of them may have left it as it heard: the leave has ended the listening it would begin.
  if (!IsEntered()) return;
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &EditableItemEditMode::HandleGameContextUpdated));
}

void EditableItemEditMode::WillLeaveGameMode() {
  _gameContextUpdated.Reset();
  GameMode::WillLeaveGameMode();
  RestoreSelection();
  Tell(*_listeners, &IGameModeListener::WillLeaveGameMode);
}

void EditableItemEditMode::DidLeaveGameMode() {
  GameMode::DidLeaveGameMode();
  if (IsEntered()) return;  // a listener brought it back as it heard of the leave
  TellWhile([this] { return !IsEntered(); }, *_listeners, &IGameModeListener::DidLeaveGameMode);
}

void EditableItemEditMode::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("Board")) {
    GameModeManager::Instance()->DisableGameMode<EditableItemEditMode>();
  }
}

Core::QzEvent<>& GroundEditMode::OnGroundEditModeEntered() {
  return *_onGroundEditModeEntered;
}
Core::QzEvent<>& GroundEditMode::OnGroundEditModeWillLeave() {
  return *_onGroundEditModeWillLeave;
}
Core::QzEvent<>& GroundEditMode::OnGroundEditModeDidLeave() {
  return *_onGroundEditModeDidLeave;
}

void GroundEditMode::DidEnterGameMode() {
  GameMode::DidEnterGameMode();
  if (!IsEntered()) return;  // a listener left it again as it heard of the entry
  Core::SelectionManager::Instance()->SelectObject(nullptr);
  DisableSelection();
  OnGroundEditModeEntered().Invoke();
}

void GroundEditMode::WillLeaveGameMode() {
  GameMode::WillLeaveGameMode();
  RestoreSelection();
  OnGroundEditModeWillLeave().Invoke();
}

void GroundEditMode::DidLeaveGameMode() {
  GameMode::DidLeaveGameMode();
  if (IsEntered()) return;  // a listener brought it back as it heard of the leave
  OnGroundEditModeDidLeave().Invoke();
}

Core::QzEvent<>& WallEditMode::OnWallEditModeEntered() {
  return *_onWallEditModeEntered;
}
Core::QzEvent<>& WallEditMode::OnWallEditModeWillLeave() {
  return *_onWallEditModeWillLeave;
}
Core::QzEvent<>& WallEditMode::OnWallEditModeDidLeave() {
  return *_onWallEditModeDidLeave;
}

void WallEditMode::DidEnterGameMode() {
  GameMode::DidEnterGameMode();
  if (!IsEntered()) return;  // a listener left it again as it heard of the entry
  Core::SelectionManager::Instance()->SelectObject(nullptr);
  DisableSelection();
  OnWallEditModeEntered().Invoke();
}

void WallEditMode::WillLeaveGameMode() {
  GameMode::WillLeaveGameMode();
  RestoreSelection();
  OnWallEditModeWillLeave().Invoke();
}

void WallEditMode::DidLeaveGameMode() {
  GameMode::DidLeaveGameMode();
  if (IsEntered()) return;  // a listener brought it back as it heard of the leave
  OnWallEditModeDidLeave().Invoke();
}

}  // namespace Tarnix::GameModes
