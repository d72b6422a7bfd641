#pragma once

#include "base/object.h"
#include "base/static.h"
#include "engine/forward.h"

namespace Tarnix::Game {

namespace Bingo {
class IBingoRoomController;
}
namespace Lobby {
class LobbyController;
}

/// The way from screen to screen: `ApplicationControllerLocator::Get()->GoToBingoRoom(roomId)`.
/// The application controller installs itself while its scene is loaded, so that the round and the
/// features can move the player without knowing the shell.
class IApplicationController : public virtual Object {
 public:
  /// The room that is shown, or was last; 0 for none.
  virtual int GetCurrentRoomId() const = 0;
  virtual int GetCurrentWorldId() const = 0;
  virtual bool IsInWorldMap() const = 0;
  virtual bool IsInRoom() const = 0;

  virtual void GoToLobby(int worldId) = 0;
  virtual void GoToLobby(int worldId, int roomId) = 0;
  virtual void GoToLobby() = 0;
  virtual void GoToBingoRoom(int roomId) = 0;
  virtual void GoToWorldMap() = 0;

  /// Puts the scene's own room controller back.
  virtual void ResetBingoRoomController() = 0;
  virtual Ref<Bingo::IBingoRoomController> GetBingoRoomController() const = 0;
  virtual void SetBingoRoomController(Ref<Bingo::IBingoRoomController> controller) = 0;
  virtual Ref<Lobby::LobbyController> GetLobbyController() const = 0;
  virtual Ref<SceneObject> ApplicationTransform() const = 0;

  /// The room in front of the player: in the lobby the one that it has centred, which paging moves
  /// away from the current room; elsewhere the current room.
  virtual int GetShownRoomId() const { return GetCurrentRoomId(); }
};

/// Stands in while the game's scene isn't loaded, and goes nowhere: a move asked for before the
/// scene exists, or after it has gone, is silently ignored. A test that needs the game somewhere in
/// particular overrides only where it is.
class NullApplicationController : public IApplicationController {
 public:
  int GetCurrentRoomId() const override { return 0; }
  int GetCurrentWorldId() const override { return 0; }
  bool IsInWorldMap() const override { return false; }
  bool IsInRoom() const override { return false; }

  void GoToLobby(int) override {}
  void GoToLobby(int, int) override {}
  void GoToLobby() override {}
  void GoToBingoRoom(int) override {}
  void GoToWorldMap() override {}

  void ResetBingoRoomController() override {}
  Ref<Bingo::IBingoRoomController> GetBingoRoomController() const override {
    return _bingoRoomController;
  }
  void SetBingoRoomController(Ref<Bingo::IBingoRoomController> controller) override {
    _bingoRoomController = std::move(controller);
  }
  Ref<Lobby::LobbyController> GetLobbyController() const override { return nullptr; }
  Ref<SceneObject> ApplicationTransform() const override { return nullptr; }

 private:
  Ref<Bingo::IBingoRoomController> _bingoRoomController;
};

class ApplicationControllerLocator final {
 public:
  /// The installed controller, or a null one; never empty.
  static Ref<IApplicationController> Get();
  static void Set(Ref<IApplicationController> controller);
  /// Forgets the controller if it is still the installed one.
  static void Remove(const IApplicationController& controller);

 private:
  static inline Static<Ref<IApplicationController>> _instance;
};

}  // namespace Tarnix::Game
