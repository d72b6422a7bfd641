#pragma once

#include <string>

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Lets a button or a clip run a quest action.
class UIStringToQuestAction final : public Behaviour {
 public:
  static void Describe(Fields<UIStringToQuestAction>& fields);

  /// How the quests run an action; the game points it at its quest action manager. While unset,
  /// nothing happens.
  static Delegate<void(const std::string&)>& PerformActionHook();

  const std::string& StringAction() const { return _stringAction; }
  void OnTrigger();

 private:
  std::string _stringAction;
};

}  // namespace Tarnix::UI
