#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "base/delegate.h"
#include "base/static.h"
#include "core/collections/schedule.h"
#include "core/lifecycle/disposable.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type_display_info.h"
#include "game_data/tournaments/tournament_id.h"
#include "game_data/tournaments/tournament_match_user_data.h"
#include "game_data/tournaments/tournament_score_multiplier_data.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}

namespace Tarnix::Rewards {
class IReward;
}

// The game's contract with its tournaments. It lives here because rooms, the room list and the
// lobby ask it; the managers, their models and their screens are the tournaments' own
// (features/tournaments), which install themselves in the router when the models load.
namespace Tarnix::Game::Tournament {

using RewardList = std::vector<Ref<Rewards::IReward>>;
using TournamentCostSchedule = Core::Schedule<int, Ref<Currency::ICurrencyCost>>;
using TournamentRewardSchedule = Core::Schedule<int, RewardList>;

/// One tournament: where and when it runs, for whom, and how it scores. Every `now` of 0 stands
/// for the current time.
class ITournamentRoomData : public virtual Object {
 public:
  /// Named with "Get": a member called `TournamentId` would hide the type of that name in this
  /// class and in every class that derives from it.
  virtual TournamentId GetTournamentId() const { return {}; }
  virtual int TournamentGroupId() const { return 0; }
  /// Unix seconds.
  virtual int64_t StartTime() const { return 0; }
  virtual int64_t EndTime() const { return 0; }
  /// Below this many seconds left a round needs the player's confirmation.
  virtual int64_t AlmostExpiredBeforeGameTime() const { return 0; }
  /// The bingo room it is played in.
  virtual int RoomId() const { return 0; }
  virtual int DisplayOrder() const { return 0; }
  virtual int MinLevel() const { return 0; }
  virtual bool IsUnlocked() const { return false; }
  virtual int TutorialId() const { return 0; }
  virtual Ref<Bingo::IGameTypeDisplayInfo> DisplayInfo() const {
    return Bingo::NullGameTypeDisplayInfo::Instance();
  }
  /// Empty for plain scoring.
  virtual Ref<TournamentScoreMultiplierData> MultiplierData() const { return nullptr; }
  /// Entry cost by match number: a cost holds from its match on, until the next key.
  virtual TournamentCostSchedule CostSchedule() const { return {}; }
  /// Rewards by final rank: a reward holds from its rank on, until the next key.
  virtual TournamentRewardSchedule RewardSchedule() const { return {}; }
  /// The first rank's rewards.
  virtual RewardList GrandPrizeReward() const { return {}; }
  /// Empty for a position of 0 or less; absent when every rank of the schedule lies above it.
  virtual std::optional<RewardList> RewardForPosition(int position) const { return RewardList{}; }
  virtual bool IsActive(int64_t now) const { return false; }
  virtual bool IsExpired(int64_t now) const { return false; }
  /// Seconds.
  virtual int64_t GetTimeRemaining(int64_t now) const { return 0; }
};

/// The answer for a room, id or group that names no tournament.
class NullTournamentRoom final : public ITournamentRoomData {
 public:
  static Ref<NullTournamentRoom> Instance() {
    static Static<Ref<NullTournamentRoom>> instance;
    if (!*instance) *instance = New<NullTournamentRoom>();
    return *instance;
  }

