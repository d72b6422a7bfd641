#include "features/tutorials/tutorial_action.h"

#include <string>

#include "base/ordered_map.h"
#include "protocol/messages/live_ops/tutorial.gen.h"

namespace Tarnix::Tutorials {

void TutorialAction::LoadFromMessage(const TutorialActionMessage& message) {
  _delayMs = message.delayMs;
  _revertsOnEnded = message.revertsOnEnded;
}

namespace TutorialActionTable {
namespace {

// Filled before `main`, so a function-local table dodges the order of static initialisation.
OrderedMap<std::string, Maker>& Kinds(Family family) {
  static OrderedMap<std::string, Maker> shared;
  static OrderedMap<std::string, Maker> game;
  return family == Family::Shared ? shared : game;
}

Maker Find(std::string_view type) {
  for (const Family family : {Family::Shared, Family::Game}) {
    if (const Maker* maker = Kinds(family).Find(std::string(type))) return *maker;
  }
  return nullptr;
}

}  // namespace

bool Add(Family family, std::string_view type, Maker maker) {
  Kinds(family)[std::string(type)] = maker;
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
