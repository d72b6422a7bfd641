// The flash tournament, five-minute brackets of two teams played match by match in their own
// room, and the super tournament, one-hour brackets scored by ordinary rounds. Both run all day,
// every day; the player is placed in each bracket as it opens, among invented rivals, and is given
// the reward of the rank and team when it has closed.

#include <algorithm>
#include <numeric>

#include "base/format.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/bingo/tournaments/polling.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_events.gen.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "protocol/messages/features/tournament_leaderboard.gen.h"
#include "protocol/messages/features/tournament_reward_events.gen.h"
#include "server/core.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/tournaments.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

using namespace Tournaments;

constexpr int64_t kEventLength = 24 * 3600;
constexpr int kRivalsPerBracket = 15;

/// How a kind of bracket runs: how long each lasts and how well its best rival scores by its end.
/// The salt gives a flash and a super bracket of one id rivals of their own.
struct BracketKind {
  int64_t length = 0;
  int highestScore = 0;
  uint64_t salt = 0;
};
constexpr BracketKind kFlashBrackets{300, 3000, 1};
constexpr BracketKind kSuperBrackets{3600, 9000, 2};
constexpr int64_t kLateTolerance = 60;

/// The looks, costs and rewards of every bracket; the schedule sets the times and ids.
const GameModel<UserFlashTournamentDataMessage> kFlashTemplate{kUnpublished, "flash_bracket.yaml"};
const GameModel<UserSuperTournamentDataMessage> kSuperTemplate{kUnpublished, "super_bracket.yaml"};

const UserModel<UserFlashTournamentDataMessage> kFlash{"UserFlashTournamentData"};
const UserModel<UserFlashTournamentRewardListMessage> kFlashRewards{
    "UserFlashTournamentRewardData"};
const UserModel<UserSuperTournamentDataMessage> kSuper{"UserSuperTournamentData"};
const UserModel<UserFlashTournamentRewardListMessage> kSuperRewards{
    "UserSuperTournamentRewardData"};

struct Bracket {
  int id = 0;
  int eventId = 0;
  int64_t start = 0;
  int64_t end = 0;
};

Bracket BracketAt(int64_t now, const BracketKind& kind) {
  const int64_t length = kind.length;
  const int64_t index = now / length;
  return {static_cast<int>(index), static_cast<int>(now / kEventLength), index * length,
          (index + 1) * length};
}

Bracket BracketOf(int id, const BracketKind& kind) {
  const int64_t length = kind.length;
  return {id, static_cast<int>(id * length / kEventLength), id * length, (id + 1) * length};
}

std::vector<Rival> RivalsOf(int bracketId, const BracketKind& kind) {
  return MakeRivals(static_cast<uint64_t>(bracketId) * 40503u + kind.salt, kRivalsPerBracket,
                    kind.highestScore);
}

int PlayerTeam(Call& call) {
  return 1 + call.User().id % 2;
}

/// The player's rank in the team, and whether the team is ahead, at `now`.
struct Standing {
  int rank = 1;
  bool winningTeam = false;
};

Standing StandingOf(Call& call, const std::vector<Rival>& rivals, int score, const Bracket& bracket,
                    int64_t now) {
  const int team = PlayerTeam(call);
  std::vector<Rival> mates;
  int own = score;
  int other = 0;
  for (const auto& rival : rivals) {
    if (rival.team == team) {
      mates.push_back(rival);
      own += ScoreAt(rival, bracket.start, bracket.end, now);
    } else {
      other += ScoreAt(rival, bracket.start, bracket.end, now);
    }
  }
  return {RankAmong(mates, score, bracket.start, bracket.end, now), own >= other};
}

Ref<UserFlashTournamentRewardMessage> RewardOf(const Standing& standing, int bracketId,
                                               const std::string& name, const std::string& colour,
                                               const Ref<TournamentRewardScheduleMessage>& byRank,
                                               const Ref<AppRewardMessage>& teamPrize) {
  auto reward = New<UserFlashTournamentRewardMessage>();
  reward->bracketId = bracketId;
  reward->rank = standing.rank;
  reward->winningTeam = standing.winningTeam;
  reward->name = name;
  reward->innerShadowColor = colour;
  const auto individual = RewardForRank(byRank, standing.rank);
  reward->individualRewards = individual ? CopyOf(*individual) : New<AppRewardMessage>();
  reward->teamRewards =
      standing.winningTeam && teamPrize ? CopyOf(*teamPrize) : New<AppRewardMessage>();
  return reward;
}

