#pragma once

#include "game/data/tournaments/tournament_manager.h"
#include "protocol/messages/features/tournament_config.gen.h"

namespace Tarnix::Game::Tournament {

/// A regular tournament as the server published it: its run from the room message, its
/// presentation from its group's.
// TODO(tournaments): the entry costs by match, the rewards by rank and the display info, which
// are made by the game's currencies, rewards and game types above this folder.
class TournamentRoomData final : public ITournamentRoomData {
 public:
  TournamentRoomData(Ref<TournamentRoomDataMessage> roomMessage,
                     Ref<TournamentGroupDataMessage> tournamentGroupDataMessage);

  TournamentId GetTournamentId() const override { return _tournamentId; }
  int TournamentGroupId() const override { return _tournamentGroupId; }
  int64_t StartTime() const override { return _startTime; }
  int64_t EndTime() const override { return _endTime; }
  /// Regular tournaments give no warning before they end.
  int64_t AlmostExpiredBeforeGameTime() const override { return 0; }
  int RoomId() const override { return _roomMessage->roomId; }
  int DisplayOrder() const override { return _displayOrder; }
  int MinLevel() const override { return _minLevel; }
  bool IsUnlocked() const override;
  int TutorialId() const override { return _tutorialId; }
  Ref<TournamentScoreMultiplierData> MultiplierData() const override { return _multiplierData; }

  /// From its start up to, not including, its end.
  bool IsActive(int64_t now) const override;
  /// From its end on.
  bool IsExpired(int64_t now) const override;
  /// Seconds to its end while it runs; otherwise 0.
  int64_t GetTimeRemaining(int64_t now) const override;

 private:
  Ref<TournamentRoomDataMessage> _roomMessage;
  Ref<TournamentGroupDataMessage> _groupMessage;
  TournamentId _tournamentId;
  int _tournamentGroupId = 0;
  int64_t _startTime = 0;
  int64_t _endTime = 0;
  int _displayOrder = 0;
  int _minLevel = 0;
  int _tutorialId = 0;
  Ref<TournamentScoreMultiplierData> _multiplierData;
};

}  // namespace Tarnix::Game::Tournament
