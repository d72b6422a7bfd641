/*
 * Keeps a map from level id to resource amount, rebuilt whole from each list message, whether it
 * comes through the constructor or an update. Lookups and changes then go through the map.
 */
#include "dormant/puzzle/board/level_resource_amounts.h"

namespace Tarnix::Puzzle {

LevelResourceAmountList::LevelResourceAmountList(const Ref<LevelResourceAmountListMessage>& data) {
  Fill(data);
}

void LevelResourceAmountList::HandleDataUpdated(const Ref<LevelResourceAmountListMessage>& data) {
  Fill(data);
}

void LevelResourceAmountList::Fill(const Ref<LevelResourceAmountListMessage>& data) {
  // Cleared before the null check, so an update without data empties the map rather than keeping
  // the old amounts.
  _levelIdToResourceAmountMap.Clear();
  if (!data) return;
  for (const auto& record : data->values) {
    if (!record) continue;
    _levelIdToResourceAmountMap[record->levelId] = New<LevelResourceAmount>(record);
  }
}

Ref<LevelResourceAmount> LevelResourceAmountList::LevelResourceAmountForLevelId(int levelId) const {
  const auto* amount = _levelIdToResourceAmountMap.Find(levelId);
  return amount ? *amount : nullptr;
}

int LevelResourceAmountList::ResourceAmountForLevelId(int levelId) const {
  const auto amount = LevelResourceAmountForLevelId(levelId);
  return amount ? amount->ResourceAmount() : 0;
}

void LevelResourceAmountList::SetLevelResourceAmountForLevelId(int levelId, int resourceAmount) {
  if (const auto amount = LevelResourceAmountForLevelId(levelId)) {
    // Writes into the message record that the entry shares with the list it was filled from, so
    // the change shows there too.
    amount->SetResourceAmount(resourceAmount);
    return;
  }
  auto record = New<LevelResourceAmountMessage>();
  record->levelId = levelId;
  record->resourceAmount = resourceAmount;
  _levelIdToResourceAmountMap[levelId] = New<LevelResourceAmount>(record);
}

}  // namespace Tarnix::Puzzle
