#pragma once

#include "game_data/navigation/game_action.h"

// How features send the player off to play.
namespace Tarnix::Game {

/// Enters the room, or opens the lobby at it and says why not. An unknown id does nothing.
class GameActionGoToRoom final : public Actions::IGameAction {
 public:
  explicit GameActionGoToRoom(int roomId) : _roomId(roomId) {}
  void Execute() override;

 private:
  int _roomId;
};

/// Enters the furthest unlocked room of a world, the default one unless another is named.
class GameActionGoToHighestRoomInWorld final : public Actions::IGameAction {
 public:
  GameActionGoToHighestRoomInWorld();
  explicit GameActionGoToHighestRoomInWorld(int worldId) : _worldId(worldId) {}
  void Execute() override;

 private:
  int _worldId;
};

/// Opens the lobby at that same room.
class GameActionGoToHighestRoomLobbyInWorld final : public Actions::IGameAction {
 public:
  GameActionGoToHighestRoomLobbyInWorld();
  explicit GameActionGoToHighestRoomLobbyInWorld(int worldId) : _worldId(worldId) {}
  void Execute() override;

 private:
  int _worldId;
};

void ShowCouldNotFindRoomMessage();

}  // namespace Tarnix::Game
