#pragma once

#include <string>

#include "base/multicast.h"
#include "features/tournaments/tournament_id.h"

namespace Tarnix::Game {
class IRoom;
}

namespace Tarnix::Game::Bingo {

class IBingoRoomStateDataSource;
class IBingoRoomStateDelegate;

/// A bingo room as the application sees it. A visit runs from `SetCurrentRoomId` to `Reset`.
class IBingoRoomController : public virtual Object {
 public:
  virtual void SetCurrentRoomId(int roomId) = 0;
  virtual void SetTournamentId(Tournament::TournamentId tournamentId) = 0;
  /// -1 is no bracket.
  virtual void SetSuperTournamentBracketId(int bracketId, bool isUserInBracket) = 0;
  /// Ahead of the visit, while the loading view still covers the screen.
  virtual void CreateRoomBackground(const std::string& background) = 0;
  /// It may come twice for one visit, or without any.
  virtual void Reset() = 0;
  virtual Tournament::TournamentId GetTournamentId() const = 0;
};

/// A state of a room's graph. Both references are empty until the room is first entered.
class IBingoRoomState : public virtual Object {
 public:
  const Ref<IBingoRoomStateDataSource>& DataSource() const { return _dataSource; }
  void SetDataSource(Ref<IBingoRoomStateDataSource> dataSource) {
    _dataSource = std::move(dataSource);
  }
  const Ref<IBingoRoomStateDelegate>& GetDelegate() const { return _delegate; }
  void SetDelegate(Ref<IBingoRoomStateDelegate> delegate) { _delegate = std::move(delegate); }

 private:
  Ref<IBingoRoomStateDataSource> _dataSource;
  Ref<IBingoRoomStateDelegate> _delegate;
};

/// What the room controller announces to the whole game.
namespace BingoRoomEvents {

/// A round exists, and is about to be configured.
Multicast<void()>& GameCreated();
Multicast<void(const Ref<IRoom>&)>& RoomEntered();
/// It may come more than once for a visit.
Multicast<void(const Ref<IRoom>&)>& RoomExit();

}  // namespace BingoRoomEvents
}  // namespace Tarnix::Game::Bingo
