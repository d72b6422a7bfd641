// The regular tournaments: a schedule of one-hour tournaments in the tournament room, one always
// open, each played in paid matches of three rounds and ranked among invented rivals. When one
// has ended, each player who played in it is given the reward of the rank reached.

#include "server/features/tournaments.h"

#include <algorithm>
#include <cctype>
#include <numeric>

#include "base/format.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "protocol/messages/features/tournament_user.gen.h"
#include "server/core.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

using namespace Tournaments;

/// Each tournament runs this long, from a multiple of it; its id is the number of that multiple.
constexpr int64_t kPeriod = 3600;
/// The catalogue shows the tournament before the current one and this many after it.
constexpr int64_t kScheduledAhead = 3;
constexpr int kRivalCount = 24;
/// The best rival scores about this much more by the end.
constexpr int kHighestRivalScore = 6000;
/// How late after a tournament's end its entries and rounds still count, for a client offline.
constexpr int64_t kLateTolerance = 300;
constexpr size_t kShortestName = 3;
constexpr size_t kLongestName = 16;

/// One group and one tournament, whose times the schedule sets.
const GameModel<TournamentDataMessage> kTemplate{kUnpublished, "tournament_catalogue.yaml"};
const UserModel<UserTournamentDataMessage> kUserTournaments{"UserTournamentData"};
const UserModel<UserTournamentRewardListMessage> kRewards{"UserTournamentRewardData"};
/// One more than the id of the tournament whose first round was dealt last, which the lifetime
/// record has counted; 0 before any.
constexpr char kLastTournamentCounted[] = "Tournaments.LastCounted";

struct Run {
  int id = 0;
  int64_t start = 0;
  int64_t end = 0;
};

Run RunOf(int id) {
  return {id, id * kPeriod, (id + 1) * kPeriod};
}

int CurrentId(int64_t now) {
  return static_cast<int>(now / kPeriod);
}

const TournamentRoomDataMessage& Template(Call& call) {
  const auto& rooms = call.Get(kTemplate).tournamentRoomData;
  if (rooms.empty() || !rooms.front()) throw Refusal("No tournament is on the schedule.");
  return *rooms.front();
}

Ref<TournamentRoomDataMessage> MakeTournament(Call& call, int id) {
  auto room = CopyOf(Template(call));
  const Run run = RunOf(id);
  room->tournamentId = id;
  room->startTime = run.start;
  room->endTime = run.end;
  return room;
}

Ref<ProtobufMessage> MakeCatalogue(Call& call) {
  auto catalogue = New<TournamentDataMessage>();
  for (const auto& group : call.Get(kTemplate).tournamentGroupData)
    catalogue->tournamentGroupData.push_back(CopyOf(*group));
  const int current = CurrentId(call.Now());
  for (int id = current - 1; id <= current + kScheduledAhead; ++id)
    catalogue->tournamentRoomData.push_back(MakeTournament(call, id));
  return catalogue;
}
const ComputedModel kCatalogue{"TournamentData", MakeCatalogue};

std::vector<Rival> RivalsOf(int tournamentId) {
  return MakeRivals(static_cast<uint64_t>(tournamentId) * 2654435761u, kRivalCount,
                    kHighestRivalScore);
}

UserTournamentRoomDataMessage* RecordOf(Call& call, int tournamentId) {
  for (auto& record : call.Edit(kUserTournaments).activeTournamentsData) {
    if (record && record->tournamentId == tournamentId) return record.Get();
  }
  return nullptr;
}

int BestScore(const UserTournamentRoomDataMessage& record) {
  return BestMatchScore(record.matchesPlayed);
}

bool HasPlayed(const UserTournamentRoomDataMessage& record) {
  return PlayedAnyMatch(record.matchesPlayed);
}

std::vector<int32_t> SplitIntoRounds(int score) {
  const int round = score / kRoundsPerMatch;
  return {round, round, score - 2 * round};
}

Ref<UserTournamentLeaderboardMessage> RowOf(const Rival& rival, const Run& run, int64_t now) {
  auto row = New<UserTournamentLeaderboardMessage>();
  row->tournamentId = run.id;
  row->tournamentGroupId = 1;
  row->userId = rival.userId;
  row->userName = rival.name;
  row->level = rival.level;
  row->scores = SplitIntoRounds(ScoreAt(rival, run.start, run.end, now));
  row->cardsPlayed = 4 * kRoundsPerMatch;
  row->roundsPlayed = kRoundsPerMatch;
  return row;
}

