/*
 * Keeps each seen flag as an integer setting under the kind's prefix joined to the identifier, and
 * raises an event when one changes. A flag that is unset has its key deleted, so a missing key
 * stands for unseen.
 */
#include "client/models/seen_flags.h"

#include "base/static.h"
#include "engine/storage/settings.h"

namespace Tarnix::Core {

QzEvent<const std::string&, SeenFlagType, bool>& SeenFlagManager::OnSeenFlagChanged() {
  return *_onSeenFlagChanged;
}

std::string SeenFlagManager::GetKey(const std::string& identifier, SeenFlagType type) {
  // A Quest flag for "12" gets the key "seenQuest_12", apart from an Item flag's "seenItem_12".
  return std::string(ToString(type)) + identifier;
}

bool SeenFlagManager::HasSeen(const std::string& identifier, SeenFlagType type) {
  return Settings::GetInt(GetKey(identifier, type)) != 0;
}

void SeenFlagManager::MarkSeen(const std::string& identifier, SeenFlagType type, bool hasSeen) {
  if (hasSeen == HasSeen(identifier, type)) return;

  if (hasSeen) {
    Settings::SetInt(GetKey(identifier, type), 1);
  } else {
    Settings::DeleteKey(GetKey(identifier, type));
  }
  // Raised after the write, so a listener that calls HasSeen gets the new state.
  OnSeenFlagChanged().Invoke(identifier, type, hasSeen);
}

std::string_view ToString(SeenFlagType type) {
  switch (type) {
    case SeenFlagType::Item:
      return "seenItem_";
    case SeenFlagType::Quest:
      return "seenQuest_";
    case SeenFlagType::QuestComplete:
      return "seenQuestComplete_";
  }
  return "";
}

}  // namespace Tarnix::Core