  int MinLevel() const override { return std::numeric_limits<int32_t>::max(); }
  /// A display info of its own with nothing in it, rather than the game types' null one.
  Ref<Bingo::IGameTypeDisplayInfo> DisplayInfo() const override {
    return New<Bingo::GameTypeDisplayInfo>(nullptr);
  }
  Ref<TournamentScoreMultiplierData> MultiplierData() const override {
    return New<TournamentScoreMultiplierData>(nullptr);
  }
};

inline namespace ITournamentRoomDataExtensions {
/// False for an absent room and for the null tournament.
inline bool IsValid(const Ref<ITournamentRoomData>& room) {
  return room && room.Get() != NullTournamentRoom::Instance().Get();
}
}  // namespace ITournamentRoomDataExtensions

/// What the player has played of one tournament: seen marks and matches, the last one current.
/// Every answer here is the one with no record at all.
class IUserTournamentRoomData : public virtual Object {
 public:
  /// Named with "Get", as the catalogue's is: a member called `TournamentId` would hide the type.
  virtual TournamentId GetTournamentId() const { return {}; }
  virtual bool HasGrandPrizeShown() const { return false; }
  virtual void SetHasGrandPrizeShown(bool shown) {}
  virtual bool HasWinPatternsShown() const { return false; }
  virtual void SetHasWinPatternsShown(bool shown) {}
  /// The number of the match to play next, from 1.
  virtual int CurrentMatchNumber() const { return 0; }
  virtual void SetCurrentMatchNumber(int matchNumber) {}
  virtual std::vector<Ref<TournamentMatchUserData>> MatchData() const { return {}; }
  /// A finished round's result: it joins the last match as that match's next round.
  virtual void AddRoundResult(int score, int cardsPlayed) {}
  /// Appends an unpaid match without rounds.
  virtual Ref<TournamentMatchUserData> AddNewMatchData() {
    return New<TournamentMatchUserData>(nullptr);
  }
};

/// The record of a tournament the player has none for; it keeps nothing.
class NullUserTournamentRoomData final : public IUserTournamentRoomData {
 public:
  static Ref<NullUserTournamentRoomData> Instance() {
    static Static<Ref<NullUserTournamentRoomData>> instance;
    if (!*instance) *instance = New<NullUserTournamentRoomData>();
    return *instance;
  }
};

/// The player's choice in a tournament's hub: the entry cost of the match to play.
using PlayTournamentCallback = Delegate<void(Ref<Currency::ICurrencyCost>)>;

/// What the rest of the game asks of regular and flash tournaments alike. Every answer here is
/// the one with no tournament at all.
class ITournamentManager : public virtual Object {
 public:
  /// The name the player chose for the leaderboards.
  virtual std::string CustomUserName() const { return {}; }
  virtual Ref<ITournamentRoomData> LoadTournamentDataByRoomId(int roomId) {
    return NullTournamentRoom::Instance();
  }
  virtual Ref<ITournamentRoomData> LoadTournamentDataById(TournamentId tournamentId) {
    return NullTournamentRoom::Instance();
  }
  /// The running tournament of a group.
  virtual Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) {
    return NullTournamentRoom::Instance();
  }
  virtual std::vector<Ref<ITournamentRoomData>> GetActiveTournaments() { return {}; }
  virtual bool IsRoomIdAnActiveTournament(int roomId) { return false; }
  virtual bool IsRoomIdAnInactiveTournament(int roomId) { return false; }
  /// Never empty: the null record when the player has none.
  virtual Ref<IUserTournamentRoomData> LoadUserTournamentDataByTournamentId(
      const TournamentId& tournamentId) {
    return NullUserTournamentRoomData::Instance();
  }
  /// Pays for a match and opens it; false when it can't be played.
  virtual bool StartTournament(const TournamentId& tournamentId, int matchId,
                               Ref<Currency::ICurrencyCost> enterTournamentCost) {
    return false;
  }
  virtual void AddRoundResult(const TournamentId& tournamentId, int score, int cardsPlayed) {}
  virtual void MarkTournamentGrandPrizeAsSeen(TournamentId tournamentId) {}
  virtual void MarkTournamentWinPatternsAsSeen(TournamentId tournamentId) {}
  virtual int GetNumberOfTournamentRewards() { return 0; }
  virtual int GetNumberOfTournamentRewardsForGroupId(int groupId) { return 0; }
  virtual bool HasTournamentRewards() { return GetNumberOfTournamentRewards() != 0; }
  virtual bool HasTournamentRewardsForGroupId(int groupId) {
    return GetNumberOfTournamentRewardsForGroupId(groupId) != 0;
  }
  virtual void CollectTournamentRewards(TournamentId tournamentId) {}
  /// Disposing the handle takes the panel away again.
  virtual Ref<Core::IDisposable> PresentTournamentLobbyView(int roomId) {
    return New<NothingPresented>();
  }
  virtual void PresentTournamentLeaderboardDialog(int tournamentGroupId,
                                                  Delegate<void()> onDismissCallback) {
    if (onDismissCallback) onDismissCallback();
  }
  /// Shows the countdown of the manager's tournament in the view manager of that name, until the
  /// result is disposed of. By default, the timer that the tournaments serve.
  virtual Ref<Core::IDisposable> PresentTournamentWorldMapTimerView(
      const std::string& viewManagerName);
  /// What shows a manager's timer where it shows none of its own: the tournaments' world-map timer
  /// serves it, from a constant at namespace scope in its own file; until then, nothing shows.
  using WorldMapTimer = Delegate<Ref<Core::IDisposable>(ITournamentManager&, const std::string&)>;
  struct WorldMapTimerServed {
    explicit WorldMapTimerServed(WorldMapTimer timer);
  };
  virtual Ref<Core::IDisposable> PresentTournamentHubDialog(TournamentId tournamentId,
                                                            const std::string& roomName,
                                                            PlayTournamentCallback playTournament,
                                                            bool isHubViewAnimated) {
    return New<NothingPresented>();
  }