/// Gives the player the reward of closed bracket `old` of `data`, by where `score` stands in it.
template <class Data>
void RewardClosedBracket(Call& call, const UserModel<UserFlashTournamentRewardListMessage>& rewards,
                         const Data& data, const Bracket& old, const std::vector<Rival>& rivals,
                         int score) {
  const auto standing = StandingOf(call, rivals, score, old, old.end);
  call.Edit(rewards).values.push_back(RewardOf(standing, old.id, data.bracketName,
                                               data.bracketNameInnerShadowColor,
                                               data.bracketRewards, data.groupRewards));
}

/// Places the player in bracket `now`, afresh from `fresh`, keeping whether the player has played
/// in the event and seen its intro when `now` is of the same event.
template <class Data>
void OpenBracket(Data& data, const Data& fresh, const Bracket& now, bool playedRecently) {
  const bool sameEvent = data.eventId == now.eventId;
  const bool playedInEvent = sameEvent && data.hasPlayedInEvent;
  const bool seenIntro = sameEvent && data.hasSeenIntroDialog;
  data = *CopyOf(fresh);
  data.bracketId = now.id;
  data.eventId = now.eventId;
  data.startTime = static_cast<int64_t>(now.eventId) * kEventLength;
  data.endTime = data.startTime + kEventLength;
  data.bracketEndTimes = {static_cast<int32_t>(now.start), static_cast<int32_t>(now.end)};
  data.hasPlayedInEvent = playedInEvent;
  data.hasPlayedInMostRecentTournament = playedRecently;
  data.hasSeenIntroDialog = seenIntro;
  data.bracketName = Format("{0} {1}", data.bracketName, now.id % 1000);
}

/// A board row of one of the players of `bracket`.
template <class Row>
Ref<Row> BoardRow(const Bracket& bracket, int userId, int level, int team) {
  auto row = New<Row>();
  row->userId = userId;
  row->userLevel = level;
  row->eventId = bracket.eventId;
  row->bracketId = bracket.id;
  row->teamId = team;
  return row;
}

template <class Row>
Ref<Row> RivalRow(const Bracket& bracket, const Rival& rival) {
  auto row = BoardRow<Row>(bracket, rival.userId, rival.level, rival.team);
  row->userName = rival.name;
  return row;
}

template <class Row>
Ref<Row> PlayerRow(Call& call, const Bracket& bracket) {
  return BoardRow<Row>(bracket, call.User().id, call.User().level, PlayerTeam(call));
}

// ---- Flash.

int FlashScore(const UserFlashTournamentDataMessage& data) {
  return BestMatchScore(data.matchesPlayed);
}

bool PlayedFlash(const UserFlashTournamentDataMessage& data) {
  return PlayedAnyMatch(data.matchesPlayed);
}

/// Closes the bracket that the player was in when it has ended, with its reward, and places the
/// player in the one that runs now.
bool RefreshFlash(Call& call) {
  auto& data = call.Edit(kFlash);
  const Bracket now = BracketAt(call.Now(), kFlashBrackets);
  if (data.bracketId == now.id && !data.bracketEndTimes.empty()) return false;
  if (data.bracketId > 0 && call.Now() >= BracketOf(data.bracketId, kFlashBrackets).end) {
    const Bracket old = BracketOf(data.bracketId, kFlashBrackets);
    // Its matches close with it: an entry that bought no round comes back.
    if (GiveBackUnplayedEntries(call, data.matchesPlayed, data.costSchedule,
                                {RoundStart::TournamentDeal::Kind::Flash, old.id, 0})) {
      call.Send(kBalances);
    }
    const bool played = PlayedFlash(data);
    if (played) {
      RewardClosedBracket(call, kFlashRewards, data, old, RivalsOf(old.id, kFlashBrackets),
                          FlashScore(data));
    }
    data.hasPlayedInMostRecentTournament = played;
  }
  OpenBracket(data, call.Get(kFlashTemplate), now, data.hasPlayedInMostRecentTournament);
  data.currentMatchNumber = 1;
  data.hasPlayedInFinalBracket = false;
  return true;
}

void SendFlash(Call& call) {
  call.Send(kFlash);
  call.Send(kFlashRewards);
}

