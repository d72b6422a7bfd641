#pragma once

#include <string>

#include "base/format.h"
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

namespace IProgressNotifierExtensions {

inline bool IsProgressComplete(const IProgressNotifier& notifier) {
  return notifier.Progress() >= 1;
}

/// Squeezed into what is left above a starting percentage.
inline float GetProgress(const IProgressNotifier& notifier, float forceStartingPercent) {
  const float start = forceStartingPercent / 100;
  return start + (1 - start) * notifier.Progress();
}

inline std::string GetProgressPercentString(const IProgressNotifier& notifier,
                                            float forceStartingPercent) {
  return Format("{0:n0}%", GetProgress(notifier, forceStartingPercent) * 100);
}

}  // namespace IProgressNotifierExtensions
}  // namespace Tarnix::Core
