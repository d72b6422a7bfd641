/*
 * Holds one replaceable source in a function-local static, which exists from its first use, so a
 * constant in another file can register during start-up.
 */
#include "platform/device/device_constants.h"

#include "base/errors.h"

namespace Tarnix::Core::DeviceConstants {
namespace {

Source& Current() {
  static Source source;
  return source;
}

}  // namespace

Ref<IDeviceConstants> Instance() {
  if (!Current()) throw InvalidOperationError("No model serves the device's constants");
  return Current()();
}

bool IsAvailable() {
  return Current() && Instance()->HasData();
}

Served::Served(Source source) {
  Current() = std::move(source);
}

}  // namespace Tarnix::Core::DeviceConstants