Ref<TournamentLeaderboardMessage> BoardOf(Call& call, int tournamentId) {
  const Run run = RunOf(tournamentId);
  const int64_t at = std::min(call.Now(), run.end);
  const auto rivals = RivalsOf(tournamentId);
  auto board = New<TournamentLeaderboardMessage>();
  board->tournamentId = tournamentId;

  std::vector<Ref<UserTournamentLeaderboardMessage>> rows;
  // A rival with nothing scored yet has not played: until then it is not on the board, so the
  // first moments of a tournament show no leaders tied at first place.
  for (const auto& rival : rivals) {
    if (ScoreAt(rival, run.start, run.end, at) > 0) rows.push_back(RowOf(rival, run, at));
  }
  const auto* record = RecordOf(call, tournamentId);
  if (record && HasPlayed(*record)) {
    auto own = New<UserTournamentLeaderboardMessage>();
    own->tournamentId = tournamentId;
    own->tournamentGroupId = record->tournamentGroupId;
    own->userId = call.User().id;
    own->userName = call.Edit(kUserTournaments).customUserName;
    own->level = call.User().level;
    for (const auto& match : record->matchesPlayed) {
      if (match && Saturated(TotalOf(match->scores)) == BestScore(*record)) {
        own->scores = match->scores;
        own->cardsPlayed = std::accumulate(match->cardsPlayed.begin(), match->cardsPlayed.end(), 0);
        break;
      }
    }
    own->roundsPlayed = static_cast<int32_t>(own->scores.size());
    rows.push_back(own);
  }
  // Best first; the player goes ahead of those that it ties with.
  const int playerId = call.User().id;
  std::ranges::stable_sort(rows, [playerId](const auto& a, const auto& b) {
    const int64_t sa = TotalOf(a->scores);
    const int64_t sb = TotalOf(b->scores);
    if (sa != sb) return sa > sb;
    return a->userId == playerId && b->userId != playerId;
  });
  int rank = 0;
  int64_t lastScore = -1;
  for (size_t i = 0; i < rows.size(); ++i) {
    const int64_t score = TotalOf(rows[i]->scores);
    if (score != lastScore) rank = static_cast<int>(i) + 1;
    lastScore = score;
    rows[i]->rank = rank;
    if (rows[i]->userId == playerId) {
      board->playerGlobalInfo = CopyOf(*rows[i]);
      board->playerFriendInfo = CopyOf(*rows[i]);
      board->playerFriendInfo->rank = 1;
    }
  }
  const int shown = std::max(1, call.Get(kAppConstants).tournamentMaxRanksShown);
  for (size_t i = 0; i < rows.size() && static_cast<int>(i) < shown; ++i)
    board->globalLeaderboard.push_back(rows[i]);
  if (board->playerFriendInfo) board->friendLeaderboard.push_back(board->playerFriendInfo);
  // Total score to rank, from the whole field, for a player below the rows shown.
  board->rankSchedule = New<IntToIntDictionaryMessage>();
  for (size_t i = 0; i < rows.size(); ++i) {
    board->rankSchedule->data[Saturated(TotalOf(rows[i]->scores))] = rows[i]->rank;
  }
  return board;
}

Ref<ProtobufMessage> MakeLeaderboards(Call& call) {
  auto boards = New<TournamentLeaderboardListMessage>();
  const int current = CurrentId(call.Now());
  boards->values.push_back(BoardOf(call, current - 1));
  boards->values.push_back(BoardOf(call, current));
  return boards;
}
const ComputedModel kLeaderboards{"TournamentLeaderboards", MakeLeaderboards};

