#include "ui/widgets/flying/flying_object_config.h"

#include "base/static.h"

namespace Tarnix::Rewards::FlyingObject {
namespace {

Static<Ref<NullFlyingObjectConfig>> nullConfig;

}  // namespace

Ref<NullFlyingObjectConfig> NullFlyingObjectConfig::Instance() {
  if (!*nullConfig) *nullConfig = New<NullFlyingObjectConfig>();
  return *nullConfig;
}

bool IFlyingObjectConfigExtensions::IsValid(const IFlyingObjectConfig& config) {
  return !config.Settings().prefabName.empty();
}

void IFlyingObjectConfigExtensions::CallAllCallbacks(const IFlyingObjectConfig& config,
                                                     const Ref<SceneObject>& view) {
  const FlightSettings& settings = config.Settings();
  settings.viewLoadedCallback(view);
  settings.completionCallback();
  for (int i = 0; i < settings.count; ++i) settings.progressCallback(i);
}

}  // namespace Tarnix::Rewards::FlyingObject
