#pragma once

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "features/quests/quest.h"

// The shared quest framework's own models of the quest data. This game registers `AppQuestList`
// in their place, whose quests know the game's requirements; these make plain quests.

namespace Tarnix::Quests {

/// The quest data as a list. Every update of it or of the quest progress rebuilds the quest
/// manager's quests.
class QuestList final : public Core::SharedModel<QuestListMessage, QuestList> {
 public:
  QuestList();
  void HandleOnDispose() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);

  Subscription _gameContextUpdated;
};

/// The quest data by quest id, as a scene model. An update of the quests or their progress while
/// it holds no data is an error.
class Quests final : public Core::GameContextModel<QuestDictionaryMessage, Quests> {
 public:
  void OnWake() override;
  void OnDestroy() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);

  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Quests
