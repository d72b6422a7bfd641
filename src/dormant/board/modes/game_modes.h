#pragma once

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "input/touch/selection_manager.h"

namespace Tarnix::Core {
class TouchEventData;
}  // namespace Tarnix::Core

namespace Tarnix::GameModes {

/// Hears the steps of a game mode.
class IGameModeListener : public virtual Object {
 public:
  virtual void WillEnterGameMode() = 0;
  virtual void DidEnterGameMode() = 0;
  virtual void WillReenterGameMode() = 0;
  virtual void DidReenterGameMode() = 0;
  virtual void WillLeaveGameMode() = 0;
  virtual void DidLeaveGameMode() = 0;
  virtual bool IsSubscribed() const = 0;
  virtual void SetIsSubscribed(bool subscribed) = 0;
};

/// A listener meant for the mode of class `T`: the typed form of `IGameModeListener`, under a name
/// of its own since a class and a class template can't share one.
template <class T>
class IGameModeListenerFor : public virtual IGameModeListener {};

class IGameModeHandler : public virtual Object {
 public:
  virtual void AddHandler(const Ref<Object>& handler) = 0;
};

using GameModeType = std::type_index;

/// One way the board can be played. Each step tells the static observers of all modes, then the
/// listeners handed over with the switch; a mode that does more does it after that.
class GameMode : public virtual Object {
 public:
  /// The listeners handed over with the last switch into the mode.
  class EventHandler final : public Object {
   public:
    /// Each of these starts with no handler: raised to nobody, an event does nothing.
    Multicast<void()> WillEnterGameMode;
    Multicast<void()> DidEnterGameMode;
    Multicast<void()> WillReenterGameMode;
    Multicast<void()> DidReenterGameMode;
    Multicast<void()> WillLeaveGameMode;
    Multicast<void()> DidLeaveGameMode;

    /// Without listeners the earlier ones stay recorded, but hear nothing. The record doesn't keep
    /// a listener alive once its switch is over.
    void Subscribe(const std::vector<Ref<IGameModeListener>>* listeners);
    void Unsubscribe();

    void BroadcastWillEnterGameMode() { WillEnterGameMode(); }
    void BroadcastDidEnterGameMode() { DidEnterGameMode(); }
    void BroadcastWillReenterGameMode() { WillReenterGameMode(); }
    void BroadcastDidReenterGameMode() { DidReenterGameMode(); }
    void BroadcastWillLeaveGameMode() { WillLeaveGameMode(); }
    void BroadcastDidLeaveGameMode() { DidLeaveGameMode(); }

   private:
    std::vector<Weak<IGameModeListener>> _listeners;
    Subscriptions _subscriptions;
  };

  // The class of the mode concerned.
  static Core::QzEvent<GameModeType>& WillEnterGameModeEvent();
  static Core::QzEvent<GameModeType>& DidEnterGameModeEvent();
  static Core::QzEvent<GameModeType>& WillReenterGameModeEvent();
  static Core::QzEvent<GameModeType>& DidReenterGameModeEvent();
  static Core::QzEvent<GameModeType>& WillLeaveGameModeEvent();
  static Core::QzEvent<GameModeType>& DidLeaveGameModeEvent();

  /// Whether the current mode is exactly of that class.
  static bool IsActive(GameModeType type);
  template <class T>
  static bool IsActive() {
    return IsActive(typeid(T));
  }

  GameModeType Type() const { return typeid(*this); }
  const Ref<IGameModeHandler>& Handler() const { return _handler; }
  void SetHandler(Ref<IGameModeHandler> handler) { _handler = std::move(handler); }
  void Subscribe(const std::vector<Ref<IGameModeListener>>* listeners) {
    _eventHandler->Subscribe(listeners);
  }
  void Unsubscribe() { _eventHandler->Unsubscribe(); }

  virtual void WillEnterGameMode();
  virtual void DidEnterGameMode();
  virtual void WillReenterGameMode();
  virtual void DidReenterGameMode();
  virtual void WillLeaveGameMode();
  virtual void DidLeaveGameMode();

 protected:
  /// From its will-enter step to its will-leave step: false in a did-enter step whose listeners
  /// left the mode again as they heard, when the mode's own entry work would outlast its leaving,
  /// and true in a did-leave step whose listeners brought it back.
  bool IsEntered() const { return _entered; }

