#include <yaml-cpp/yaml.h>

#include <algorithm>

#include "base/numbers.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/dormant/puzzle/energy_promotion.gen.h"
#include "protocol/messages/dormant/puzzle/events/king_of_the_hill.gen.h"
#include "protocol/messages/dormant/puzzle/gate.gen.h"
#include "protocol/messages/dormant/puzzle/level.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle_events.gen.h"
#include "protocol/messages/live_ops/foreign_user.gen.h"
#include "server/core.h"
#include "server/feature.h"
#include "server/features/social_gifts.h"
#include "server/game_data.h"

// The puzzle game's side of the server: its levels, the player's progress at its gates, the
// friends' leaderboard of its levels, the friends who play, the games it promotes when the player
// is out of energy, and the King of the Hill event. The game itself registers none of these
// models, so they pass it by; a puzzle game binds them under these keys. Every request answers
// only through the game context.
namespace Tarnix::Server::Puzzle {
namespace {

const GameModel<LevelDataDictionaryMessage> kLevels{"LevelDatas", "level_datas.yaml"};
const UserModel<GateProgressListMessage> kGateProgress{"GateProgressDictionary",
                                                       "gate_progress.yaml"};
const GameModel<LevelsLeaderboardMessage> kLeaderboard{kUnpublished, "levels_leaderboard.yaml"};
const GameModel<OutOfEnergyPromotionDictionaryMessage> kPromotions{"OutOfEnergyPromoGameList",
                                                                   "out_of_energy_promotions.yaml"};

/// A gate is reached once: the first report stamps it, a later one changes nothing. The stamp
/// starts the gate's maturity, so a reach dated ahead of our clock or before the account would
/// bring its opening nearer, and is refused.
void ReachGate(Call& call, const ReachGateChangeEventMessage& event) {
  const auto time = static_cast<int32_t>(
      CheckEventTime(call, event.changeEventMessage->time, 0, "A gate's reach"));
  auto& progress = call.Edit(kGateProgress).values;
  const auto found = std::ranges::find_if(
      progress, [&](const auto& each) { return each && each->sourceId == event.sourceId; });
  if (found == progress.end()) {
    const auto reached = New<GateProgressMessage>();
    reached->sourceId = event.sourceId;
    reached->timeReached = time;
    progress.push_back(reached);
  } else if ((*found)->timeReached == 0) {
    (*found)->timeReached = time;
  }
}
const EventHandler<ReachGateChangeEventMessage> kReachGate{ReachGate};

void GetLeaderboard(Call& call, const GetLeaderboardMessage&) {
  const auto leaderboard = CopyOf(call.Get(kLeaderboard));
  leaderboard->creationTime = static_cast<int32_t>(call.Now());
  call.Send("Leaderboard", *leaderboard);
}
const Method<GetLeaderboardMessage> kGetLeaderboard{GetLeaderboard};

void GetGroupData(Call& call, const GetGroupDataMessage&) {
  call.Send(kFriendsPlaying);
}
const Method<GetGroupDataMessage> kGetGroupData{GetGroupData};

// King of the Hill. The player's bracket is kept with the player, with the rivals of
// king_of_the_hill.yaml: the player is matched into the bracket on asking, is king from finishing
// the event's last level, and loses the crown to the bracket's rival at the first poll once the
// reign has lasted as long as that file says.

const UserModel<KingOfTheHillEventProgressListMessage> kKingProgress{
    "KingOfTheHillEventProgress", "king_of_the_hill_progress.yaml"};
const UserModel<KingOfTheHillBracketListMessage> kBrackets{"KingOfTheHillBrackets",
                                                           "king_of_the_hill_brackets.yaml"};
const UserModel<KingOfTheHillLeaderboardMessage> kKingLeaderboard{
    "KingOfTheHillLeaderboard", "king_of_the_hill_leaderboard.yaml"};

constexpr int kDialogSeenDethronement = 1;

const YAML::Node& KingTuning(Call& call) {
  return call.Data().Yaml("king_of_the_hill.yaml");
}

/// The progress of the event that the server runs now; none when the player has no such record.
Ref<KingOfTheHillEventProgressMessage> CurrentProgress(Call& call) {
  const int eventId = KingTuning(call)["eventId"].as<int>(0);
  for (const auto& each : call.Edit(kKingProgress).values)
    if (each && each->promotionEventId == eventId) return each;
  return nullptr;
}

Ref<KingOfTheHillBracketMessage> BracketOf(Call& call, int64_t bracketId) {
  for (const auto& each : call.Edit(kBrackets).values)
    if (each && each->id == bracketId) return each;
  return nullptr;
}

Ref<ForeignUserInfoMessage> Self(Call& call) {
  const auto self = New<ForeignUserInfoMessage>();
  self->userId = call.User().id;
  self->name = call.User().name;
  self->fbuid = call.User().facebookId;
  self->level = call.User().level;
  return self;
}

/// The player's row of the bracket's list shows the event's points.
void UpdateOwnRow(Call& call, const KingOfTheHillEventProgressMessage& progress) {
  auto& leaderboard = call.Edit(kKingLeaderboard);
  if (!leaderboard.bucketedList)
    leaderboard.bucketedList = New<KingOfTheHillLeaderboardUserListMessage>();
  auto& rows = leaderboard.bucketedList->values;
  const auto own = std::ranges::find_if(rows, [&](const auto& row) {
    return row && row->userInfo && row->userInfo->userId == call.User().id;
  });
  if (own != rows.end()) {
    (*own)->points = progress.points;
    return;
  }
  const auto row = New<KingOfTheHillLeaderboardUserMessage>();
  row->userInfo = Self(call);
  row->points = progress.points;
  rows.push_back(row);
}

void SendKingOfTheHill(Call& call) {
  call.Send(kKingProgress);
  call.Send(kBrackets);
  call.Send(kKingLeaderboard);
}

void MatchmakeUser(Call& call, const KingOfTheHillMatchmakeUserMessage&) {
  const auto progress = CurrentProgress(call);
  if (!progress) throw Refusal("No King of the Hill event is running.");
  if (progress->bracketId == 0) {
    progress->bracketId = KingTuning(call)["bracketId"].as<int>(0);
    if (!BracketOf(call, progress->bracketId)) throw Refusal("The event has no bracket.");
    UpdateOwnRow(call, *progress);
  }
  SendKingOfTheHill(call);
}
const Method<KingOfTheHillMatchmakeUserMessage> kMatchmakeUser{MatchmakeUser};

void GetPotentialBracket(Call& call, const KingOfTheHillGetPotentialBracketMessage&) {
  SendKingOfTheHill(call);
}
const Method<KingOfTheHillGetPotentialBracketMessage> kGetPotentialBracket{GetPotentialBracket};

/// The player finished the event's last level: the crown is theirs, with a point as the client
/// counted it, and the king before them leads the recent kings.
void Enthronement(Call& call, const KingOfTheHillEnthronementMessage&) {
  const auto progress = CurrentProgress(call);
  if (!progress || progress->bracketId == 0) throw Refusal("The player is in no bracket.");
  const auto bracket = BracketOf(call, progress->bracketId);
  if (!bracket) throw Refusal("No such bracket.");
  progress->enthronementTime = call.Now();
  progress->dethronementTime = 0;
  progress->dethronedByUserInfo = New<ForeignUserInfoMessage>();
  // A record already at the top of the range stays there, as the client counts it.
  progress->points = SaturateToInt(int64_t{progress->points} + 1);
  progress->dialogSeenFlag &= ~kDialogSeenDethronement;
  if (bracket->currentKingUserInfo && bracket->currentKingUserInfo->userId != 0)
    bracket->recentKingUserInfos.insert(bracket->recentKingUserInfos.begin(),
                                        bracket->currentKingUserInfo);
  bracket->currentKingUserInfo = Self(call);
  bracket->enthronementTime = call.Now();
  UpdateOwnRow(call, *progress);
  SendKingOfTheHill(call);
}
const Method<KingOfTheHillEnthronementMessage> kEnthronement{Enthronement};

/// While the player reigns, the bracket's rival takes the crown back once the reign is long
/// enough.
void DethronementPoll(Call& call, const KingOfTheHillDethronementPollMessage&) {
  const auto progress = CurrentProgress(call);
  if (progress && progress->bracketId != 0 && progress->enthronementTime > 0 &&
      progress->dethronementTime < progress->enthronementTime) {
    const auto bracket = BracketOf(call, progress->bracketId);
    const YAML::Node& tuning = KingTuning(call);
    const int64_t reign = tuning["rivalTakesTheCrownAfter"].as<int64_t>(0);
    if (bracket && reign > 0 && call.Now() - progress->enthronementTime >= reign) {
      const auto rival = New<ForeignUserInfoMessage>();
      rival->userId = tuning["rival"]["userId"].as<int64_t>(0);
      rival->name = tuning["rival"]["name"].as<std::string>("");
      rival->fbuid = tuning["rival"]["fbuid"].as<std::string>("");
      rival->level = tuning["rival"]["level"].as<int>(0);
      progress->dethronementTime = call.Now();
      progress->dethronedByUserInfo = rival;
      if (bracket->currentKingUserInfo)
        bracket->recentKingUserInfos.insert(bracket->recentKingUserInfos.begin(),
                                            bracket->currentKingUserInfo);
      bracket->currentKingUserInfo = rival;
      bracket->enthronementTime = call.Now();
    }
  }
  SendKingOfTheHill(call);
}
const Method<KingOfTheHillDethronementPollMessage> kDethronementPoll{DethronementPoll};

/// The player saw that they lost the crown; the rewards for the reign were the client's to pay.
void DethronementSeen(Call& call, const KingOfTheHillDethronementChangeEventMessage&) {
  const auto progress = CurrentProgress(call);
  if (progress) progress->dialogSeenFlag |= kDialogSeenDethronement;
}
const EventHandler<KingOfTheHillDethronementChangeEventMessage> kDethronementSeen{DethronementSeen};

}  // namespace
}  // namespace Tarnix::Server::Puzzle