/// Gives each tournament that has ended, and that the player played in, its reward by rank: once,
/// however often this runs. A match paid for that had no round has its entry given back.
void CloseEndedTournaments(Call& call) {
  bool changed = false;
  bool gaveBack = false;
  const auto& rooms = call.Get(kTemplate).tournamentRoomData;
  const auto costs =
      rooms.empty() || !rooms.front() ? nullptr : rooms.front()->tournamentCostSchedule;
  for (const auto& record : call.Edit(kUserTournaments).activeTournamentsData) {
    if (!record) continue;
    const Run run = RunOf(record->tournamentId);
    if (call.Now() < run.end + kLateTolerance) continue;
    if (GiveBackUnplayedEntries(call, record->matchesPlayed, costs,
                                {RoundStart::TournamentDeal::Kind::Regular, run.id, 0})) {
      gaveBack = true;
    }
    if (!HasPlayed(*record)) continue;
    int64_t& closed = call.Counter(Format("tournamentClosed:{0}", run.id));
    if (closed) continue;
    closed = 1;
    const int rank = RankAmong(RivalsOf(run.id), BestScore(*record), run.start, run.end, run.end);
    const auto reward = RewardForRank(Template(call).rewardSchedule, rank);
    if (!reward) continue;
    auto message = New<UserTournamentRewardMessage>();
    message->tournamentId = run.id;
    message->tournamentGroupId = record->tournamentGroupId;
    message->rank = rank;
    message->rewards = CopyOf(*reward);
    call.Edit(kRewards).values.push_back(message);
    changed = true;
  }
  if (changed) call.Send(kRewards);
  if (gaveBack) {
    call.Send(kBalances);
    call.Send(kUserTournaments);
  }
}
const LoginHook kCloseAtLogin{CloseEndedTournaments};

/// A tournament that is open, or ended so recently that a late event of it still counts.
Run OpenRun(Call& call, int tournamentId) {
  const Run run = RunOf(tournamentId);
  const int current = CurrentId(call.Now());
  if (tournamentId < current - 1 || tournamentId > current || call.Now() < run.start ||
      call.Now() >= run.end + kLateTolerance) {
    throw Refusal("That tournament is not open.");
  }
  return run;
}

/// The player's record of a tournament, made as the client makes it when it first asks for one:
/// a seen mark can come before the tournament's first entry, and must hold after it.
UserTournamentRoomDataMessage& EnsureRecord(Call& call, int tournamentId) {
  if (auto* record = RecordOf(call, tournamentId)) return *record;
  auto& data = call.Edit(kUserTournaments);
  data.activeTournamentsData.push_back(New<UserTournamentRoomDataMessage>(
      tournamentId, call.Get(kTemplate).tournamentGroupData.empty()
                        ? 1
                        : call.Get(kTemplate).tournamentGroupData.front()->tournamentGroupId));
  return *data.activeTournamentsData.back();
}

/// A match is paid here, once: the schedule's cost for its number, and the player's own count of
/// matches must reach it. Its group is then one the player has played in.
void Enter(Call& call, const EnterBingoTournamentChangeEventMessage& event) {
  OpenRun(call, event.tournamentId);
  auto& record = EnsureRecord(call, event.tournamentId);
  PayForMatch(call, record.matchesPlayed, event.matchNumber, Template(call).tournamentCostSchedule,
              event.cost);
  auto& played = call.Edit(kUserTournaments).playedTournamentGroups;
  if (std::ranges::find(played, record.tournamentGroupId) == played.end())
    played.push_back(record.tournamentGroupId);
}
const EventHandler<EnterBingoTournamentChangeEventMessage> kEnter{Enter};

/// The record that a seen mark sets: that of an open tournament, made if the player has not
/// entered it yet. A mark of any other tournament changes nothing, as it never could.
UserTournamentRoomDataMessage* MarkedRecord(Call& call, int tournamentId) {
  const int current = CurrentId(call.Now());
  if (tournamentId < current - 1 || tournamentId > current) return RecordOf(call, tournamentId);
  return &EnsureRecord(call, tournamentId);
}

void MarkGrandPrizeSeen(Call& call, const MarkTournamentGrandPrizeSeenChangeEventMessage& event) {
  if (auto* record = MarkedRecord(call, event.tournamentId)) record->grandPrizeShown = true;
}
const EventHandler<MarkTournamentGrandPrizeSeenChangeEventMessage> kGrandPrizeSeen{
    MarkGrandPrizeSeen};

void MarkWinPatternsSeen(Call& call, const MarkTournamentWinPatternsSeenChangeEventMessage& event) {
  if (auto* record = MarkedRecord(call, event.tournamentId)) record->winPatternsShown = true;
}
const EventHandler<MarkTournamentWinPatternsSeenChangeEventMessage> kWinPatternsSeen{
    MarkWinPatternsSeen};