 private:
  bool _entered = false;
  Ref<IGameModeHandler> _handler;
  Ref<EventHandler> _eventHandler = New<EventHandler>();
  static inline Static<Core::QzEvent<GameModeType>> _willEnterGameMode, _didEnterGameMode,
      _willReenterGameMode, _didReenterGameMode, _willLeaveGameMode, _didLeaveGameMode;
};

class NullGameMode final : public GameMode {};

/// The ordinary board: calls to action, reward pickups and progress bars show only here.
class LocalBoardMode : public GameMode, public Core::ISelectionMode {
 public:
  static Core::QzEvent<>& OnLocalBoardModeDidEnter();
  static Core::QzEvent<>& OnLocalBoardModeWillLeave();

  std::string SelectionMode() const override { return ""; }
  void DidEnterGameMode() override;
  void DidLeaveGameMode() override;

 private:
  /// Whether its last leave hid the calls to action, reward pickups and progress bars, which its
  /// next entry shows again.
  bool _holdsHide = false;
  /// Whether it has said it was entered and not yet that it was left.
  bool _announced = false;
  static inline Static<Core::QzEvent<>> _onLocalBoardModeDidEnter, _onLocalBoardModeWillLeave;
};

/// Runs one mode at a time. Leaving a mode returns to the one left last; there is no stack.
class GameModeManager final : public Core::Singleton<GameModeManager> {
 public:
  static void Describe(Fields<GameModeManager>& fields);

  GameModeType CurrentGameModeType() const { return _currentGameMode->Type(); }
  GameModeType PreviousGameModeType() const { return _previousGameMode->Type(); }
  const Ref<GameMode>& CurrentGameMode() const { return _currentGameMode; }

  /// Enters the mode, or enters it again when it is current. A class that isn't configured is an
  /// error, and changes nothing.
  void EnableGameMode(GameModeType type,
                      const std::vector<Ref<IGameModeListener>>* listeners = nullptr);
  /// Only when that mode isn't current already.
  template <class T>
  void EnableGameMode(const std::vector<Ref<IGameModeListener>>* listeners = nullptr) {
    if (CurrentGameModeType() != GameModeType(typeid(T))) EnableGameMode(typeid(T), listeners);
  }
  /// Whether the scene configured that mode, so that it can be entered.
  bool HasGameMode(GameModeType type) const { return _loadedGameModes.Find(type) != nullptr; }
  /// Leaves the mode if it is current, for the previous one, or the initial one.
  void DisableGameMode(GameModeType type);
  template <class T>
  void DisableGameMode() {
    DisableGameMode(typeid(T));
  }
  void DisableCurrentGameMode() { DisableGameMode(CurrentGameModeType()); }
  void EnableInitialGameMode();
  template <class T>
  void SetPreviousGameMode() {
    _previousGameMode = _loadedGameModes.At(typeid(T));
  }
  Ref<GameMode> InitializeGameMode(const std::string& className);
  /// A null mode for a class that isn't a mode.
  static Ref<GameMode> CreateGameModeInstance(const std::string& className);
  /// The mode class that a short or dotted class name refers to: the null mode's for a class that
  /// isn't a mode, none for a name that refers to no class.
  static std::optional<GameModeType> ModeClassNamed(const std::string& className);

  /// The classes, by name, as a scene sets them.
  void Configure(std::string initialGameMode, std::vector<std::string> gameModes);

  void OnWake() override;
  void OnDestroy() override;

 private:
  std::string _initialGameMode;
  std::vector<std::string> _gameModes;
  Ref<GameMode> _previousGameMode = New<NullGameMode>();
  Ref<GameMode> _currentGameMode = New<NullGameMode>();
  OrderedMap<GameModeType, Ref<GameMode>> _loadedGameModes;
  std::optional<GameModeType> _initialType;
};

}  // namespace Tarnix::GameModes

namespace Tarnix::CellBoard {

/// Leaves a game mode when the player taps outside the component's object.
class TapOutsideObjectToExitGameMode final : public Behaviour {
 public:
  static void Describe(Fields<TapOutsideObjectToExitGameMode>& fields);

  static bool IsEnabled() { return _isEnabled; }
  static void SetEnabled(bool enabled) { _isEnabled = enabled; }

  /// The class name of the mode to leave.
  std::string gameMode;
  std::vector<std::string> ignoreTags;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void HandleTouchEnd(const Core::TouchEventData& touch);

  static inline bool _isEnabled = true;
  Subscription _touchEnd;
};

}  // namespace Tarnix::CellBoard
