#pragma once

#include <string>

#include "engine/runtime/time.h"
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
  /// Runs the action once a frame however many fingers press the button in it.
  void OnTrigger();

 private:
  std::string _stringAction;
  Time::OncePerFrame _triggers;
};

}  // namespace Tarnix::UI