  /// Whether one of this manager's tournaments is played in the room. Only the router asks it, of
  /// the regular manager, to choose between the regular and the flash side. It is asked through
  /// the contract because the router, below the tournaments, can't call into the regular
  /// manager's class (see the router's slots).
  virtual bool HasRoomId(int roomId) const { return false; }

 protected:
  class NothingPresented final : public Core::IDisposable {
   public:
    void Dispose() override {}
  };
};

/// The group that holds the flash tournament, as the server's constants name it.
inline int FlashTournamentGroupId() {
  return AppConstants::Instance()->FlashTournamentGroupId();
}

class TournamentManager;
class FlashTournamentManager;

/// Sends every call to the regular or the flash manager: by the id's kind where there is one,
/// otherwise by who knows the room or group. It decides nothing else.
class RoutingTournamentManager final : public ITournamentManager {
 public:
  /// The regular tournaments' manager, asked first about a room, and the flash tournaments'. Both
  /// are the tournaments' own (features/tournaments), which defines these two where it knows them.
  void Add(const Ref<TournamentManager>& tournamentManager);
  void Add(const Ref<FlashTournamentManager>& flashManager);
  /// Any manager in the regular or the flash slot: what `Add` fills, and a stand-in's way in.
  void AddRegular(Ref<ITournamentManager> tournamentManager) {
    _tournamentManager = tournamentManager;
  }
  void AddFlash(Ref<ITournamentManager> flashManager) { _flashTournamentManager = flashManager; }
  void Reset() {
    _tournamentManager = nullptr;
    _flashTournamentManager = nullptr;
  }

