#pragma once

#include "core/lifecycle/singleton.h"
#include "engine/authoring/asset.h"

namespace Tarnix::Core {

/// When the unconfirmed change events are written to the device, besides on pause and quit.
enum class OfflineCacheUpdateMode { UpdateOnAdd, UpdateOnFlush };

class ChangeEventControllerSettings final : public Asset {
 public:
  static void Describe(Fields<ChangeEventControllerSettings>& fields);

  /// Seconds between timed flushes, give or take half the window.
  float changeEventTimerInterval = 20;
  float changeEventTimerIntervalWindowWidth = 8;
  bool disableCECache = false;
  bool cantSendOnTimer = false;
  OfflineCacheUpdateMode offlineCacheUpdateMode = OfflineCacheUpdateMode::UpdateOnAdd;
};

/// Holds the settings for start-up. Where no scene has one, the defaults apply.
class ChangeEventControllerConfigurator final
    : public Singleton<ChangeEventControllerConfigurator> {
 public:
  static void Describe(Fields<ChangeEventControllerConfigurator>& fields);

  Ref<ChangeEventControllerSettings> settings = New<ChangeEventControllerSettings>();
};

}  // namespace Tarnix::Core
