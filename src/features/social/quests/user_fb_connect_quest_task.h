#pragma once

#include "base/subscription.h"
#include "features/quests/quest_task.h"

namespace Tarnix::Quests {

/// Done once the player's social network account is connected. It hears the network's login
/// instead of the game's events, and looks again when its quest starts. It lives with the social
/// features, which the quests can't reach, and registers itself with the quests' task types.
class UserFBConnectQuestTask final : public QuestTaskBase<Events::IEvent> {
 public:
  UserFBConnectQuestTask(Ref<QuestTaskMessage> message, const Ref<IQuest>& quest);

  /// The network's login rides among its attached events, which the base's `DetachFromEvents`
  /// ends.
  void AttachToEvents() override;
  bool UpdateProgress() override;

 protected:
  bool HandleReceivedEvent(const Events::IEvent&) override { return false; }

 private:
  void HandleLoginSuccess();
};

}  // namespace Tarnix::Quests
