#include "ui/widgets/flying/flying_object_config.h"

#include "base/log.h"
#include "base/static.h"
#include "core/debug/qz_debug.h"

namespace Tarnix::Rewards::FlyingObject {
namespace {

Static<Ref<NullFlyingObjectConfig>> nullConfig;

}  // namespace

// Each of the null configuration's members passes the trace hook, where a developer may look for
// a flight that was asked of nothing.

Ref<NullFlyingObjectConfig> NullFlyingObjectConfig::Instance() {
  Core::QzDebug::LogMethod();
  if (!*nullConfig) *nullConfig = New<NullFlyingObjectConfig>();
  return *nullConfig;
}

const FlightSettings& NullFlyingObjectConfig::Settings() const {
  Core::QzDebug::LogMethod();
  return _nothing;
}

void NullFlyingObjectConfig::SetSettings(FlightSettings) {
  Core::QzDebug::LogMethod();
}

bool IFlyingObjectConfigExtensions::IsValid(const IFlyingObjectConfig& config) {
  return !config.Settings().prefabName.empty();
}

void IFlyingObjectConfigExtensions::CallAllCallbacks(const IFlyingObjectConfig& config,
                                                     const Ref<SceneObject>& view) {
  const FlightSettings& settings = config.Settings();
  // Each is its listener's own: one that throws keeps none after it from hearing, as in a flight.
  Log::Guard("a flight's start", [&] { settings.viewLoadedCallback(view); });
  Log::Guard("a flight's completion", [&] { settings.completionCallback(); });
  for (int i = 0; i < settings.count; ++i) {
    Log::Guard("a flying copy's landing report", [&] { settings.progressCallback(i); });
  }
}

}  // namespace Tarnix::Rewards::FlyingObject
