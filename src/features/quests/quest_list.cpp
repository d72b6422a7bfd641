/*
 * Feeds quest data to the quest manager and keeps the sorted list that the screens show. On a
 * change of quests or progress, `AppQuestList` makes new quests from its records and hands them to
 * the manager, whose reset event then makes `VisibleQuestList` rebuild from the active quests.
 * Starts and completions in between only mark the list as behind, and its next read catches up.
 */
#include "features/quests/quest_list.h"

#include "client/context/game_context_controller.h"
#include "engine/authoring/fields.h"
#include "features/quests/quest_chain.h"
#include "features/quests/quest_manager.h"

namespace Tarnix::Game::Quests {

using Tarnix::Quests::QuestManager;

AppQuestList::AppQuestList() {
  _gameContextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &AppQuestList::HandleGameContextUpdated));
}

void AppQuestList::HandleOnDispose() {
  _gameContextUpdated.Reset();
  SharedModel::HandleOnDispose();
}

void AppQuestList::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (!updatedKeys.Contains("Quests") && !updatedKeys.Contains("QuestProgress")) return;
  const auto manager = QuestManager::Instance();
  // The order matters: this call empties the manager's map and drops pending completions, the loop
  // fills the map, and `PostQuestMapUpdate` sorts and starts the quests. Without data the loop is
  // skipped and the map stays empty.
  manager->PreQuestMapUpdate();
  if (const auto data = Data()) {
    for (const auto& record : data->values) {
      if (record) manager->AddQuestToMap(AppQuest::Create(record));
    }
  }
  manager->PostQuestMapUpdate();
}

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Quests {

REGISTER_TYPE(VisibleQuestList);

Core::QzEvent<>& VisibleQuestList::OnVisibleQuestListReset() {
  static Static<Core::QzEvent<>> event;
  return *event;
}

void VisibleQuestList::OnWake() {
  _subscriptions.push_back(Core::GameContextController::OnGameContextUpdated().Subscribe(
      Bind(this, &VisibleQuestList::HandleGameContextUpdated)));
  _subscriptions.push_back(
      QuestManager::OnQuestComplete().Subscribe(Bind(this, &VisibleQuestList::HandleQuestChanged)));
  _subscriptions.push_back(
      QuestManager::OnQuestStarted().Subscribe(Bind(this, &VisibleQuestList::HandleQuestChanged)));
  _subscriptions.push_back(QuestManager::OnQuestMapReset().Subscribe(
      Bind(this, &VisibleQuestList::HandleQuestMapReset)));
  _subscriptions.push_back(QuestManager::OnExpiredQuestComplete().Subscribe(
      Bind(this, &VisibleQuestList::HandleQuestChanged)));
  // Picks up quests that became active before these subscriptions existed.
  UpdateQuestList();
}

void VisibleQuestList::OnDestroy() {
  _subscriptions.clear();
}

void VisibleQuestList::HandleGameContextUpdated(const Core::GameContextData& updatedKeys) {
  // A change of progress alone is left out: the quest model has the manager rebuild its quests for
  // it, and the reset event then refreshes this list.
  if (updatedKeys.Contains("Quests")) UpdateQuestList();
}

void VisibleQuestList::HandleQuestChanged(const Ref<IQuest>&) {
  _leftBehind = true;
}

// The reference is to the member itself, so a caller that starts quests while looping and reads
// the list again has it refilled under the loop.
const std::vector<Ref<IQuest>>& VisibleQuestList::QuestList() const {
  BringUpToDate();
  return _questList;
}

void VisibleQuestList::BringUpToDate() const {
  // The quests that a reset is still starting are listed when the reset is heard.
  if (!_leftBehind || QuestManager::Instance()->IsResettingQuestMaps()) return;
  Rebuild();
}

void VisibleQuestList::HandleQuestMapReset() {
  UpdateQuestList();
  OnVisibleQuestListReset().Invoke();
}

bool VisibleQuestList::ShouldQuestBeVisible(const IQuest& quest) {
  return quest.IsVisible() || quest.IsGuided() || quest.IsTutorial();
}

void VisibleQuestList::UpdateQuestList() {
  Rebuild();
}

void VisibleQuestList::Rebuild() const {
  // Lowered before the work, so that a start or completion reported during the rebuild raises it
  // again and isn't lost.
  _leftBehind = false;
  _questList.clear();
  for (const auto& [id, quest] : QuestManager::Instance()->GetActiveQuests()) {
    if (ShouldQuestBeVisible(*quest)) _questList.push_back(quest);
  }
  QuestInterfaceComparer::SortQuests(_questList);
}

void VisibleQuestList::FilterCurrentQuestList() {
  // Catching up first matters: a list still marked as behind would be rebuilt at its next read,
  // undoing the filter. Quests that have since become visible are not added here; that takes a
  // rebuild.
  BringUpToDate();
  // One pass, keeping the order: hidden quests can sit anywhere in the sorted list, and taking
  // them off one at a time moved the rest at each.
  std::erase_if(_questList, [](const Ref<IQuest>& quest) { return !ShouldQuestBeVisible(*quest); });
}

void VisibleQuestList::SortCurrentQuestList() {
  // The order depends on the clock and on when quests were touched, so it can drift while the
  // listed quests stay the same.
  BringUpToDate();
  QuestInterfaceComparer::SortQuests(_questList);
}

int VisibleQuestList::NewVisibleQuestCount() const {
  BringUpToDate();
  int count = 0;
  for (const auto& quest : _questList) count += quest->IsNew() ? 1 : 0;
  return count;
}

// The first match in display order wins, even before the quest itself: with 7 and 9 listed and 7
// an ancestor of 9, asking for 9 gives 7.
bool VisibleQuestList::IsQuestIdOrParentVisible(int questId, int& visibleQuestId) const {
  BringUpToDate();
  const auto manager = QuestManager::Instance();
  for (const auto& listed : _questList) {
    if (listed->Id() == questId ||
        manager->IsQuestIdInRecursiveParentsForQuestId(listed->Id(), questId)) {
      visibleQuestId = listed->Id();
      return true;
    }
  }
  visibleQuestId = 0;
  return false;
}

}  // namespace Tarnix::Quests
