#pragma once

#include "base/ordered_map.h"
#include "client/context/game_context_model.h"
#include "protocol/messages/dormant/puzzle/puzzle.gen.h"

namespace Tarnix::Puzzle {

/// The amount of the level resource set for one level, written into its record.
class LevelResourceAmount final : public Object {
 public:
  explicit LevelResourceAmount(Ref<LevelResourceAmountMessage> message)
      : _message(std::move(message)) {}

  int LeveLId() const { return _message->levelId; }
  int ResourceAmount() const { return _message->resourceAmount; }
  void SetResourceAmount(int amount) { _message->resourceAmount = amount; }
  int TuningRevisionNumber() const { return _message->tuningRevisionNumber; }
  const Ref<LevelResourceAmountMessage>& Data() const { return _message; }

 private:
  Ref<LevelResourceAmountMessage> _message;
};

/// The level resource of each level, from the game-context property "LevelResourceAmountList".
class LevelResourceAmountList final
    : public Core::SharedModel<LevelResourceAmountListMessage, LevelResourceAmountList> {
 public:
  static constexpr const char* kLevelResourceAmountListPropertyName = "LevelResourceAmountList";

  LevelResourceAmountList() = default;
  explicit LevelResourceAmountList(const Ref<LevelResourceAmountListMessage>& data);

  /// A later record of the same level replaces an earlier one.
  void HandleDataUpdated(const Ref<LevelResourceAmountListMessage>& data) override;
  /// None for an unknown level.
  Ref<LevelResourceAmount> LevelResourceAmountForLevelId(int levelId) const;
  /// 0 for an unknown level.
  int ResourceAmountForLevelId(int levelId) const;
  /// A level not yet known gets a record of its own, which the model's data doesn't hold: the
  /// next update drops it.
  void SetLevelResourceAmountForLevelId(int levelId, int resourceAmount);

 private:
  void Fill(const Ref<LevelResourceAmountListMessage>& data);

  OrderedMap<int, Ref<LevelResourceAmount>> _levelIdToResourceAmountMap;
};

}  // namespace Tarnix::Puzzle
