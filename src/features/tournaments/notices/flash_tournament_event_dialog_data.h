#pragma once

#include "features/events/bingo_event.h"
#include "features/tournaments/flash/flash_tournament_event_dialogs.h"
#include "features/tournaments/notices/flash_tournament_bracket_expired.h"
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

/// A notice text's key for either kind of tournament. The texts take the bracket's colour as {0}
/// and its name as {1} where they name it.
struct NoticeKey {
  const char* flash;
  const char* super;
};

/// How the bracket stands for the player's team (team one) and the other (team two).
struct BracketStanding {
  bool hasPlayed = false;
  bool teamOneWinning = false;
  bool teamTwoWinning = false;
  int teamOneScore = 0;
  int teamTwoScore = 0;
};

/// What the flash tournament's notices read: the flash manager's current bracket.
class FlashNoticeBracket {
 public:
  bool IsFlash() const { return true; }
  static const char* KeyOf(const NoticeKey& key) { return key.flash; }
  /// A text that names the bracket.
  std::string Named(const NoticeKey& key) const;
  int64_t EventTimeLeft() const;
  bool PlayedInEvent() const;
  bool PlayedInFinalBracket() const;
  Ref<ITournamentRoomData> NoticeRoom() const;
  BracketStanding Standing() const;
};

/// What a super tournament's notices read: the bracket of their id.
class SuperNoticeBracket : public SuperTournamentBracketChoice {
 public:
  using SuperTournamentBracketChoice::SuperTournamentBracketChoice;
  bool IsFlash() const { return false; }
  static const char* KeyOf(const NoticeKey& key) { return key.super; }
  std::string Named(const NoticeKey& key) const;
  int64_t EventTimeLeft() const;
  bool PlayedInEvent() const;
  bool PlayedInFinalBracket() const;
  Ref<ITournamentRoomData> NoticeRoom() const;
  BracketStanding Standing() const;
};

/// The three notices' data, written once for both kinds of bracket (`FlashNoticeBracket`,
/// `SuperNoticeBracket`).
template <class Bracket>
class BracketIntroViewDataSource : public IFlashTournamentIntroViewDataSource, public Bracket {
 public:
  using Bracket::Bracket;

  std::string BracketName() const override;
  std::string Title() const override;
  std::string Body() const override;
  std::string TeamLeftName() const override;
  std::string TeamRightName() const override;
  bool IsFlashTournament() const override { return Bracket::IsFlash(); }
  int64_t TimeLeft() const override { return Bracket::EventTimeLeft(); }
  std::vector<Game::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

template <class Bracket>
class BracketAlmostExpiredViewDataSource : public IFlashTournamentAlmostExpiredViewDataSource,
                                           public Bracket {
 public:
  using Bracket::Bracket;

  std::string Header() const override;
  std::string Body() const override;
  int64_t TimeLeft() const override { return Bracket::EventTimeLeft(); }
  bool HasPlayed() const override { return Bracket::Standing().hasPlayed; }
  bool IsTeamOneWinning() const override { return Bracket::Standing().teamOneWinning; }
  bool IsTeamTwoWinning() const override { return Bracket::Standing().teamTwoWinning; }
  std::string TeamOneScore() const override;
  std::string TeamTwoScore() const override;
  bool IsFlashTournament() const override { return Bracket::IsFlash(); }
  std::vector<Game::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

template <class Bracket>
class BracketExpiredViewDataSource : public IFlashTournamentExpiredViewDataSource, public Bracket {
 public:
  using Bracket::Bracket;

  std::string Header() const override;
  std::string Body() const override;
  bool HasUserPlayedInEvent() const override { return Bracket::PlayedInEvent(); }
  std::vector<Game::RewardItemViewDataSource> RewardItemDataSourceList() const override;
};

class FlashTournamentIntroViewDataSource final
    : public BracketIntroViewDataSource<FlashNoticeBracket> {};
class SuperTournamentIntroViewDataSource final
    : public BracketIntroViewDataSource<SuperNoticeBracket> {
 public:
  using BracketIntroViewDataSource::BracketIntroViewDataSource;
};

class FlashTournamentAlmostExpiredViewDataSource final
    : public BracketAlmostExpiredViewDataSource<FlashNoticeBracket> {};
class SuperTournamentAlmostExpiredViewDataSource final
    : public BracketAlmostExpiredViewDataSource<SuperNoticeBracket> {
 public:
  using BracketAlmostExpiredViewDataSource::BracketAlmostExpiredViewDataSource;
};

class FlashTournamentExpiredViewDataSource final
    : public BracketExpiredViewDataSource<FlashNoticeBracket> {};
class SuperTournamentExpiredViewDataSource final
    : public BracketExpiredViewDataSource<SuperNoticeBracket> {
 public:
  using BracketExpiredViewDataSource::BracketExpiredViewDataSource;
};

/// Finds its tournament event once: the one it was given, else the running event of its kind. Any
/// other kind of event, or the null event that a search without a find answers, is none: such a
/// notice marks nothing seen and its Play Now goes nowhere.
class TournamentEventHolder {
 public:
  explicit TournamentEventHolder(const Ref<LimitedTimeEvents::ILimitedTimeEvent>& bingoEvent)
      : _bingoEvent(As<BingoEvents::BingoEvent>(bingoEvent)) {}

 protected:
  Ref<BingoEvents::BingoEvent> FindEvent(
      const Ref<LimitedTimeEvents::ILimitedTimeEventFilter>& filter);
  /// Whether the event is found and still runs.
  bool IsEventRunning(const Ref<LimitedTimeEvents::ILimitedTimeEventFilter>& filter);

  Ref<BingoEvents::BingoEvent> _bingoEvent;
};

/// What a flash tournament's notice knows: the running flash event and the flash room.
class FlashTournamentEventHolder : public TournamentEventHolder {
 public:
  using TournamentEventHolder::TournamentEventHolder;
  Ref<BingoEvents::BingoEvent> BingoEvent();
  Ref<ITournamentRoomData> TournamentData() const { return FlashTournamentRoom(); }

 protected:
  bool IsEventRunning();
};

/// What a super tournament's notice knows: the running super event and the bracket it was given.
class SuperTournamentEventHolder : public TournamentEventHolder {
 public:
  SuperTournamentEventHolder(Ref<LimitedTimeEvents::ILimitedTimeEvent> bingoEvent, int bracketId)
      : TournamentEventHolder(std::move(bingoEvent)), _bracketId(bracketId) {}
  Ref<BingoEvents::BingoEvent> BingoEvent();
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
