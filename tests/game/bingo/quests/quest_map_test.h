#pragma once

#include <initializer_list>
#include <utility>
#include <vector>

#include "client/models/quest_progress_dictionary.h"
#include "core/lifecycle/managed_singleton.h"
#include "features/quests/quest.h"
#include "features/quests/quest_manager.h"
#include "tests/game/bingo/quests/quest_journal.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {

/// A quest of one task of that type and target, between its parents and children.
inline Ref<QuestMessage> MakeQuest(int questId, int taskType, int target,
                                   std::vector<int> parents = {}, std::vector<int> children = {}) {
  auto quest = New<QuestMessage>();
  quest->questId = questId;
  quest->parentIds = std::move(parents);
  quest->childIds = std::move(children);
  auto task = New<QuestTaskMessage>();
  task->questId = questId;
  task->taskType = taskType;
  task->value = target;
  quest->tasks.push_back(task);
  return quest;
}

/// The quest manager over an empty progress record, whose change events go to a journal; each test
/// builds the quest map it needs.
class QuestMapTest : public EngineTest {
 protected:
  void SetUp() override {
    Core::ChangeEventControllerLocator::Set(journal);
    Core::QuestProgressDictionary::Instance()->SetData(New<SharedQuestProgressMapMessage>());
    manager->Initialize();
  }
  void TearDown() override {
    Core::ManagedSingletonDictionary::DestroyAllManagedSingletons();
    EngineTest::TearDown();
  }

  /// Replaces the quest map with these quests.
  void Rebuild(std::initializer_list<Ref<QuestMessage>> quests) {
    manager->PreQuestMapUpdate();
    for (const auto& quest : quests) manager->AddQuestToMap(Game::Quests::AppQuest::Create(quest));
    manager->ResetQuestMaps();
  }

  Ref<QuestEventJournal> journal = New<QuestEventJournal>();
  Ref<Quests::QuestManager> manager = Quests::QuestManager::Instance();
};

}  // namespace Tarnix::Testing
