#pragma once

#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "dormant/board/modes/game_modes.h"

namespace Tarnix::GameModes {

/// What every edit mode does: selection is off while it is current, and taps on tappable objects
/// arrive under the mode's name, such as "GroundEditModeOnObjectTapEnded". The four modes turn
/// selection off and on alike, so the disabler and that work are written here once; each mode
/// instance still holds its own disabler.
class EditModeBase : public GameMode, public Core::ISelectionMode {
 protected:
  void DisableSelection();
  void RestoreSelection();
  bool HoldsSelectionDisabler() const { return _selectionDisabler != nullptr; }

 private:
  Ref<Core::SelectionDisabler> _selectionDisabler;
};

/// The static listener set of one mode class; adding twice keeps one entry.
class GameModeListenerSet {
 public:
  void Add(IGameModeListener& listener) { _listeners.Add(Weak<IGameModeListener>(&listener)); }
  void Remove(IGameModeListener& listener) {
    _listeners.Remove(Weak<IGameModeListener>(&listener));
  }
  /// A copy, since a listener may leave while it hears.
  std::vector<Ref<IGameModeListener>> Live() const;

 private:
  struct Hash {
    size_t operator()(const Weak<IGameModeListener>& listener) const {
      return std::hash<const void*>()(listener.Identity());
    }
  };
  OrderedSet<Weak<IGameModeListener>, Hash> _listeners;
};

class BoardDesignMode final : public EditModeBase {
 public:
  static Core::QzEvent<>& OnBoardDesignModeEntered();
  static Core::QzEvent<>& OnBoardDesignModeDidLeave();
  static Core::QzEvent<>& OnBoardDesignModeWillLeave();
  static void AddListener(IGameModeListener& listener);
  static void RemoveListener(IGameModeListener& listener);

  std::string SelectionMode() const override { return "BoardDesignMode"; }
  void WillEnterGameMode() override;
  void DidEnterGameMode() override;
  void WillLeaveGameMode() override;
  void DidLeaveGameMode() override;

 private:
  static inline Static<GameModeListenerSet> _listeners;
  // Each starts with no handler: raised to nobody, an event does nothing.
  static inline Static<Core::QzEvent<>> _onBoardDesignModeEntered, _onBoardDesignModeDidLeave,
      _onBoardDesignModeWillLeave;
};

/// Moving, turning, storing and selling one item. A change of the board ends it.
class EditableItemEditMode final : public EditModeBase {
 public:
  static void AddListener(IGameModeListener& listener);
  static void RemoveListener(IGameModeListener& listener);

  std::string SelectionMode() const override { return "EditableItemEditMode"; }
  void WillEnterGameMode() override;
  void DidEnterGameMode() override;
  void WillLeaveGameMode() override;
  void DidLeaveGameMode() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);

  Subscription _gameContextUpdated;
  static inline Static<GameModeListenerSet> _listeners;
};

/// Painting the ground with the tile `tileId`.
class GroundEditMode final : public EditModeBase {
 public:
  static inline int tileId = 0;
  static Core::QzEvent<>& OnGroundEditModeEntered();
  static Core::QzEvent<>& OnGroundEditModeWillLeave();
  static Core::QzEvent<>& OnGroundEditModeDidLeave();

  std::string SelectionMode() const override { return "GroundEditMode"; }
  void DidEnterGameMode() override;
  void WillLeaveGameMode() override;
  void DidLeaveGameMode() override;

 private:
  // Each starts with no handler: raised to nobody, an event does nothing.
  static inline Static<Core::QzEvent<>> _onGroundEditModeEntered, _onGroundEditModeWillLeave,
      _onGroundEditModeDidLeave;
};

/// Painting the walls with the tile `tileId`.
class WallEditMode final : public EditModeBase {
 public:
  static inline int tileId = 0;
  static Core::QzEvent<>& OnWallEditModeEntered();
  static Core::QzEvent<>& OnWallEditModeWillLeave();
  static Core::QzEvent<>& OnWallEditModeDidLeave();

  std::string SelectionMode() const override { return "WallEditMode"; }
  void DidEnterGameMode() override;
  void WillLeaveGameMode() override;
  void DidLeaveGameMode() override;

 private:
  // Each starts with no handler: raised to nobody, an event does nothing.
  static inline Static<Core::QzEvent<>> _onWallEditModeEntered, _onWallEditModeWillLeave,
      _onWallEditModeDidLeave;
};

/// Says the steps of a mode as named messages to the components of its own object. The two
/// listener components differ only in their mode and their names, so their one field, the flag of
/// the listener contract, and the saying are written here once; each component holds its own flag.
class NamedGameModeListener : public Behaviour, public virtual IGameModeListener {
 public:
  bool IsSubscribed() const override { return _isSubscribed; }
  void SetIsSubscribed(bool subscribed) override { _isSubscribed = subscribed; }

 protected:
  void Say(std::string_view message) { Owner().SendMessage(message); }

 private:
  bool _isSubscribed = false;
};

class BoardDesignListener final : public NamedGameModeListener,
                                  public IGameModeListenerFor<BoardDesignMode> {
 public:
  void WillEnterGameMode() override { Say("UserWillEnterBoardDesignMode"); }
  void DidEnterGameMode() override { Say("UserDidEnterBoardDesignMode"); }
  void WillReenterGameMode() override { Say("UserWillReenterBoardDesignMode"); }
  void DidReenterGameMode() override { Say("UserDidReenterBoardDesignMode"); }
  void WillLeaveGameMode() override { Say("UserWillLeaveBoardDesignMode"); }
  void DidLeaveGameMode() override { Say("UserDidLeaveBoardDesignMode"); }

  void OnWake() override { BoardDesignMode::AddListener(*this); }
  void OnDestroy() override { BoardDesignMode::RemoveListener(*this); }
};

/// Re-entries are said with the board-design names: there are no cell-edit ones.
class EditItemListener final : public NamedGameModeListener,
                               public IGameModeListenerFor<EditableItemEditMode> {
 public:
  void WillEnterGameMode() override { Say("UserWillEnterCellEditMode"); }
  void DidEnterGameMode() override { Say("UserDidEnterCellEditMode"); }
  void WillReenterGameMode() override { Say("UserWillReenterBoardDesignMode"); }
  void DidReenterGameMode() override { Say("UserDidReenterBoardDesignMode"); }
  void WillLeaveGameMode() override { Say("UserWillLeaveCellEditMode"); }
  void DidLeaveGameMode() override { Say("UserDidLeaveCellEditMode"); }

  void OnWake() override { EditableItemEditMode::AddListener(*this); }
  void OnDestroy() override { EditableItemEditMode::RemoveListener(*this); }
};

}  // namespace Tarnix::GameModes
