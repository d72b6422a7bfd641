#include "client/change_events/change_event_device_copy.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <optional>

#include "base/lists.h"
#include "base/log.h"
#include "client/change_events/change_event_accounts.h"
#include "client/change_events/change_event_controller.h"
#include "client/context/game_context_controller.h"
#include "engine/runtime/workers.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/breadcrumb.h"
#include "protocol/messages/core/change_event.gen.h"
#include "protocol/protobuf_cache.h"

namespace Tarnix::Core {
namespace {

using ChangeEventCache = ProtobufCache<ChangeEventMessageList>;

/// Whether `copy` is a later state of the same events than `events`: it reaches further, and each
/// version that both hold is the same event in both. A file cut short where an event ended, or one
/// that a loss of power took back to an earlier write, is such an earlier state; so is one that
/// couldn't be written while its copy was. A file written
/// after a reset of the numbering, whose copy a kill left behind, holds other events under the same
/// versions, and stands.
bool IsEarlierStateOf(const std::vector<Ref<IChangeEvent>>& events,
                      const std::vector<Ref<IChangeEvent>>& copy) {
  if (events.empty() || copy.empty()) return false;
  if (ChangeEventQueue::KeptVersionOf(copy.back()) <=
      ChangeEventQueue::KeptVersionOf(events.back()))
    return false;
  std::map<uint32_t, Bytes> copied;
  for (const Ref<IChangeEvent>& event : copy)
    copied[ChangeEventQueue::KeptVersionOf(event)] = event->Serialize();
  return std::ranges::all_of(events, [&](const Ref<IChangeEvent>& event) {
    const auto same = copied.find(ChangeEventQueue::KeptVersionOf(event));
    return same == copied.end() || same->second == event->Serialize();
  });
}

/// Whether the event after these would be numbered past the last version there is, wrapping to 0:
/// a queue starts on from a server's version, which leaves room for far more events than it
/// holds, so only a damaged file numbers them so. An event without its header is left out.
bool RunsPastTheLastVersion(const std::vector<Ref<IChangeEvent>>& events) {
  std::optional<uint32_t> first;
  uint32_t last = 0;
  for (const Ref<IChangeEvent>& event : events) {
    if (!event->GetChangeEventMessage()) continue;
    last = ChangeEventQueue::KeptVersionOf(event);
    if (!first) first = last;
  }
  return first && (*first > ChangeEventController::kLargestServerChangeEventVersion + 1 ||
                   last == UINT32_MAX);
}

/// Whether the versions run on one from another, from a first that isn't 0, as every queue numbers
/// its events, and leave the next a number. A bit flipped in a version leaves the file whole in
/// form, and the server would pass such events over as applied, or refuse them. An event without
/// its header is left out: the restore drops it.
bool IsNumberedInTurn(const std::vector<Ref<IChangeEvent>>& events) {
  std::optional<uint64_t> next;
  for (const Ref<IChangeEvent>& event : events) {
    if (!event->GetChangeEventMessage()) continue;
    const uint64_t version = ChangeEventQueue::KeptVersionOf(event);
    if (version == 0 || (next && version != *next)) return false;
    next = version + 1;
  }
  return !RunsPastTheLastVersion(events);
}

}  // namespace

std::vector<Ref<IChangeEvent>> TwiceKeptChangeEvents::ReadOne(const std::string& path,
                                                              size_t* skipped) {
  if (skipped) *skipped = 0;
  const Ref<ChangeEventMessageList> list = ChangeEventCache(path).ReadFromCache();
  if (!list) return {};
  return ChangeEventMessageListExtensions::GetChangeEventList(*list, skipped);
}

bool TwiceKeptChangeEvents::Exists(const std::string& path) {
  return ChangeEventCache(path).CacheExists();
}

TwiceKeptChangeEvents::Read TwiceKeptChangeEvents::ReadBoth(const std::string& path,
                                                            const std::string& copyPath,
                                                            bool numberedInTurn) {
  Read read{.fileWasThere = ChangeEventCache(path).CacheExists()};
  size_t skippedInTheFile = 0;
  size_t skippedInTheCopy = 0;
  read.events = ReadOne(path, &skippedInTheFile);
  // The copy is written after the file and is gone whenever the file is cleared: it holds what
  // the file held, or held one write before, or what the file couldn't take.
  std::vector<Ref<IChangeEvent>> copy = ReadOne(copyPath, &skippedInTheCopy);
  // Of a queue, a file numbered out of turn was damaged, and so was a copy. So was one with an
  // entry that no change event reads, wherever it stood: one lost at either end leaves the rest in
  // turn, and one at the front would leave a gap before them that the server refuses.
  const bool fileIsSound =
      skippedInTheFile == 0 && (!numberedInTurn || IsNumberedInTurn(read.events));
  const bool copyIsSound =
      !copy.empty() && skippedInTheCopy == 0 && (!numberedInTurn || IsNumberedInTurn(copy));
  if ((read.events.empty() && !copy.empty()) ||
      (copyIsSound && (!fileIsSound || IsEarlierStateOf(read.events, copy)))) {
    read.events = std::move(copy);
    read.fromTheCopy = true;
  }
  return read;
}

bool TwiceKeptChangeEvents::WriteBoth(const std::string& path, const std::string& copyPath,
                                      const std::vector<Ref<IChangeEvent>>& events) {
  const auto list = New<ChangeEventMessageList>(events);
  return ChangeEventCache(path).WriteToCache(list) && ChangeEventCache(copyPath).WriteToCache(list);
}

bool TwiceKeptChangeEvents::RemoveBoth(const std::string& path, const std::string& copyPath) {
  // The copy first: a file without its copy is read as it stands.
  return ChangeEventCache(copyPath).DeleteCache() && ChangeEventCache(path).DeleteCache();
}

/// Which writes of the queue's file are known to be on the device. Written on the main thread,
/// flushed there or by the writer of files in order, whichever comes first.
class DeviceFlushes {
 public:
  /// For a write just made; returns its number.
  uint64_t Ask() { return ++_asked; }
  /// Every write up to `write` is on the device.
  void Done(uint64_t write) {
    uint64_t done = _done.load();
    while (done < write && !_done.compare_exchange_weak(done, write)) {
    }
  }
  uint64_t Asked() const { return _asked; }
  bool AllDone() const { return _done.load() >= _asked; }

