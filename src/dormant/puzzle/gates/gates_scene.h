#pragma once

#include <string>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Core {
class ChangeEventController;
}  // namespace Tarnix::Core

namespace Tarnix::Gate {

class GateDictionary;
class GateProgressDictionary;
class GatesSceneRules;
class GatesScenePurse;

/// The gates scene: the gate before level 7 of a puzzle path, which asks for 60 gems, two friends'
/// help or ten seconds from the moment it is reached, and the gate before level 15, which asks
/// nothing. The scene brings its own rules, a purse of gems and a change-event queue that is never
/// sent; its buttons reach the gate, have a friend help, add gems and pass it in each way, and its
/// lines say where the gate stands and what the last press did.
class GatesScene final : public Behaviour {
 public:
  static void Describe(Fields<GatesScene>& fields);

  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;

  void Reach();
  void FriendHelps();
  void AddGems();
  void PassWithGems();
  void PassWithFriends();
  void PassWithTime();
  void StartOver();

 private:
  void Refresh();
  void Say(const std::string& words);

  Ref<TextGraphic> _gateLine;
  Ref<TextGraphic> _progressLine;
  Ref<TextGraphic> _purseLine;
  Ref<TextGraphic> _answerLine;

  Ref<GatesSceneRules> _rules;
  Ref<GatesScenePurse> _purse;
  Ref<GateDictionary> _gates;
  Ref<GateProgressDictionary> _progress;
  Ref<Core::ChangeEventController> _changeEvents;
  int _friends = 0;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Gate