Ref<ProtobufMessage> MakeFlashBoard(Call& call) {
  const auto& data = call.Edit(kFlash);
  const Bracket bracket = BracketOf(data.bracketId, kFlashBrackets);
  const int64_t at = std::min(call.Now(), bracket.end);
  auto board = New<FlashTournamentLeaderboardMessage>();
  const auto rivals = RivalsOf(bracket.id, kFlashBrackets);
  for (const auto& rival : rivals) {
    auto row = RivalRow<UserFlashTournamentLeaderboardMessage>(bracket, rival);
    const int score = ScoreAt(rival, bracket.start, bracket.end, at);
    const int round = score / kRoundsPerMatch;
    if (score > 0) row->scores = {round, round, score - 2 * round};
    row->cardsPlayed = 4 * kRoundsPerMatch;
    board->leaderboardInfo.push_back(row);
  }
  auto own = PlayerRow<UserFlashTournamentLeaderboardMessage>(call, bracket);
  for (const auto& match : data.matchesPlayed) {
    if (match && Saturated(TotalOf(match->scores)) == FlashScore(data) && !match->scores.empty()) {
      own->scores = match->scores;
      break;
    }
  }
  own->rank = StandingOf(call, rivals, FlashScore(data), bracket, at).rank;
  board->userLeaderboardInfo = own;
  return board;
}
const ComputedModel kFlashBoard{"UserFlashTournamentLeaderboardData", MakeFlashBoard};

// ---- Super.

/// Closes the super bracket that has ended, with its reward, and places the player in the next.
bool RefreshSuper(Call& call) {
  auto& data = call.Edit(kSuper);
  const Bracket now = BracketAt(call.Now(), kSuperBrackets);
  if (data.bracketId == now.id && !data.bracketEndTimes.empty()) return false;
  const int score = data.progress ? data.progress->score : 0;
  const int games = data.progress ? data.progress->gamesPlayed : 0;
  if (data.bracketId > 0 && games > 0 &&
      call.Now() >= BracketOf(data.bracketId, kSuperBrackets).end) {
    const Bracket old = BracketOf(data.bracketId, kSuperBrackets);
    RewardClosedBracket(call, kSuperRewards, data, old, RivalsOf(old.id, kSuperBrackets), score);
  }
  OpenBracket(data, call.Get(kSuperTemplate), now, games > 0);
  data.isUserInBracket = true;
  data.progress = New<UserSuperTournamentProgressMessage>();
  return true;
}

void SendSuper(Call& call) {
  call.Send(kSuper);
  call.Send(kSuperRewards);
}

Ref<ProtobufMessage> MakeSuperBoard(Call& call) {
  const auto& data = call.Edit(kSuper);
  const Bracket bracket = BracketOf(data.bracketId, kSuperBrackets);
  const int64_t at = std::min(call.Now(), bracket.end);
  auto board = New<SuperTournamentLeaderboardMessage>();
  board->bracketId = bracket.id;
  const auto rivals = RivalsOf(bracket.id, kSuperBrackets);
  for (const auto& rival : rivals) {
    auto row = RivalRow<UserSuperTournamentLeaderboardMessage>(bracket, rival);
    row->progress = New<UserSuperTournamentProgressMessage>();
    row->progress->score = ScoreAt(rival, bracket.start, bracket.end, at);
    row->progress->gamesPlayed = row->progress->score > 0 ? 1 + row->progress->score / 800 : 0;
    board->leaderboardInfo.push_back(row);
  }
  auto own = PlayerRow<UserSuperTournamentLeaderboardMessage>(call, bracket);
  own->progress =
      data.progress ? CopyOf(*data.progress) : New<UserSuperTournamentProgressMessage>();
  own->rank = StandingOf(call, rivals, own->progress->score, bracket, at).rank;
  board->userLeaderboardInfo = own;
  return board;
}
const ComputedModel kSuperBoard{"UserSuperTournamentLeaderboardData", MakeSuperBoard};

void RefreshAtLogin(Call& call) {
  RefreshFlash(call);
  RefreshSuper(call);
}
const LoginHook kRefreshAtLogin{RefreshAtLogin};

/// The client asks when a flash or super bracket has closed; the answer carries the next.
void UpdateBrackets(Call& call, const UpdateFlashTournamentsMessage&) {
  RefreshFlash(call);
  RefreshSuper(call);
  SendFlash(call);
  SendSuper(call);
  call.Send(kFlashBoard);
  call.Send(kSuperBoard);
}
const Method<UpdateFlashTournamentsMessage> kUpdate{UpdateBrackets};

