#include "client/models/seen_flags.h"

#include "base/static.h"
#include "engine/storage/settings.h"

namespace Tarnix::Core::SeenFlagManager {
namespace {

Static<QzEvent<const std::string&, SeenFlagType, bool>> seenFlagChanged;

}  // namespace

QzEvent<const std::string&, SeenFlagType, bool>& OnSeenFlagChanged() {
  return *seenFlagChanged;
}

std::string GetKey(const std::string& identifier, SeenFlagType type) {
  return std::string(ToString(type)) + identifier;
}

bool HasSeen(const std::string& identifier, SeenFlagType type) {
  return Settings::GetInt(GetKey(identifier, type)) != 0;
}

void MarkSeen(const std::string& identifier, SeenFlagType type, bool hasSeen) {
  if (hasSeen == HasSeen(identifier, type)) return;

  if (hasSeen) {
    Settings::SetInt(GetKey(identifier, type), 1);
  } else {
    Settings::DeleteKey(GetKey(identifier, type));
  }
  OnSeenFlagChanged().Invoke(identifier, type, hasSeen);
}

}  // namespace Tarnix::Core::SeenFlagManager

namespace Tarnix::Core {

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
