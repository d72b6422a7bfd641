#pragma once

#include "base/multicast.h"

namespace Tarnix::Core {

/// Something that prepares content, and says how far it has come. Both events pass the sender.
class IProgressNotifier : public virtual Object {
 public:
  /// From 0 to 1.
  virtual float Progress() const = 0;

  Multicast<void(IProgressNotifier&)> ProgressUpdatedEvent;
  Multicast<void(IProgressNotifier&)> ProgressCompleteEvent;
};

}  // namespace Tarnix::Core