/// Whether a flash bracket is the player's, open or just closed.
bool IsPlayersFlashBracket(Call& call, int bracketId) {
  const Bracket bracket = BracketOf(bracketId, kFlashBrackets);
  return bracketId == call.Edit(kFlash).bracketId && call.Now() < bracket.end + kLateTolerance;
}

/// The bracket that an event names must be the player's, open or just closed.
void CheckBracket(Call& call, int bracketId) {
  if (!IsPlayersFlashBracket(call, bracketId)) throw Refusal("That flash bracket is not open.");
}

/// The entry is paid here, once; the request that follows for the first match pays nothing.
void EnterFlash(Call& call, const EnterBingoFlashTournamentChangeEventMessage& event) {
  RefreshFlash(call);
  CheckBracket(call, event.tournamentId);
  auto& data = call.Edit(kFlash);
  PayForMatch(call, data.matchesPlayed, event.matchNumber, data.costSchedule,
              event.costGroupMessage);
  data.hasPlayedInEvent = true;
}
const EventHandler<EnterBingoFlashTournamentChangeEventMessage> kEnterFlash{EnterFlash};

/// Answered with "poll again" until the entry's event has arrived and been paid.
void EnterFlashRequest(Call& call, const EnterFlashTournamentMessage& request) {
  CheckBracket(call, request.tournamentId);
  const auto& data = call.Edit(kFlash);
  PollingResponseMessage answer;
  answer.success = !data.matchesPlayed.empty() && data.matchesPlayed.front()->isPaid;
  call.Return(answer);
  SendFlash(call);
}
const Method<EnterFlashTournamentMessage> kEnterFlashRequest{EnterFlashRequest};

void StartFlashRound(Call& call, const GenerateAndStartBingoFlashTournamentGameMessage& request) {
  CheckBracket(call, request.bracketId);
  StartMatchRound(call, &call.Edit(kFlash).matchesPlayed, request.generateGameRequest,
                  {RoundStart::TournamentDeal::Kind::Flash, request.bracketId, request.matchId},
                  "flash");
}
const Method<GenerateAndStartBingoFlashTournamentGameMessage> kStartFlashRound{StartFlashRound};

void RecordFlashRound(Call& call, const CompleteFlashTournamentRoundChangeEventMessage& event) {
  // A round that outlasted its bracket has been paid by the round's own handler; its score counts
  // for no bracket. Refusing it would take the round's pay with it. The client names the bracket
  // that is open when the round ends, so a round dealt for a bracket that has closed since is one.
  const RoundStart::TournamentDeal dealt = CompletedRound::Tournament(call);
  const bool dealtForAClosedBracket = dealt.kind == RoundStart::TournamentDeal::Kind::Flash &&
                                      dealt.id != event.bracketId &&
                                      !IsPlayersFlashBracket(call, dealt.id);
  if (!IsPlayersFlashBracket(call, event.bracketId) || dealtForAClosedBracket) {
    CompletedRound::ForgetTournament(call);
    return;
  }
  auto& data = call.Edit(kFlash);
  const int match = event.matchNumber;
  RecordMatchRound(call, &data.matchesPlayed, event.roundNumber,
                   {RoundStart::TournamentDeal::Kind::Flash, event.bracketId, match},
                   *event.completeGameMessage, call.Get(kFlashTemplate).scoreMultipliers,
                   event.score, "flash");
  if (std::ssize(data.matchesPlayed[match - 1]->scores) == kRoundsPerMatch)
    data.currentMatchNumber = match + 1;
}
const EventHandler<CompleteFlashTournamentRoundChangeEventMessage> kRecordFlashRound{
    RecordFlashRound, 1};

/// Ordinary rounds, and regular tournament rounds, add their score to the super bracket.
void AddSuperScore(Call& call, const CompleteBingoGameChangeEventMessage& round) {
  if (!round.superTournamentScore || round.superTournamentScore->bracketId <= 0) return;
  // The client scores a round for the bracket only from the level at which the brackets open.
  if (const int opens = call.Get(kSuperTemplate).minLevel; call.User().level < opens)
    throw Refusal(Format("The super tournament opens at level {0}.", opens));
  RefreshSuper(call);
  auto& data = call.Edit(kSuper);
  if (round.superTournamentScore->bracketId != data.bracketId) return;
  CheckRoundScore(call, round, call.Get(kSuperTemplate).scoreMultipliers,
                  round.superTournamentScore->score);
  if (!data.progress) data.progress = New<UserSuperTournamentProgressMessage>();
  data.progress->score =
      Saturated(int64_t{data.progress->score} + round.superTournamentScore->score);
  data.progress->gamesPlayed = Saturated(int64_t{data.progress->gamesPlayed} + 1);
  data.hasPlayedInEvent = true;
}
const EventHandler<CompleteBingoGameChangeEventMessage> kSuperScore{AddSuperScore, 1};

