/*
 * Holds the delay and revert flag that action kinds share, and a table from full class name to
 * maker function, which Add fills and which Make and Contains read through one lookup.
 */
#include "features/tutorials/tutorial_action.h"

#include <string>

#include "base/ordered_map.h"
#include "core/time/served_pacing.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials {

void TutorialAction::LoadFromMessage(const TutorialActionMessage& message) {
  _delayMs = Core::ServedPacingMilliseconds(message.delayMs, "before a tutorial action");
  _revertsOnEnded = message.revertsOnEnded;
}

namespace TutorialActionTable {
namespace {

using TutorialActionMessageExtensions::kAppActionClassPrefix;
using TutorialActionMessageExtensions::kSharedActionClassPrefix;

// Filled before `main`, so a function-local table dodges the order of static initialisation.
OrderedMap<std::string, Maker>& Kinds() {
  static OrderedMap<std::string, Maker> kinds;
  return kinds;
}

std::string_view Prefix(Family family) {
  return family == Family::Shared ? kSharedActionClassPrefix : kAppActionClassPrefix;
}

Maker Find(std::string_view type) {
  // "CallBall" misses under the shared prefix and is then found under the game's. A type filed
  // under neither gives a null maker, which Make turns into a null action.
  for (const Family family : {Family::Shared, Family::Game}) {
    if (const Maker* maker = Kinds().Find(std::string(Prefix(family)).append(type))) return *maker;
  }
  return nullptr;
}

}  // namespace

bool Add(Family family, std::string_view type, Maker maker) {
  // Adding the same family and type again replaces the earlier maker.
  Kinds()[std::string(Prefix(family)).append(type)] = maker;
  return true;
}

Ref<ITutorialAction> Make(std::string_view type) {
  const Maker maker = Find(type);
  return maker ? maker() : nullptr;
}

bool Contains(std::string_view type) {
  return Find(type) != nullptr;
}

}  // namespace TutorialActionTable
}  // namespace Tarnix::Tutorials
