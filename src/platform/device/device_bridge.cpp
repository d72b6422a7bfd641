#include "platform/device/device_bridge.h"

#include <algorithm>

#include "base/log.h"
#include "base/static.h"
#include "base/strings.h"
#include "platform/device/desktop_bridge.h"

namespace Tarnix::Core {
namespace {

constexpr std::string_view kExternalSchemes[] = {"http://", "https://", "market://", "amzn://",
                                                 "itms-apps://"};

bool MayOpen(const std::string& url) {
  const std::string lowered = ToLower(url);
  return std::ranges::none_of(url, [](unsigned char each) { return each < ' '; }) &&
         std::ranges::any_of(kExternalSchemes,
                             [&](std::string_view scheme) { return lowered.starts_with(scheme); });
}

}  // namespace

IDeviceBridge& DeviceBridgeLocator::GetBridge() {
  if (!*_bridge) *_bridge = New<DesktopBridge>();
  return **_bridge;
}

void DeviceBridgeLocator::SetBridge(Ref<IDeviceBridge> bridge) {
  *_bridge = std::move(bridge);
}

bool OpenExternalUrl(const std::string& url) {
  if (!MayOpen(url)) {
    Log::Warning("Not opening \"{0}\": it is no web or store address.", url);
    return false;
  }
  // A system that fails to open it has not taken it: whoever asked goes on as after a no, rather
  // than stop with whatever it holds (a dialog up, a request under way).
  try {
    return DeviceBridgeLocator::GetBridge().OpenUrl(url);
  } catch (const std::exception& error) {
    Log::Warning("\"{0}\" could not be opened: {1}", url, error.what());
    return false;
  }
}

}  // namespace Tarnix::Core
