#pragma once

#include <vector>

#include "protocol/change_event.h"

namespace Tarnix {
class ChangeEventMessageList;
class SelfDescribingProtobufMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

/// Change events in the order of their versions. The events are shared: adding one, and so copying
/// a queue, writes the version into the event itself. A queue is a plain value, replaced whole at
/// every reset, not an `Object`: its description (`ToString`) and its enumeration (`begin`, `end`)
/// are plain members, as no class derives from it to change them.
class ChangeEventQueue {
 public:
  ChangeEventQueue() = default;
  explicit ChangeEventQueue(uint32_t changeEventVersion) : _base(changeEventVersion) {}
  /// The source is a reference, so there is no missing queue to refuse.
  ChangeEventQueue(const ChangeEventQueue& otherQueue);
  ChangeEventQueue(ChangeEventQueue&&) = default;
  ChangeEventQueue& operator=(ChangeEventQueue&&) = default;

  /// What the first event added to the empty queue receives.
  uint32_t BaseChangeEventVersion() const { return _base; }
  void SetBaseChangeEventVersion(uint32_t version) { _base = version; }
  uint32_t NextChangeEventVersion() const;
  /// The last event's version; for an empty queue the one before its base, and 0 (none) before a
  /// base of 0, which only a damaged file on the device can give.
  uint32_t LastChangeEventVersion() const;
  bool IsEmpty() const { return _queue.empty(); }

  /// Whether there is an event and it has a header. One that is broken is reported.
  static bool CheckEvent(const Ref<IChangeEvent>& changeEvent);
  // These leave a broken event out.
  void AddChangeEvent(const Ref<IChangeEvent>& changeEvent);
  void AddChangeEventWithoutVersionChange(const Ref<IChangeEvent>& changeEvent);
  void AddEventsFromQueue(const ChangeEventQueue& otherQueue);
  void DiscardChangeEventsBeforeVersion(uint32_t givenVersion);
  /// Moves the first `count` events, with their versions, into a queue of their own; this one
  /// goes on from the next version.
  ChangeEventQueue TakeFirst(size_t count);

  std::vector<Ref<SelfDescribingProtobufMessage>> GetSelfDescribedMessageList() const;
  const std::vector<Ref<IChangeEvent>>& ToArray() const { return _queue; }
  auto begin() const { return _queue.begin(); }
  auto end() const { return _queue.end(); }

  std::string VersionDescription() const;
  std::string ToString() const;

  /// The version that a kept event carries; 0 when it has no header.
  static uint32_t KeptVersionOf(const Ref<IChangeEvent>& changeEvent);
  /// The first and the last of their versions, or "none".
  static std::string VersionsOf(const std::vector<Ref<IChangeEvent>>& events);

 private:
  std::vector<Ref<IChangeEvent>> _queue;
  uint32_t _base = 0;
};

namespace ChangeEventMessageListExtensions {
/// Skips entries that are not change events, logging each, and counts them in `skipped`.
std::vector<Ref<IChangeEvent>> GetChangeEventList(const ChangeEventMessageList& list,
                                                  size_t* skipped = nullptr);
}  // namespace ChangeEventMessageListExtensions

}  // namespace Tarnix::Core
