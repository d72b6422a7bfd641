#pragma once

#include <string>
#include <string_view>

#include "base/static.h"
#include "core/events/qz_event.h"

namespace Tarnix::Core {

/// The kinds of seen flag. An enumeration rather than a class of three fixed instances: the kinds
/// are fixed, and each one's `_name` is its text form, which `ToString` gives.
enum class SeenFlagType { Item, Quest, QuestComplete };

/// The kind's text form, which begins the key of each of its flags: "seenQuest_" for a quest's
/// introduction.
std::string_view ToString(SeenFlagType type);

/// Remembers on the device what the player has seen.
class SeenFlagManager final {
 public:
  SeenFlagManager() = delete;

  /// Raised with the identifier, the kind and the new state, only when that has changed.
  static QzEvent<const std::string&, SeenFlagType, bool>& OnSeenFlagChanged();

  /// The flag's key in the device's settings.
  static std::string GetKey(const std::string& identifier, SeenFlagType type);
  static bool HasSeen(const std::string& identifier, SeenFlagType type);
  static void MarkSeen(const std::string& identifier, SeenFlagType type, bool hasSeen);

 private:
  static inline Static<QzEvent<const std::string&, SeenFlagType, bool>> _onSeenFlagChanged;
};
}  // namespace Tarnix::Core
