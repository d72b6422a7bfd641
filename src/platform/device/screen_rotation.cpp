/*
 * Hands out one shared rotation setting, which callers may change in place.
 */
#include "platform/device/screen_rotation.h"

#include "base/static.h"

namespace Tarnix::Core {

ScreenRotation& ScreenRotation::Current() {
  static Static<ScreenRotation> current;
  return *current;
}

}  // namespace Tarnix::Core