/// After the round's own handler has paid it: the score goes into its match.
void RecordRound(Call& call, const CompleteTournamentRoundChangeEventMessage& event) {
  OpenRun(call, event.tournamentId);
  auto* record = RecordOf(call, event.tournamentId);
  RecordMatchRound(
      call, record ? &record->matchesPlayed : nullptr, event.roundNumber,
      {RoundStart::TournamentDeal::Kind::Regular, event.tournamentId, event.matchNumber},
      *event.completeGameMessage, Template(call).scoreMultipliers, event.score, "tournament");
}
const EventHandler<CompleteTournamentRoundChangeEventMessage> kRecordRound{RecordRound, 1};

void Collect(Call& call, const CollectTournamentRewardChangeEventMessage& event) {
  auto& values = call.Edit(kRewards).values;
  const auto found = std::ranges::find_if(values, [&](const auto& reward) {
    return reward && reward->tournamentId == event.tournamentId;
  });
  if (found == values.end()) throw Refusal("No reward of that tournament is waiting.");
  PayClaim(call, (*found)->rewards, Core::PowerUpDraws::PrizeKind::Regular, event.tournamentId,
           event.currencyRewarded, event.powerUpsRewarded);
  values.erase(found);
}
const EventHandler<CollectTournamentRewardChangeEventMessage> kCollect{Collect};

/// A round of a paid match, dealt like any other. Dealing the first round of a tournament's first
/// match counts the tournament as played, as the client counts it when it asks; a round dealt
/// again before it has a score (after a refund, say) doesn't count it twice. The deal brings the
/// boards as they stand: the client moves the player on them after the round, and its match's
/// summary names the leaders from them, so a board kept since the login (from a tournament's first
/// moments, before any rival had scored, or of the hour before) would show the player alone.
void StartRound(Call& call, const GenerateAndStartBingoTournamentGameMessage& request) {
  OpenRun(call, request.tournamentId);
  const auto* record = RecordOf(call, request.tournamentId);
  StartMatchRound(
      call, record ? &record->matchesPlayed : nullptr, request.generateGameRequest,
      {RoundStart::TournamentDeal::Kind::Regular, request.tournamentId, request.matchId},
      "tournament");
  int64_t& lastCounted = call.Counter(kLastTournamentCounted);
  if (request.matchId == 1 && record->matchesPlayed.front()->scores.empty() &&
      lastCounted != request.tournamentId + int64_t{1}) {
    lastCounted = request.tournamentId + int64_t{1};
    auto& played = call.Edit(kAchievements).tournamentsPlayedCount;
    played = Saturated(int64_t{played} + 1);
  }
  call.Send(kLeaderboards);
}
const Method<GenerateAndStartBingoTournamentGameMessage> kStartRound{StartRound};

void GetLeaderboards(Call& call, const GetTournamentLeaderboardsMessage&) {
  CloseEndedTournaments(call);
  call.Send(kCatalogue);
  call.Send(kLeaderboards);
}
const Method<GetTournamentLeaderboardsMessage> kGetLeaderboards{GetLeaderboards};

/// Letters, digits, spaces, hyphens and underscores, 3 to 16 of them, not only spaces. The name
/// is never put into the refusal's text.
bool IsAcceptableName(const std::string& name) {
  if (name.size() < kShortestName || name.size() > kLongestName) return false;
  if (name.front() == ' ' || name.back() == ' ') return false;
  return std::ranges::all_of(name, [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return std::isalnum(u) || c == ' ' || c == '-' || c == '_';
  });
}

void SetUserName(Call& call, const SetTournamentUserNameMessage& request) {
  const std::string name = request.customUserName.value_or("");
  if (!IsAcceptableName(name)) {
    throw Refusal(
        "A name has 3 to 16 letters, digits, spaces, hyphens or underscores, and doesn't begin "
        "or end with a space.");
  }
  call.Edit(kUserTournaments).customUserName = name;
  call.Send(kUserTournaments);
}
const Method<SetTournamentUserNameMessage> kSetUserName{SetUserName};

}  // namespace

std::vector<Tournaments::Rival> Tournaments::RegularTournamentRivals(int tournamentId) {
  return RivalsOf(tournamentId);
}

bool Tournaments::IsRegularGroup(Call& call, int groupId) {
  return std::ranges::any_of(call.Get(kTemplate).tournamentGroupData, [&](const auto& group) {
    return group && group->tournamentGroupId == groupId;
  });
}

}  // namespace Tarnix::Server
