#pragma once

#include <string>
#include <vector>

#include "protocol/change_event.h"

namespace Tarnix::Core {

/// The change events of accounts that have left the device, each account's in a file of its own,
/// kept twice like the queue, until it signs in on the device again. They may wait there for
/// months, with nothing else holding them.
class SetAsideChangeEvents {
 public:
  /// Where the events kept for `account` wait for it.
  static std::string PathOf(int32_t account);
  /// Its copy, written second and removed first.
  static std::string CopyPathOf(int32_t account);
  static bool AnyFor(int32_t account);

  /// What waits for that account, from the file or, where the file is damaged, its copy.
  static std::vector<Ref<IChangeEvent>> Read(int32_t account);
  /// Adds them to what waits for that account; false when the file refuses them.
  static bool Add(int32_t account, const std::vector<Ref<IChangeEvent>>& events);
  /// As `Add`, and says so when they stay where they were.
  static bool SetAside(int32_t account, const std::vector<Ref<IChangeEvent>>& events);
  static bool Remove(int32_t account);
};

/// One event a version, the later one where two share it, in the order of their versions.
std::vector<Ref<IChangeEvent>> MergedByVersion(const std::vector<Ref<IChangeEvent>>& earlier,
                                               const std::vector<Ref<IChangeEvent>>& later);

}  // namespace Tarnix::Core
