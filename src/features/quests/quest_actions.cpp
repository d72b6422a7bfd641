/*
 * Turns action strings into work. Actions registered before main are kept as maker functions;
 * `Initialize` makes one of each and files it under its command in priority order; `PerformAction`
 * splits a string, looks up the command and tries its actions until one reports success.
 * `SerializeTypeMap` walks the same registrations, but only writes out class names.
 */
#include "features/quests/quest_actions.h"

#include <algorithm>

#include "base/log.h"
#include "core/storage/binary_serializer.h"
#include "engine/authoring/fields.h"
#include "protocol/messages/core/collections.gen.h"

namespace Tarnix::QuestActions {
namespace {

struct CompiledAction {
  Detail::ActionMaker maker;
  const char* className;
};

// Filled before main by the action classes, and constant afterwards.
std::vector<CompiledAction>& CompiledActions() {
  // A function-local static is built at its first use, so a registration finds the vector ready
  // whichever source file's statics run first.
  static std::vector<CompiledAction> actions;
  return actions;
}

}  // namespace

bool Detail::RegisterQuestAction(ActionMaker maker, const char* className) {
  CompiledActions().push_back({maker, className});
  return true;
}

void QuestActionManager::SerializeTypeMap(const std::filesystem::path& contentSources) {
  StringToStringDictionaryMessage map;
  for (const auto& [maker, className] : CompiledActions()) {
    const auto action = maker();
    map.data[action->GetCommand() + QuestActionConstants::kActionStringSeparator +
             std::to_string(static_cast<int>(action->GetPriority()))] = className;
  }
  Core::BinarySerializer::SerializeToBinaryResource(map, serializedQuestActionsFileName,
                                                    contentSources);
}

REGISTER_TYPE(QuestActionManager);

void QuestActionManager::Initialize() {
  if (_initialized) return;
  if (CompiledActions().empty()) {
    Log::Error("Could not deserialize map of quest tasks");
    // `_initialized` stays false here, so the next call tries again; until one succeeds the map is
    // empty and each action string counts as unknown.
    return;
  }
  for (const auto& compiled : CompiledActions()) {
    const auto action = compiled.maker();
    auto& actions = _stringToTypeMap[action->GetCommand()];
    // One action per priority, kept in priority order.
    const auto same = std::ranges::find_if(
        actions, [&](const auto& other) { return other->GetPriority() == action->GetPriority(); });
    // Of two actions with the same command and priority, the one registered later takes the place.
    if (same != actions.end()) {
      *same = action;
      continue;
    }
    // The first action that ranks after the new one, or the end. If only a shared action (1) is
    // held, a game-specific one (0) stops at it and goes in front.
    const auto after = std::ranges::find_if(actions, [&](const auto& other) {
      return QuestActionPriorityComparer()(action->GetPriority(), other->GetPriority());
    });
    actions.insert(after, action);
  }
  _initialized = true;
}

// "room:12" gives "room" and "12", "room:" gives "room" and an empty part, and an empty string
// gives one empty part. There is thus always a first element, which `GetCommand` relies on.
std::vector<std::string> QuestActionManager::GetCommandComponents(std::string_view actionString) {
  std::vector<std::string> components;
  size_t start = 0;
  while (true) {
    const size_t colon = actionString.find(QuestActionConstants::kActionStringSeparator, start);
    if (colon == std::string_view::npos) {
      components.emplace_back(actionString.substr(start));
      return components;
    }
    components.emplace_back(actionString.substr(start, colon - start));
    start = colon + 1;
  }
}

std::string QuestActionManager::GetCommand(std::string_view actionString) {
  return GetCommandComponents(actionString).front();
}

bool QuestActionManager::IsValidAction(std::string_view actionString) const {
  if (actionString.empty()) return false;
  return _stringToTypeMap.Contains(GetCommand(actionString));
}

void QuestActionManager::PerformAction(std::string_view actionString) {
  // A manager made after the boot's own was let go initialises itself here.
  Initialize();
  if (!IsValidAction(actionString)) return;
  const auto components = GetCommandComponents(actionString);
  // Copy: an action may navigate, and navigation may come back here.
  const auto actions = _stringToTypeMap.At(components.front());
  for (const auto& action : actions) {
    if (action->Perform(components)) return;
  }
}

}  // namespace Tarnix::QuestActions
