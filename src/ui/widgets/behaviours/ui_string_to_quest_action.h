#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Lets a button or a clip run a quest action.
class UIStringToQuestAction final : public Behaviour {
 public:
  static void Describe(Fields<UIStringToQuestAction>& fields);

  /// How the quests run an action. While unset, nothing happens.
  // TODO(quests): point this at QuestActionManager::PerformAction.
  static Delegate<void(const std::string&)>& PerformActionHook();

  const std::string& StringAction() const { return _stringAction; }
  void OnTrigger();

 private:
  std::string _stringAction;
};

}  // namespace Tarnix::UI
