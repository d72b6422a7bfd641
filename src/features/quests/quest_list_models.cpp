/*
 * Two models of the quest data, one a list and one keyed by id, that replace all of the manager's
 * quests when the quests or their progress change. Both clear the map, add a quest for each record
 * and then let the manager sort and start them. They differ when there is no data: `QuestList`
 * leaves the map empty, while `Quests` throws.
 */
#include "features/quests/quest_list_models.h"

#include "base/errors.h"
#include "client/context/game_context_controller.h"
#include "engine/authoring/fields.h"
#include "features/quests/quest_manager.h"

namespace Tarnix::Quests {
namespace {

// Progress counts too, because the manager's reset sorts quests into completed and active ones.
bool QuestsChanged(const Core::GameContextData& updatedKeys) {
  return updatedKeys.Contains("Quests") || updatedKeys.Contains("QuestProgress");
}

}  // namespace

QuestList::QuestList() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &QuestList::HandleGameContextUpdated));
}

void QuestList::HandleOnDispose() {
  _gameContextUpdated.Reset();
  SharedModel::HandleOnDispose();
}

void QuestList::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!QuestsChanged(updatedKeys)) return;
  const auto manager = QuestManager::Instance();
  manager->PreQuestMapUpdate();
  if (const auto data = Data()) {
    for (const auto& record : data->values) {
      if (record) manager->AddQuestToMap(Quest::Create(record));
    }
  }
  manager->PostQuestMapUpdate();
}

REGISTER_TYPE(Quests);

void Quests::OnWake() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &Quests::HandleGameContextUpdated));
}

void Quests::OnDestroy() {
  _gameContextUpdated.Reset();
  GameContextModel::OnDestroy();
}

void Quests::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!QuestsChanged(updatedKeys)) return;
  const auto data = Data();
  // Checked before `PreQuestMapUpdate`, so the throw leaves the manager's present quests and
  // pending completions as they were.
  if (!data)
    throw InvalidOperationError("Received quests but the data was not in the expected format");
  const auto manager = QuestManager::Instance();
  manager->PreQuestMapUpdate();
  // The dictionary's key is not used: the manager files each quest under the quest's own id.
  for (const auto& [id, record] : data->data) {
    if (record) manager->AddQuestToMap(Quest::Create(record));
  }
  manager->PostQuestMapUpdate();
}

}  // namespace Tarnix::Quests