 private:
  uint64_t _asked = 0;  // the main thread's alone
  std::atomic<uint64_t> _done = 0;
};

ChangeEventDeviceCopy::ChangeEventDeviceCopy(ChangeEventController& controller,
                                             ChangeEventAccounts& accounts)
    : _controller(controller), _accounts(accounts) {}

ChangeEventDeviceCopy::~ChangeEventDeviceCopy() = default;

void ChangeEventDeviceCopy::Start() {
  const std::string folder = DeviceUtils::Instance()->PersistentDataPath();
  _cachePath = folder + "/changeEvents.pb";
  _cacheCopyPath = folder + "/changeEvents.copy.pb";
  if (!_flushes) _flushes = std::make_shared<DeviceFlushes>();
}

void ChangeEventDeviceCopy::CacheChangeEvents() {
  if (!_controller._hasBeenInitialized || _stoppedKeeping) return;
  _controller.RaiseGameContextVersion(_controller._changeEvents.LastChangeEventVersion(), false);
  // The models kept on the device show what these events did, and their header names the last
  // one's version: the events are kept first, so that a crash at any moment leaves the models no
  // further on than their events. Models kept ahead would show a player what the server never
  // hears of, and the next events would be numbered past the lost ones.
  if (!_controller._settings->disableCECache && !KeepUnconfirmedChangeEvents()) return;
  GameContextController::SaveUserToOfflineCache();
}

bool ChangeEventDeviceCopy::KeepUnconfirmedChangeEvents() {
  if (_stoppedKeeping) return true;  // none is for the device any more
  const bool leftTheirs = _accounts.LeaveTheirsBeforeKeeping();
  if (_accounts.KeepsBesideTheirs()) return _accounts.KeepBesideTheirs();

  // Events held for an account that the login hasn't named yet stay ahead of the rest. Each is
  // written with the version it has, not numbered again from the batch's base: the batch and the
  // queue after it are numbered in turn already, the batch left with those numbers, and the held
  // ones belong to another numbering.
  std::vector<Ref<IChangeEvent>> unconfirmed = _accounts.Held();
  std::ranges::copy(_controller.Unconfirmed(), std::back_inserter(unconfirmed));
  LeaveBreadcrumb("ChangeEventController#CacheChangeEvents - start: {0}", Count(unconfirmed));
  // They still go to the server from memory, but a crash before then would lose them. A second
  // copy, written after the first, stands in for a file that is damaged later. The copy is on the
  // device once written; the file is kept through the game's end at once, and on the device once
  // the writer of files in order has flushed it between the frames, or a send has: until then its
  // copy stands in for it through a loss of power too.
  const auto list = New<ChangeEventMessageList>(unconfirmed);
  // Each is written whatever became of the other, so that one that can't be, as with a folder in
  // its place, leaves them in the other.
  const bool inTheFile = ChangeEventCache(_cachePath).WriteToCacheUnflushed(list);
  const bool inTheCopy = ChangeEventCache(_cacheCopyPath).WriteToCache(list);
  const bool kept = inTheFile || inTheCopy;
  if (inTheFile) {
    // Ahead of the models that the same save queues behind it.
    Workers::RunInOrder([flushes = _flushes, path = _cachePath, write = _flushes->Ask()] {
      if (ProtobufCacheFile::FlushToDevice(path)) flushes->Done(write);
    });
  }
  if (kept && !(inTheFile && inTheCopy)) {
    Log::Warning("Could not write {0}; the unsent change events are kept in {1} alone",
                 inTheFile ? _cacheCopyPath : _cachePath, inTheFile ? _cachePath : _cacheCopyPath);
  } else if (!kept) {
    Log::Warning("Could not keep {0} unsent change events in {1}; the models are kept as they were",
                 Count(unconfirmed), _cachePath);
  }
  NoteWhetherKept(kept);
  if (kept && leftTheirs) _accounts.ForgetWhatWasKeptBesideTheirs();
  LeaveBreadcrumb("ChangeEventController#CacheChangeEvents - done: {0}", Count(unconfirmed));
  return kept;
}

void ChangeEventDeviceCopy::NoteWhetherKept(bool kept) {
  // A listener that throws is logged: the game that queued the event goes on.
  if (!kept && !std::exchange(_couldNotKeep, true)) {
    ChangeEventController::OnCouldNotKeepChangeEvents().RaiseEach([](const std::exception& error) {
      Log::Exception(error, "a listener of change events that can't be kept");
    });
  }
  if (kept) _couldNotKeep = false;
}

bool ChangeEventDeviceCopy::WriteQueue(const std::vector<Ref<IChangeEvent>>& events) const {
  return _stoppedKeeping || TwiceKeptChangeEvents::WriteBoth(_cachePath, _cacheCopyPath, events);
}

void ChangeEventDeviceCopy::WaitUntilKeptOnTheDevice() {
  // Usually the writer has flushed them between the frames; the writer may be busy with a large
  // save of the models, so a send that comes first flushes them itself rather than wait for it.
  if (!_flushes || _flushes->AllDone()) return;
  const uint64_t written = _flushes->Asked();
  if (ProtobufCacheFile::FlushToDevice(_cachePath)) {
    _flushes->Done(written);
  } else {
    Log::Warning("Could not flush the unsent change events in {0} to the device", _cachePath);
  }
}

void ChangeEventDeviceCopy::RestoreCachedChangeEvents() {
  TwiceKeptChangeEvents::Read kept =
      TwiceKeptChangeEvents::ReadBoth(_cachePath, _cacheCopyPath, true);
  if (kept.fromTheCopy && kept.fileWasThere)
    Log::Warning("The kept change events in {0} are damaged; their copy restores them", _cachePath);
  std::vector<Ref<IChangeEvent>>& events = kept.events;
  // An event that lost its header can't be numbered or checked by the server: it goes, the rest
  // stay.
  if (const size_t broken = std::erase_if(events, std::not_fn(ChangeEventQueue::CheckEvent)))
    Log::Warning("Dropped {0} kept change events that had no header", broken);
  if (_accounts.HoldWhatAStartFinds(events)) return;

  // Otherwise the file stays until it is rewritten, so that a crash before then loses nothing.
  if (events.empty() || _controller._settings->disableCECache) RemoveKeptQueue();
  if (events.empty()) return;

  if (RunsPastTheLastVersion(events)) {
    // Neither copy is sound, and the event after these would wrap to 0, which the server passes
    // over as applied long ago. Their versions can't be trusted: they wait, kept, for the server's
    // version to number them on from it, as what the player does before that is.
    Log::Warning(
        "The kept change events in {0}, {1}, are numbered past the last version there is; the "
        "server's version numbers them",
        _cachePath, ChangeEventQueue::VersionsOf(events));
    for (const Ref<IChangeEvent>& event : events) _controller._changeEvents.AddChangeEvent(event);
    _controller._waitForTheServersVersion = true;
    return;
  }
  _controller.ResetQueuesWithChangeEventVersion(events.front()->GetChangeEventMessage()->version);
  for (const Ref<IChangeEvent>& event : events)
    _controller._changeEvents.AddChangeEventWithoutVersionChange(event);
  const uint32_t lastVersion = _controller._changeEvents.LastChangeEventVersion();
  LeaveBreadcrumb(
      "ChangeEventController#RestoreCachedChangeEvents loaded {0} events with last version: {1}",
      Count(events), lastVersion);
  _controller.RaiseGameContextVersion(lastVersion, true);
}

bool ChangeEventDeviceCopy::RemoveKeptQueue() {
  // The copy goes first, so that a crash in between leaves no copy that outlives its file and
  // would bring back events that the server has.
  const bool copyGone = ChangeEventCache(_cacheCopyPath).DeleteCache();
  ChangeEventCache cache(_cachePath);
  if (copyGone && !cache.CacheExists()) return true;
  LeaveBreadcrumb("ChangeEventController#ClearChangeEventCache");
  // A folder that refuses a removal refuses writes too (read-only): the next start sends what is
  // left again. Those the server has it passes over by their versions; only events that a reset
  // dropped could come back under versions that are free again, and the server checks each.
  if (cache.DeleteCache() && copyGone) return true;
  Log::Warning("Could not remove the change events in {0}; a later start sends them again",
               _cachePath);
  return false;
}

}  // namespace Tarnix::Core
