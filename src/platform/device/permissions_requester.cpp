#include "platform/device/permissions_requester.h"

#include "base/static.h"
#include "platform/device/device_bridge.h"

namespace Tarnix::Core::PermissionsRequester {
namespace {

Static<Multicast<PermissionsChangedCallback>> requestResult;

void OnRequestPermissionsResult(const PermissionsResult& result) {
  if (result.requested.size() != result.statuses.size()) return;

  Statuses statuses;
  for (size_t i = 0; i < result.requested.size(); ++i) {
    statuses[result.requested[i]] = result.statuses[i] == 0;
  }
  NotifyOfPermissionsChange(statuses);
}

}  // namespace

Multicast<PermissionsChangedCallback>& OnPermissionRequestResult() {
  return *requestResult;
}

bool HasPermission(const std::string& permission) {
  return HasPermissions({permission});
}

bool HasPermissions(const std::vector<std::string>& permissions) {
  return DeviceBridgeLocator::GetBridge().HasPermissions(permissions);
}

void RequestPermissions(const std::vector<std::string>& permissions, const std::string& reason) {
  DeviceBridgeLocator::GetBridge().RequestPermissions(permissions, reason,
                                                      &OnRequestPermissionsResult);
}

void AskForGeneralPermissions(std::vector<std::string> permissionsWanted) {
  if (permissionsWanted.empty()) return;

  std::erase_if(permissionsWanted, &HasPermission);
  RequestPermissions(
      permissionsWanted,
      "Those permissions are needed to save your user state, and write to external storage");
}

void NotifyOfPermissionsChange(const Statuses& statusesDict) {
  OnPermissionRequestResult()(statusesDict);
}

}  // namespace Tarnix::Core::PermissionsRequester
