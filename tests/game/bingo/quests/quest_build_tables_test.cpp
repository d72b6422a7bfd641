/*
 * Runs the two build steps that write quest lookup tables to the data directory, then reads the
 * stored bytes back and checks their entries. Both tests read through StoredResource, so a step
 * has to run before its table is loaded.
 */
#include <gmock/gmock.h>

#include "engine/storage/data_directory.h"
#include "engine/storage/files.h"
#include "features/quests/quest_actions.h"
#include "features/quests/quest_task_factory.h"
#include "game/bingo/quests/app_quest_task_type.h"
#include "protocol/messages/core/collections.gen.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Quests {
namespace {

using QuestBuildTablesTest = Testing::EngineTest;

// What a build step stored: its type name, a zero byte, then the message.
template <class T>
Ref<T> StoredResource(const std::string& name) {
  const auto stored = Files::Read(DataDirectory::Path() / "Resources" / (name + ".bytes"));
  // A null result, for an absent file or one with no zero byte, stops the calling test at its
  // ASSERT_TRUE before the map is dereferenced.
  if (!stored) return nullptr;
  // The first zero ends the name, so zeros inside the message do no harm: a 3-character name puts
  // it at index 3 and the message at 4. The name itself isn't compared with T.
  const size_t zero = stored->find('\0');
  if (zero == std::string::npos) return nullptr;
  auto message = New<T>();
  message->Deserialize(Bytes(stored->begin() + zero + 1, stored->end()));
  return message;
}

TEST_F(QuestBuildTablesTest, TheBuildStepStoresEachTaskClassUnderTheTypeItReports) {
  QuestTaskFactory::SerializeTaskTypeMapForBuild(DataDirectory::Path());
  const auto map =
      StoredResource<IntToStringDictionaryMessage>(QuestTaskFactory::serializedQuestTasksFileName);
  ASSERT_TRUE(map);

  std::vector<int> registered;
  for (const auto& [type, maker] : QuestTaskFactory::RegisteredTaskTypes())
    registered.push_back(type.GetIntValue());
  std::vector<int> stored;
  for (const auto& [type, className] : map->data) stored.push_back(type);
  // Order is ignored, but a missing, extra or repeated type fails.
  EXPECT_THAT(stored, testing::UnorderedElementsAreArray(registered));

  EXPECT_EQ(map->data.At(AppQuestTaskType::QuestTaskBingoRoomMastery.GetIntValue()),
            "RoomMasteryQuestTask");
  EXPECT_EQ(map->data.At(0), "NotImplementedQuestTask");
}

TEST_F(QuestBuildTablesTest, TheActionMapFilesEachCommandsClassesByPriority) {
  QuestActions::QuestActionManager::SerializeTypeMap(DataDirectory::Path());
  const auto map = StoredResource<StringToStringDictionaryMessage>(
      QuestActions::QuestActionManager::serializedQuestActionsFileName);
  ASSERT_TRUE(map);
  // Keys join the command and its priority number with a colon.
  EXPECT_EQ(map->data.At("room:0"), "RoomQuestAction");
  EXPECT_EQ(map->data.At("goToUrl:1"), "GoToURLQuestAction");
  EXPECT_EQ(map->data.At("spendCash:1"), "SpendCashQuestAction");

  EXPECT_TRUE(QuestActions::QuestActionPriorityComparer()(
      QuestActions::QuestActionPriority::GameSpecific, QuestActions::QuestActionPriority::Shared));
  // Equal priorities must compare false, as a strict ordering requires.
  EXPECT_FALSE(QuestActions::QuestActionPriorityComparer()(
      QuestActions::QuestActionPriority::Shared, QuestActions::QuestActionPriority::Shared));
}

}  // namespace
}  // namespace Tarnix::Quests
