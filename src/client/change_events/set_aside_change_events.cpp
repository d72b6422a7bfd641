/*
 * Stores change events on disk for each account, as a file and its copy, and merges new events
 * into those already waiting. Add reads the pair, merges by version and writes both files again;
 * SetAside wraps it with a warning on failure. No state is held in memory here, so each call works
 * from the files.
 */
#include "client/change_events/set_aside_change_events.h"

#include <map>

#include "base/lists.h"
#include "base/log.h"
#include "client/change_events/change_event_device_copy.h"
#include "client/change_events/change_event_queue.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Core {

std::vector<Ref<IChangeEvent>> MergedByVersion(const std::vector<Ref<IChangeEvent>>& earlier,
                                               const std::vector<Ref<IChangeEvent>>& later) {
  // The map's ascending keys do both jobs, one entry per version and the order: versions 5 and 3,
  // then a later 5, come out as 3 and the later 5.
  std::map<uint32_t, Ref<IChangeEvent>> byVersion;
  for (const Ref<IChangeEvent>& event : earlier)
    byVersion[ChangeEventQueue::KeptVersionOf(event)] = event;
  // Must run after the loop over the earlier events, since the last assignment to a version is the
  // one kept.
  for (const Ref<IChangeEvent>& event : later)
    byVersion[ChangeEventQueue::KeptVersionOf(event)] = event;
  std::vector<Ref<IChangeEvent>> merged;
  for (const auto& [version, event] : byVersion) merged.push_back(event);
  return merged;
}

std::string SetAsideChangeEvents::PathOf(int32_t account) {
  return Format("{0}/changeEvents.account-{1}.pb", DeviceUtils::Instance()->PersistentDataPath(),
                account);
}

std::string SetAsideChangeEvents::CopyPathOf(int32_t account) {
  return Format("{0}/changeEvents.account-{1}.copy.pb",
                DeviceUtils::Instance()->PersistentDataPath(), account);
}

bool SetAsideChangeEvents::AnyFor(int32_t account) {
  return TwiceKeptChangeEvents::Exists(PathOf(account)) ||
         TwiceKeptChangeEvents::Exists(CopyPathOf(account));
}

std::vector<Ref<IChangeEvent>> SetAsideChangeEvents::Read(int32_t account) {
  // One file alone, as the first builds to set events aside left it, is read as it stands.
  const std::string path = PathOf(account);
  const TwiceKeptChangeEvents::Read kept =
      TwiceKeptChangeEvents::ReadBoth(path, CopyPathOf(account));
  // A missing file passes both branches, so an account with nothing set aside, or with just its
  // copy left, logs nothing here.
  if (kept.fileWasThere && kept.fromTheCopy) {
    Log::Warning("The change events set aside in {0} are damaged; their copy restores them", path);
  } else if (kept.fileWasThere && kept.events.empty()) {
    Log::Warning("The change events set aside in {0} are damaged and have no copy", path);
  }
  return kept.events;
}

bool SetAsideChangeEvents::Add(int32_t account, const std::vector<Ref<IChangeEvent>>& events) {
  // Added to what waits for that account already: a later event of the same version replaces it.
  return TwiceKeptChangeEvents::WriteBoth(PathOf(account), CopyPathOf(account),
                                          MergedByVersion(Read(account), events));
}

// On false the caller must go on holding the events itself.
bool SetAsideChangeEvents::SetAside(int32_t account, const std::vector<Ref<IChangeEvent>>& events) {
  if (Add(account, events)) return true;
  Log::Warning("Could not set aside {0} change events of account {1} in {2}; they stay kept",
               Count(events), account, PathOf(account));
  return false;
}

bool SetAsideChangeEvents::Remove(int32_t account) {
  return TwiceKeptChangeEvents::RemoveBoth(PathOf(account), CopyPathOf(account));
}

}  // namespace Tarnix::Core