void AddSuperScoreOfTournamentRound(Call& call,
                                    const CompleteTournamentRoundChangeEventMessage& event) {
  if (event.completeGameMessage) AddSuperScore(call, *event.completeGameMessage);
}
const EventHandler<CompleteTournamentRoundChangeEventMessage> kSuperScoreOfTournament{
    AddSuperScoreOfTournamentRound, 2};

void MarkFlashGrandPrizeSeen(Call& call,
                             const MarkFlashTournamentGrandPrizeSeenChangeEventMessage& event) {
  auto& data = call.Edit(kFlash);
  if (data.bracketId == event.bracketId) data.hasSeenGrandPrizeDialog = true;
}
const EventHandler<MarkFlashTournamentGrandPrizeSeenChangeEventMessage> kFlashGrandPrizeSeen{
    MarkFlashGrandPrizeSeen};

void MarkFlashWinPatternsSeen(Call& call,
                              const MarkFlashTournamentWinPatternsSeenChangeEventMessage& event) {
  auto& data = call.Edit(kFlash);
  if (data.bracketId == event.bracketId) data.hasSeenWinPatternDialog = true;
}
const EventHandler<MarkFlashTournamentWinPatternsSeenChangeEventMessage> kFlashWinPatternsSeen{
    MarkFlashWinPatternsSeen};

void MarkSuperIntroSeen(Call& call, const MarkSuperTournamentIntroSeenChangeEventMessage& event) {
  auto& data = call.Edit(kSuper);
  if (data.eventId == event.eventId) data.hasSeenIntroDialog = true;
}
const EventHandler<MarkSuperTournamentIntroSeenChangeEventMessage> kSuperIntroSeen{
    MarkSuperIntroSeen};

template <class Event>
void CollectFrom(Call& call, const UserModel<UserFlashTournamentRewardListMessage>& model,
                 Core::PowerUpDraws::PrizeKind kind, const Event& event) {
  auto& values = call.Edit(model).values;
  const auto found = std::ranges::find_if(
      values, [&](const auto& reward) { return reward && reward->bracketId == event.bracketId; });
  if (found == values.end()) throw Refusal("No reward of that bracket is waiting.");
  PayClaim(call, Combine((*found)->teamRewards, (*found)->individualRewards), kind, event.bracketId,
           event.currencyRewarded, event.powerUpsRewarded);
  values.erase(found);
}

void CollectFlash(Call& call, const CollectFlashTournamentRewardChangeEventMessage& event) {
  CollectFrom(call, kFlashRewards, Core::PowerUpDraws::PrizeKind::Flash, event);
}
const EventHandler<CollectFlashTournamentRewardChangeEventMessage> kCollectFlash{CollectFlash};

void CollectSuper(Call& call, const CollectSuperTournamentRewardChangeEventMessage& event) {
  CollectFrom(call, kSuperRewards, Core::PowerUpDraws::PrizeKind::Super, event);
}
const EventHandler<CollectSuperTournamentRewardChangeEventMessage> kCollectSuper{CollectSuper};

void GetFlashBoard(Call& call, const GetFlashTournamentLeaderboardMessage&) {
  if (RefreshFlash(call)) SendFlash(call);
  call.Send(kFlashBoard);
}
const Method<GetFlashTournamentLeaderboardMessage> kGetFlashBoard{GetFlashBoard};

void GetSuperBoard(Call& call, const GetSuperTournamentLeaderboardMessage&) {
  if (RefreshSuper(call)) SendSuper(call);
  call.Send(kSuperBoard);
}
const Method<GetSuperTournamentLeaderboardMessage> kGetSuperBoard{GetSuperBoard};

}  // namespace

bool Tournaments::IsOfferedGroup(Call& call, int groupId) {
  return IsRegularGroup(call, groupId) || groupId == call.Get(kFlashTemplate).tournamentGroupId;
}

}  // namespace Tarnix::Server
