#pragma once

#include <cmath>
#include <string>

#include "base/format.h"
#include "base/log.h"
#include "base/multicast.h"
#include "base/numbers.h"

// The start's progress contract, which its preloaders share: it is the initialisation's own.
namespace Tarnix::Core::Initialization {

class IProgressNotifier;

/// Tells each listener on its own: the start waits on what follows a step's progress (the next
/// step, the screen that it uncovers), so one that fails is logged and holds neither the others
/// nor the step that told it.
class ProgressEvent final : public Multicast<void(IProgressNotifier&)> {
 public:
  void operator()(IProgressNotifier& sender) const {
    RaiseEach([](const std::exception& error) { Log::Exception(error, "a listener to progress"); },
              sender);
  }
};

/// Something that prepares content, and says how far it has come. Both events pass the sender.
/// They are every notifier's own members, held here once for all of them: a C++ interface can't
/// ask each class for an event of its own, and every notifier raises them the same way. They start
/// with no handler: an event with none raises to nobody, so a handler that does nothing, which
/// would spare a raise the test for emptiness, is not needed.
class IProgressNotifier : public virtual Object {
 public:
  ProgressEvent ProgressUpdatedEvent;
  ProgressEvent ProgressCompleteEvent;
  /// From 0 to 1.
  virtual float Progress() const = 0;
};

namespace IProgressNotifierExtensions {

inline bool IsProgressComplete(const IProgressNotifier& notifier) {
  return notifier.Progress() >= 1;
}

/// Squeezed into what is left above a starting percentage, from 0 to 1. A progress that is no
/// number (nothing of nothing done) has not begun, and one past either end stops there: the bar and
/// its label never show "NaN%" or more than the whole.
inline float GetProgress(const IProgressNotifier& notifier, float forceStartingPercent) {
  const float start = std::isnan(forceStartingPercent) ? 0 : Clamp01(forceStartingPercent / 100);
  const float progress = notifier.Progress();
  return start + (1 - start) * (std::isnan(progress) ? 0 : Clamp01(progress));
}

inline std::string GetProgressPercentString(const IProgressNotifier& notifier,
                                            float forceStartingPercent) {
  return Format("{0:n0}%", GetProgress(notifier, forceStartingPercent) * 100);
}

}  // namespace IProgressNotifierExtensions
}  // namespace Tarnix::Core::Initialization

namespace Tarnix::Core {

// The layers of the core that wait on progress (the boot, the pools' preloads, the downloads)
// name the contract from where they stand.
using Initialization::IProgressNotifier;
using Initialization::ProgressEvent;
namespace IProgressNotifierExtensions = Initialization::IProgressNotifierExtensions;

}  // namespace Tarnix::Core
