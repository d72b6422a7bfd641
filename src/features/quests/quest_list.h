#pragma once

#include <vector>

#include "base/subscription.h"
#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "core/lifecycle/singleton.h"
#include "features/quests/quest.h"

namespace Tarnix::Game::Quests {

/// Model "Quests": the quest data. Every update of it or of the quest progress rebuilds the quest
/// manager's quests, and with them every task.
class AppQuestList final : public Core::SharedModel<QuestListMessage, AppQuestList> {
 public:
  AppQuestList();
  void HandleOnDispose() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);

  Subscription _gameContextUpdated;
};

}  // namespace Tarnix::Game::Quests

namespace Tarnix::Quests {

/// The quests that the quest screens list, in display order.
class VisibleQuestList final : public Core::Singleton<VisibleQuestList> {
 public:
  /// After every rebuild of the quest map, once the list is rebuilt.
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Core::QzEvent<>& OnVisibleQuestListReset();

  void OnWake() override;
  void OnDestroy() override;

  /// Brought up to date first when quests have started or completed since the last read.
  const std::vector<Ref<IQuest>>& QuestList() const;
  void UpdateQuestList();
  /// The listed quest that is the quest or one of its ancestors; 0 and false when none is.
  bool IsQuestIdOrParentVisible(int questId, int& visibleQuestId) const;
  int NewVisibleQuestCount() const;
  void FilterCurrentQuestList();
  void SortCurrentQuestList();
  static bool ShouldQuestBeVisible(const IQuest& quest);

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updatedKeys);
  void HandleQuestChanged(const Ref<IQuest>& quest);
  void HandleQuestMapReset();

  /// Rebuilds the list when a start or a completion has left it behind.
  void BringUpToDate() const;
  void Rebuild() const;

  // The list is rebuilt at its next read after a start or completion rather than at each: a frame
  // that completes a reply's thousands of quests would otherwise rebuild and sort it at each one.
  mutable std::vector<Ref<IQuest>> _questList;
  mutable bool _leftBehind = false;
  std::vector<Subscription> _subscriptions;
};

}  // namespace Tarnix::Quests
