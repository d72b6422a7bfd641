#include "server/features/collections.h"

#include <algorithm>
#include <map>

#include "base/format.h"
#include "base/numbers.h"
#include "core/random/seeded_hash.h"
#include "core/random/subtractive_generator.h"
#include "core/random/weighted_selection.h"
#include "protocol/messages/features/mystery_chest_events.gen.h"
#include "server/core.h"
#include "server/features/player.h"
#include "server/features/rooms.h"
#include "server/features/round.h"
#include "server/features/round_completion.h"
#include "server/features/wallet.h"

namespace Tarnix::Server {
namespace {

constexpr int kMaxCollectibleId = 25;
constexpr int kInitialCollectibleId = 13;

const GameModel<CollectionLevelListMessage> kLevels{"CollectionLevelList",
                                                    "collection_levels.yaml"};
const GameModel<CollectionLevelRewardListMessage> kCompletionRewards{
    "CompletionCollectionLevelReward", "completion_collection_level_rewards.yaml"};
const GameModel<CollectionLevelRewardListMessage> kPatternRewards{kUnpublished,
                                                                  "pattern_rewards.yaml"};
const GameModel<IntToIntDictionaryMessage> kCollectibleWeights{kUnpublished,
                                                               "collectible_weights.yaml"};
const UserModel<UserRoomCollectionListMessage> kCollections{"UserRoomCollectibles"};

/// One room's card as the client scores it.
class Card {
 public:
  Card(Call& call, int roomId) : _call(call), _roomId(roomId) {
    for (const auto& level : call.Get(kLevels).values)
      _required[level->level] = level->collectiblesRequired;
    for (const auto& record : call.Edit(kCollections).values) {
      if (record->roomId == roomId) _record = record;
    }
  }

  int Lowest() const { return _required.empty() ? 0 : _required.begin()->first; }
  int Required(int level) const {
    const auto found = _required.find(level);
    return found == _required.end() ? 0 : found->second;
  }
  int Next(int level) const {
    const auto next = _required.upper_bound(level);
    return next == _required.end() ? level : next->first;
  }
  int Stored() const { return _record ? _record->currentLevel : 1; }

  bool MultipleLevelsEnabled() const {
    return _required.size() >= 2 &&
           _call.User().level >= _call.Get(kAppConstants).multipleCollectionLevelsMinLevel &&
           UserStat(_call, "Collections", "MultipleCollectionLevelsIntroViewSeen") != 0;
  }

  int Copies(int level, int id) const {
    if (level < Stored() || id == kInitialCollectibleId) return Required(level);
    if (level > Stored() || !_record || !_record->collectibleCounts) return 0;
    return _record->collectibleCounts->data.GetOr(id, 0);
  }

  bool IsComplete(int level) const {
    for (int id = 1; id <= kMaxCollectibleId; ++id) {
      if (Copies(level, id) < Required(level)) return false;
    }
    return true;
  }

  int Current() const {
    if (!MultipleLevelsEnabled()) return Lowest();
    return IsComplete(Stored()) ? Next(Stored()) : Stored();
  }

  /// The collectible that a chest's collectible payout picks now, as the client picks it: from
  /// the copies still missing at the level, by a draw seeded with the room and how many are
  /// missing, keyed by the player's id. 0 when nothing is missing.
  /// The counts and their sum are the client's: each count saturates, and the sum adds up as its
  /// weighted draw adds it, so a content's requirement past an int's range picks as it does.
  int Pick(int level) const {
    using Core::WeightedSelection::AddWeight;
    std::vector<std::pair<int, int>> missing;
    int total = 0;
    for (int id = 1; id <= kMaxCollectibleId; ++id) {
      const int64_t count = int64_t{Required(level)} - Copies(level, id);
      if (count <= 0) continue;
      missing.emplace_back(id, SaturateToInt(count));
      total = AddWeight(total, missing.back().second);
    }
    if (total < 1) return 0;
    const int seed =
        Core::MathUtils::ComputeHash(Format("{0}:{1}", _roomId, total), _call.User().id);
    const int roll = Core::SubtractiveGenerator(seed).Next(0, total);
    int reached = 0;
    for (const auto& [id, count] : missing) {
      reached = AddWeight(reached, count);
      if (roll < reached) return id;
    }
    return 0;
  }

