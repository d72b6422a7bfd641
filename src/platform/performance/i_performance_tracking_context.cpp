/*
 * Holds one replaceable source in static storage and calls it afresh for each request, so the
 * context itself isn't cached here.
 */
#include "platform/performance/i_performance_tracking_context.h"

#include "base/errors.h"

namespace Tarnix::PerformanceTracking::PerformanceTrackingContext {
namespace {

Source& Current() {
  // Built on first use, so a constant in another file can register before this file's statics are
  // initialised.
  static Source source;
  return source;
}

}  // namespace

Ref<IPerformanceTrackingContext> Instance() {
  if (!Current()) throw InvalidOperationError("Nothing serves the performance tracker's context");
  return Current()();
}

Served::Served(Source source) {
  Current() = std::move(source);
}

}  // namespace Tarnix::PerformanceTracking::PerformanceTrackingContext