  std::string CustomUserName() const override { return Regular().CustomUserName(); }
  Ref<ITournamentRoomData> LoadTournamentDataByRoomId(int roomId) override {
    return RegularHasRoom(roomId) ? Regular().LoadTournamentDataByRoomId(roomId)
                                  : Flash().LoadTournamentDataByRoomId(roomId);
  }
  Ref<ITournamentRoomData> LoadTournamentDataById(TournamentId id) override {
    return ByKind(id).LoadTournamentDataById(id);
  }
  Ref<ITournamentRoomData> LoadTournamentRoomByGroupId(int groupId) override {
    return groupId == FlashTournamentGroupId() ? Flash().LoadTournamentRoomByGroupId(groupId)
                                               : Regular().LoadTournamentRoomByGroupId(groupId);
  }
  std::vector<Ref<ITournamentRoomData>> GetActiveTournaments() override {
    auto active = Regular().GetActiveTournaments();
    for (auto& room : Flash().GetActiveTournaments()) active.push_back(room);
    return active;
  }
  bool IsRoomIdAnActiveTournament(int roomId) override {
    return Regular().IsRoomIdAnActiveTournament(roomId) ||
           Flash().IsRoomIdAnActiveTournament(roomId);
  }
  bool IsRoomIdAnInactiveTournament(int roomId) override {
    return Regular().IsRoomIdAnInactiveTournament(roomId) ||
           Flash().IsRoomIdAnInactiveTournament(roomId);
  }
  Ref<IUserTournamentRoomData> LoadUserTournamentDataByTournamentId(
      const TournamentId& id) override {
    return ByKind(id).LoadUserTournamentDataByTournamentId(id);
  }
  bool StartTournament(const TournamentId& id, int matchId,
                       Ref<Currency::ICurrencyCost> cost) override {
    return ByKind(id).StartTournament(id, matchId, cost);
  }
  void AddRoundResult(const TournamentId& id, int score, int cardsPlayed) override {
    ByKind(id).AddRoundResult(id, score, cardsPlayed);
  }
  void MarkTournamentGrandPrizeAsSeen(TournamentId id) override {
    ByKind(id).MarkTournamentGrandPrizeAsSeen(id);
  }
  void MarkTournamentWinPatternsAsSeen(TournamentId id) override {
    ByKind(id).MarkTournamentWinPatternsAsSeen(id);
  }
  int GetNumberOfTournamentRewards() override {
    return Regular().GetNumberOfTournamentRewards() + Flash().GetNumberOfTournamentRewards();
  }
  int GetNumberOfTournamentRewardsForGroupId(int groupId) override {
    return Regular().GetNumberOfTournamentRewardsForGroupId(groupId) +
           Flash().GetNumberOfTournamentRewardsForGroupId(groupId);
  }
  void CollectTournamentRewards(TournamentId id) override {
    ByKind(id).CollectTournamentRewards(id);
  }
  Ref<Core::IDisposable> PresentTournamentLobbyView(int roomId) override {
    return RegularHasRoom(roomId) ? Regular().PresentTournamentLobbyView(roomId)
                                  : Flash().PresentTournamentLobbyView(roomId);
  }
  void PresentTournamentLeaderboardDialog(int groupId, Delegate<void()> onDismiss) override {
    const auto room = LoadTournamentRoomByGroupId(groupId);
    const bool flash = room && room->GetTournamentId().IsFlashTournament();
    (flash ? Flash() : Regular()).PresentTournamentLeaderboardDialog(groupId, onDismiss);
  }
  Ref<Core::IDisposable> PresentTournamentWorldMapTimerView(
      const std::string& viewManagerName) override {
    return Flash().GetActiveTournaments().empty()
               ? Regular().PresentTournamentWorldMapTimerView(viewManagerName)
               : Flash().PresentTournamentWorldMapTimerView(viewManagerName);
  }
  Ref<Core::IDisposable> PresentTournamentHubDialog(TournamentId id, const std::string& roomName,
                                                    PlayTournamentCallback playTournament,
                                                    bool isHubViewAnimated) override {
    return ByKind(id).PresentTournamentHubDialog(id, roomName, playTournament, isHubViewAnimated);
  }

 private:
  // Before a manager is installed its side answers as a manager with no tournaments.
  ITournamentManager& Regular() const {
    return _tournamentManager ? *_tournamentManager : NoTournaments();
  }
  ITournamentManager& Flash() const {
    return _flashTournamentManager ? *_flashTournamentManager : NoTournaments();
  }
  ITournamentManager& ByKind(const TournamentId& id) const {
    return id.IsFlashTournament() ? Flash() : Regular();
  }
  bool RegularHasRoom(int roomId) const {
    return _tournamentManager && _tournamentManager->HasRoomId(roomId);
  }
  static ITournamentManager& NoTournaments() {
    static Static<Ref<ITournamentManager>> none;
    if (!*none) *none = New<ITournamentManager>();
    return **none;
  }

  // The regular and the flash manager, held by the contract rather than by their classes: the
  // router is the game's, shared by rooms and the lobby beneath the tournaments, and a class that
  // the tournaments define above it can be named here but not called, so every routed call goes
  // through the contract. `Add` takes the two real managers, `AddRegular` and `AddFlash` a
  // stand-in too.
  Ref<ITournamentManager> _tournamentManager;
  Ref<ITournamentManager> _flashTournamentManager;
};

/// Holds the one router through which the game reaches every tournament.
class TournamentManagerFactory {
 public:
  static Ref<ITournamentManager> GetManager() { return Router(); }
  /// The game's two managers into the router's regular and flash slots (defined beside `Add`).
  static void SetManager(const Ref<TournamentManager>& manager);
  static void SetManager(const Ref<FlashTournamentManager>& manager);
  /// Any manager, for a stand-in.
  static void SetRegularManager(Ref<ITournamentManager> manager) { Router()->AddRegular(manager); }
  static void SetFlashManager(Ref<ITournamentManager> manager) { Router()->AddFlash(manager); }
  static void Reset() { Router()->Reset(); }

 private:
  static Ref<RoutingTournamentManager> Router() {
    if (!*_manager) *_manager = New<RoutingTournamentManager>();
    return *_manager;
  }

  static inline Static<Ref<RoutingTournamentManager>> _manager;
};

}  // namespace Tarnix::Game::Tournament