  uint32_t Mask(int level) const {
    uint32_t mask = 0;
    for (int id = 1; id <= kMaxCollectibleId; ++id) {
      if (Copies(level, id) >= Required(level)) mask |= 1u << (id - 1);
    }
    return mask;
  }

  /// The client's increment, step for step.
  bool Increment(int level, int id) {
    if (id < 1 || id > kMaxCollectibleId) return false;
    if (level != Stored()) {
      if (!IsComplete(Stored()) || level != Next(Stored())) return false;
      if (_record) Restart(level);
    }
    if (Copies(level, id) >= Required(level)) return false;
    if (!_record) {
      if (level != Lowest()) return false;
      _record = New<UserRoomCollectionMessage>();
      _record->roomId = _roomId;
      _call.Edit(kCollections).values.push_back(_record);
      Restart(level);
    }
    if (!_record->collectibleCounts) return false;
    ++_record->collectibleCounts->data[id];
    return true;
  }

 private:
  void Restart(int level) {
    _record->currentLevel = level;
    _record->collectibleCounts = New<IntToIntDictionaryMessage>();
    _record->collectibleCounts->data[kInitialCollectibleId] = Required(level);
  }

  Call& _call;
  int _roomId;
  std::map<int, int> _required;
  Ref<UserRoomCollectionMessage> _record;
};

/// The reward of the highest level up to `level` that has one for the number.
Ref<CollectionLevelRewardMessage> PatternReward(Call& call, int level, int sequence) {
  Ref<CollectionLevelRewardMessage> best;
  for (const auto& reward : call.Get(kPatternRewards).values) {
    if (reward->rewardSequenceNumber != sequence || reward->level > level) continue;
    if (!best || reward->level >= best->level) best = reward;
  }
  return best;
}

/// Scores the collectibles of an opening as the client did, and pays the patterns that it
/// reports. A chest's payout holds at most one collectible, the one that the client's seeded pick
/// gives from what is still missing; any other refuses the opening. The client pays only what the
/// deal it played told it of, so a pattern that it doesn't report is not paid here either; one
/// that it reports and didn't complete refuses the opening.
void CollectFromChests(Call& call, const OpenChestsChangeEventMessage& event) {
  // The chests of a round are opened in its room, whose card they fill: the room that the last
  // completed round, whose deal they draw from, was dealt in (the last deal's, for a round
  // completed before its deal was kept), and a room of the game at any rate.
  const GameDataMessage& completed = CompletedRound::Deal(call);
  const GameDataMessage& round = completed.cards.empty() ? call.Edit(kBingoGameData) : completed;
  if (const auto& dealt = round.collectionLevelRewards) {
    for (const auto& reward : dealt->values) {
      if (reward && reward->roomId != 0 && reward->roomId != event.roomId)
        throw Refusal(
            Format("The chests were dealt in room {0}, not {1}.", reward->roomId, event.roomId));
    }
  }
  FindRoom(call, event.roomId);
  Card card(call, event.roomId);
  std::vector<WinPatternMessage*> patterns;
  for (const auto& pattern : call.Get(kWinPatterns).collectionWinPatterns)
    patterns.push_back(pattern.Get());
  std::vector<int> reported;
  for (const auto& pattern : event.completedWinPatterns) reported.push_back(pattern->winPatternId);

  size_t next = 0;  // the reported pattern that should come next
  for (const auto& payout : event.payoutRewards) {
    if (!payout) continue;
    if (payout->rewardedCollectibleIds.size() > 1) throw Refusal("A chest pays one collectible.");
    for (const int id : payout->rewardedCollectibleIds) {
      const int level = card.Current();
      if (const int picked = card.Pick(level); id != picked) {
        throw Refusal(Format("The chest's collectible is {0}, not {1}.", picked, id));
      }
      if (!card.Increment(level, id)) continue;

      const uint32_t mask = card.Mask(level);
      const auto isComplete = [mask](const WinPatternMessage& pattern) {
        return std::ranges::all_of(pattern.tileIndices,
                                   [mask](int tile) { return (mask >> (tile & 31)) & 1u; });
      };
      const int total =
          std::ranges::count_if(patterns, [&](auto* pattern) { return isComplete(*pattern); });
      std::vector<WinPatternMessage*> byTile;
      for (auto* pattern : patterns) {
        if (isComplete(*pattern) && std::ranges::count(pattern->tileIndices, id - 1) > 0)
          byTile.push_back(pattern);
      }
      int sequence = total - static_cast<int>(byTile.size());
      for (auto* pattern : byTile) {
        ++sequence;
        if (next >= reported.size() || reported[next] != pattern->winPatternId) continue;
        ++next;
        if (const auto reward = PatternReward(call, level, sequence))
          Wallet::Grant(call, reward->rewardGroupMessage);
      }
    }
  }
  if (next != reported.size()) throw Refusal("Those collection patterns were not completed.");
}
const EventHandler<OpenChestsChangeEventMessage> kCollectFromChests{CollectFromChests, 10};

}  // namespace

Ref<CollectionLevelRewardListMessage> Collections::MakeLevelRewards(Call& call, int roomId) {
  const auto rewards = CopyOf(call.Get(kPatternRewards));
  for (const auto& reward : rewards->values) reward->roomId = roomId;
  return rewards;
}

Ref<IntToIntDictionaryMessage> Collections::MakeCollectibleWeightOverrides(Call& call) {
  return CopyOf(call.Get(kCollectibleWeights));
}

int64_t Collections::DailyBonusIncrease(Call& call) {
  constexpr int kDailyBonusReward = 7;
  std::vector<int> levels;
  for (const auto& level : call.Get(kLevels).values) {
    if (level) levels.push_back(level->level);
  }
  std::ranges::sort(levels);
  const auto tableOf = [&](int roomId, int level) {
    std::vector<CollectionLevelRewardMessage*> table;
    for (const auto& reward : call.Get(kCompletionRewards).values) {
      if (reward && reward->roomId == roomId && reward->level == level)
        table.push_back(reward.Get());
    }
    return table;
  };

  int64_t increase = 0;
  for (const auto& record : call.Edit(kCollections).values) {
    if (!record) continue;
    const Card card(call, record->roomId);
    const int upTo = card.MultipleLevelsEnabled() ? card.Stored() : card.Lowest();
    std::vector<CollectionLevelRewardMessage*> carried;
    for (const int level : levels) {
      if (level > upTo || (level == upTo && !card.IsComplete(level))) break;
      if (auto table = tableOf(record->roomId, level); !table.empty()) carried = std::move(table);
      for (const auto* reward : carried) {
        if (!reward->rewardGroupMessage) continue;
        for (const auto& entry : reward->rewardGroupMessage->quantities) {
          if (entry && entry->rewardMessage &&
              entry->rewardMessage->rewardType == kDailyBonusReward)
            increase += std::max(entry->quantity, 0);
        }
      }
    }
  }
  return increase;
}

int Collections::CurrentLevel(Call& call, int roomId) {
  return Card(call, roomId).Current();
}

int Collections::MissingCollectibles(Call& call, int roomId, int level) {
  // Worked out wide and saturated, as the client counts them.
  const Card card(call, roomId);
  int64_t missing = 0;
  for (int id = 1; id <= kMaxCollectibleId; ++id)
    missing += std::max<int64_t>(0, int64_t{card.Required(level)} - card.Copies(level, id));
  return SaturateToInt(missing);
}

int64_t Collections::MostCollectiblesOwned(Call& call, int roomId) {
  const Card card(call, roomId);
  int64_t total = 0;
  for (const auto& level : call.Get(kLevels).values) {
    if (!level) continue;
    for (int id = 1; id <= kMaxCollectibleId; ++id) total += card.Copies(level->level, id);
  }
  return total;
}

}  // namespace Tarnix::Server
