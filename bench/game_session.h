#pragma once

#include <optional>
#include <set>

#include "engine/runtime/engine.h"
#include "tests/support/client/test_server.h"
#include "tests/support/game/game_player.h"

namespace Tarnix::Bench {

/// The whole game, booted from its real scenes against the local server in this process, on a
/// hand-stepped clock, as the journeys boot it. Whatever drives it runs the frames itself.
class GameSession {
 public:
  explicit GameSession(DisplayMode display);
  ~GameSession();

  /// A booted session of that kind, kept from one benchmark to the next. There is one engine at a
  /// time, so asking for another kind ends the last.
  static GameSession& Shared(DisplayMode display);
  static void EndShared();
  GameSession(const GameSession&) = delete;
  GameSession& operator=(const GameSession&) = delete;

  /// The local server, to change its game data before `Boot`.
  Testing::TestServer& Server() { return *_server; }

  /// Until the lobby takes a tap and no request is under way.
  void Boot();
  /// From wherever the game stands into the first room, four cards, and on until balls are called.
  void StartFourCardRound();
  /// Whether balls are being called and the cards can be daubed.
  bool InRace() const;
  /// Puts a press on one tile whose number was called, on any card; `Release` lifts it. Runs no
  /// frame, so that a timed frame can carry the tap.
  bool PressACalledTile();
  /// The same on the power-up meter, when it can fire.
  bool PressACharge();
  void Release();

  Testing::GamePlayer player;

 private:
  std::optional<Engine> _engine;
  std::optional<Testing::TestServer> _server;
  std::set<std::string> _daubed;
  std::optional<Vector2> _pressed;
};

}  // namespace Tarnix::Bench
