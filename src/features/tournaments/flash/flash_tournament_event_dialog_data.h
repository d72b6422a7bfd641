#pragma once

#include "features/tournaments/flash/flash_tournament_bracket_expired.h"
#include "features/tournaments/flash/flash_tournament_event_dialogs.h"
#include "game_data/limited_time_events/limited_time_event_manager.h"
#include "game_data/tournaments/i_tournament_manager.h"

// What the event notices show and do for a flash tournament, which always speaks of the flash
// manager's current bracket, and for a super tournament, which speaks of the bracket it was given.
namespace Tarnix::Game::Tournament {

/// The flash tournament's room, whose rewards the notices show.
Ref<ITournamentRoomData> FlashTournamentRoom();

/// The bracket that a super tournament's notice speaks of.
class SuperTournamentBracketChoice {
 public:
  explicit SuperTournamentBracketChoice(int bracketId) : _bracketId(bracketId) {}
  int BracketId() const { return _bracketId; }
  void SetBracketId(int bracketId) { _bracketId = bracketId; }

 protected:
  int _bracketId;
};

class FlashTournamentIntroViewDataSource final : public IFlashTournamentIntroViewDataSource {
 public:
  std::string BracketName() const override;
  std::string Title() const override;
  std::string Body() const override;
  std::string TeamLeftName() const override;
  std::string TeamRightName() const override;
  bool IsFlashTournament() const override { return true; }
  int64_t TimeLeft() const override;
  std::vector<Rewards::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

class SuperTournamentIntroViewDataSource final : public IFlashTournamentIntroViewDataSource,
                                                 public SuperTournamentBracketChoice {
 public:
  using SuperTournamentBracketChoice::SuperTournamentBracketChoice;

  std::string BracketName() const override;
  std::string Title() const override;
  std::string Body() const override;
  std::string TeamLeftName() const override;
  std::string TeamRightName() const override;
  bool IsFlashTournament() const override { return false; }
  int64_t TimeLeft() const override;
  std::vector<Rewards::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

class FlashTournamentAlmostExpiredViewDataSource final
    : public IFlashTournamentAlmostExpiredViewDataSource {
 public:
  std::string Header() const override;
  std::string Body() const override;
  int64_t TimeLeft() const override;
  bool HasPlayed() const override;
  bool IsTeamOneWinning() const override;
  bool IsTeamTwoWinning() const override;
  std::string TeamOneScore() const override;
  std::string TeamTwoScore() const override;
  bool IsFlashTournament() const override { return true; }
  std::vector<Rewards::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

class SuperTournamentAlmostExpiredViewDataSource final
    : public IFlashTournamentAlmostExpiredViewDataSource,
      public SuperTournamentBracketChoice {
 public:
  using SuperTournamentBracketChoice::SuperTournamentBracketChoice;

  std::string Header() const override;
  std::string Body() const override;
  int64_t TimeLeft() const override;
  bool HasPlayed() const override;
  bool IsTeamOneWinning() const override;
  bool IsTeamTwoWinning() const override;
  std::string TeamOneScore() const override;
  std::string TeamTwoScore() const override;
  bool IsFlashTournament() const override { return false; }
  std::vector<Rewards::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

class FlashTournamentExpiredViewDataSource final : public IFlashTournamentExpiredViewDataSource {
 public:
  std::string Header() const override;
  std::string Body() const override;
  bool HasUserPlayedInEvent() const override;
  std::vector<Rewards::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

class SuperTournamentExpiredViewDataSource final : public IFlashTournamentExpiredViewDataSource,
                                                   public SuperTournamentBracketChoice {
 public:
  using SuperTournamentBracketChoice::SuperTournamentBracketChoice;

  std::string Header() const override;
  std::string Body() const override;
  bool HasUserPlayedInEvent() const override;
  std::vector<Rewards::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

/// Finds its event once: the one it was given, else the running event of its kind.
class TournamentEventHolder {
 public:
  explicit TournamentEventHolder(Ref<LimitedTimeEvents::ILimitedTimeEvent> bingoEvent)
      : _bingoEvent(std::move(bingoEvent)) {}

 protected:
  Ref<LimitedTimeEvents::ILimitedTimeEvent> FindEvent(
      const Ref<LimitedTimeEvents::ILimitedTimeEventFilter>& filter);
  /// Whether the event is found and still runs.
  bool IsEventRunning(const Ref<LimitedTimeEvents::ILimitedTimeEventFilter>& filter);

  Ref<LimitedTimeEvents::ILimitedTimeEvent> _bingoEvent;
};

/// What a flash tournament's notice knows: the running flash event and the flash room.
class FlashTournamentEventHolder : public TournamentEventHolder {
 public:
  using TournamentEventHolder::TournamentEventHolder;
  Ref<LimitedTimeEvents::ILimitedTimeEvent> BingoEvent();
  Ref<ITournamentRoomData> TournamentData() const { return FlashTournamentRoom(); }

 protected:
  bool IsEventRunning();
};

/// What a super tournament's notice knows: the running super event and the bracket it was given.
class SuperTournamentEventHolder : public TournamentEventHolder {
 public:
  SuperTournamentEventHolder(Ref<LimitedTimeEvents::ILimitedTimeEvent> bingoEvent, int bracketId)
      : TournamentEventHolder(std::move(bingoEvent)), _bracketId(bracketId) {}
  Ref<LimitedTimeEvents::ILimitedTimeEvent> BingoEvent();
  int BracketId() const { return _bracketId; }
  Ref<ITournamentRoomData> TournamentData() const;

 protected:
  bool IsEventRunning();

  int _bracketId;
};

class FlashTournamentIntroViewDelegate final : public IFlashTournamentIntroViewDelegate,
                                               public FlashTournamentEventHolder {
 public:
  using FlashTournamentEventHolder::FlashTournamentEventHolder;

  /// Only on the world map, while the event runs: into the flash tournament's room.
  void HandlePlayNowPressed() override;
  void OnEventIntroDialogSeen() override;
};

class SuperTournamentIntroViewDelegate final : public IFlashTournamentIntroViewDelegate,
                                               public SuperTournamentEventHolder {
 public:
  using SuperTournamentEventHolder::SuperTournamentEventHolder;

  /// Opens the bracket's hub.
  void HandlePlayNowPressed() override;
  void OnEventIntroDialogSeen() override;
};

class FlashTournamentAlmostExpiredViewDelegate final
    : public IFlashTournamentAlmostExpiredViewDelegate,
      public FlashTournamentEventHolder {
 public:
  using FlashTournamentEventHolder::FlashTournamentEventHolder;

  /// As the intro's.
  void HandlePlayNowPressed() override;
  void OnEventAlmostExpiredDialogSeen() override;
};

class SuperTournamentAlmostExpiredViewDelegate final
    : public IFlashTournamentAlmostExpiredViewDelegate,
      public SuperTournamentEventHolder {
 public:
  using SuperTournamentEventHolder::SuperTournamentEventHolder;

  /// Only on the world map, while the event runs: to the furthest room's lobby.
  void HandlePlayNowPressed() override;
  void OnEventAlmostExpiredDialogSeen() override;
};

class FlashTournamentExpiredViewDelegate final : public IFlashTournamentExpiredViewDelegate,
                                                 public FlashTournamentEventHolder {
 public:
  using FlashTournamentEventHolder::FlashTournamentEventHolder;

  /// Away from the world map, back to it.
  void HandlePlayNowPressed() override;
  void OnEventExpiredDialogSeen() override;
};

class SuperTournamentExpiredViewDelegate final : public IFlashTournamentExpiredViewDelegate,
                                                 public SuperTournamentEventHolder {
 public:
  using SuperTournamentEventHolder::SuperTournamentEventHolder;

  void HandlePlayNowPressed() override;
  void OnEventExpiredDialogSeen() override;
};

}  // namespace Tarnix::Game::Tournament
