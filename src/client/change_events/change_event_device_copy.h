#pragma once

#include <memory>
#include <string>
#include <vector>

#include "protocol/change_event.h"

namespace Tarnix::Core {

class ChangeEventAccounts;
class DeviceFlushes;
class ChangeEventController;

/// Change events kept twice on the device: in a file and in its copy, written in that order and
/// removed the other way round.
namespace TwiceKeptChangeEvents {

struct Read {
  /// What the file holds, or the copy where the file is damaged or an earlier state of the same
  /// events.
  std::vector<Ref<IChangeEvent>> events;
  bool fileWasThere = false;
  bool fromTheCopy = false;
};

/// With `numberedInTurn`, the events were kept as a queue numbers them, one version after another:
/// a file that isn't was damaged, and a copy that is stands in for it.
Read ReadBoth(const std::string& path, const std::string& copyPath, bool numberedInTurn = false);
bool WriteBoth(const std::string& path, const std::string& copyPath,
               const std::vector<Ref<IChangeEvent>>& events);
/// False when either is still there.
bool RemoveBoth(const std::string& path, const std::string& copyPath);
/// What one file holds; none when it can't be read. `skipped` counts its entries that are no
/// change event this game reads.
std::vector<Ref<IChangeEvent>> ReadOne(const std::string& path, size_t* skipped = nullptr);
bool Exists(const std::string& path);

}  // namespace TwiceKeptChangeEvents

/// The device's copy of the unconfirmed change events: the queue's file and its copy, which a
/// start reads back, and what must be on the device before any of them leaves.
class ChangeEventDeviceCopy {
 public:
  ChangeEventDeviceCopy(ChangeEventController& controller, ChangeEventAccounts& accounts);
  ~ChangeEventDeviceCopy();

  /// In the device's data folder, which is known from the start on.
  void Start();
  const std::string& CachePath() const { return _cachePath; }
  const std::string& CopyPath() const { return _cacheCopyPath; }

  /// Writes the unconfirmed events, then the models that show them.
  void CacheChangeEvents();
  /// Whether the device now holds every unconfirmed event. It does from then on, whatever becomes
  /// of the game; through a loss of power too, once the writer of files in order has flushed the
  /// queue's file there, which the models written after it wait for.
  bool KeepUnconfirmedChangeEvents();
  /// Until the events kept so far are on the device, flushing them there if the writer hasn't:
  /// none leaves for the server before, so that a server never has an event that a device which
  /// lost its power could number again.
  void WaitUntilKeptOnTheDevice();
  void RestoreCachedChangeEvents();
  /// False when the queue's file or its copy is still there.
  bool RemoveKeptQueue();
  /// For the rest of the run nothing more is written, as the queue now waits for a server that
  /// the device leaves: it may still go there from memory.
  void StopKeeping() { _stoppedKeeping = true; }
  /// Writes these in the place of the queue, file and copy; false when either refused. Once it has
  /// stopped keeping, it writes nothing.
  bool WriteQueue(const std::vector<Ref<IChangeEvent>>& events) const;
  /// Tells the player once each time the device stops keeping the events, not at every event.
  void NoteWhetherKept(bool kept);
  /// The last write of the unsent events failed.
  bool CouldNotKeep() const { return _couldNotKeep; }

 private:
  ChangeEventController& _controller;
  ChangeEventAccounts& _accounts;
  std::string _cachePath;
  std::string _cacheCopyPath;
  std::shared_ptr<DeviceFlushes> _flushes;
  bool _couldNotKeep = false;
  bool _stoppedKeeping = false;
};

}  // namespace Tarnix::Core
