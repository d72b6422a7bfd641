#pragma once

#include "features/quests/quest_actions.h"

// The actions that quest data and notices name. Each answers whether it did its work.

namespace Tarnix::Game {

/// "room:<id>": enters the room, or opens its lobby and says why not; without a usable id, the
/// furthest unlocked room of the default world. An id that no room has does nothing.
class RoomQuestAction final : public QuestActions::IQuestAction {
 public:
  static constexpr int kIndexOfRoomId = 1;

  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "room"; }
  QuestActions::QuestActionPriority GetPriority() const override {
    return QuestActions::QuestActionPriority::GameSpecific;
  }
};

}  // namespace Tarnix::Game

namespace Tarnix::QuestActions {

/// The text after the command and its colon, colons and all.
std::string ArgumentText(const std::vector<std::string>& commandComponents);

/// Base of the shared framework's actions. All seven answer the one priority, `Shared`, and so
/// give way to a game's own action of their command: it is answered here once rather than in each.
class SharedQuestAction : public IQuestAction {
 public:
  QuestActionPriority GetPriority() const override { return QuestActionPriority::Shared; }
};

/// "goToAppIdWithTracking:<app id>,<tracking address>,<fallback address>".
class GoToAppIdWithTrackingQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "goToAppIdWithTracking"; }
};

/// "goToAppleAppId:<anything>:<address without its scheme>".
class GoToAppleAppIdQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "goToAppleAppId"; }
};

/// "goToUrl:<address>", its colons kept.
class GoToURLQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "goToUrl"; }
};

/// "goToUrlWithTracking:<address>,<tracking address>".
class GoToURLWithTrackingQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "goToUrlWithTracking"; }
};

/// "highLightItem:<item id>": points at the first board cell that holds it.
class HighLightItemQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "highLightItem"; }
};

/// "highLightUpgradedItem:<base item id>".
class HighLightUpgradedItemQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "highLightUpgradedItem"; }
};

/// "spendCash:<amount>:<quest id>:<task index>": offers the coins to that quest task.
class SpendCashQuestAction final : public SharedQuestAction {
 public:
  bool Perform(const std::vector<std::string>& commandComponents) override;
  std::string GetCommand() const override { return "spendCash"; }
};

}  // namespace Tarnix::QuestActions
