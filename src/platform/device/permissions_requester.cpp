#include "platform/device/permissions_requester.h"

#include "base/static.h"
#include "platform/device/device_bridge.h"

namespace Tarnix::Core {

void PermissionsCallback::onRequestPermissionsResult(const PermissionsResult& dataContainer) {
  if (!dataContainer.requested || !dataContainer.statuses) return;
  const std::vector<std::string>& requested = *dataContainer.requested;
  const std::vector<int>& statuses = *dataContainer.statuses;
  if (requested.size() != statuses.size()) return;

  PermissionsRequester::Statuses answers;
  for (size_t i = 0; i < requested.size(); ++i) answers[requested[i]] = statuses[i] == 0;
  PermissionsRequester::NotifyOfPermissionsChange(answers);
}

}  // namespace Tarnix::Core

namespace Tarnix::Core::PermissionsRequester {
namespace {

Static<Multicast<PermissionsChangedCallback>> requestResult;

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
  DeviceBridgeLocator::GetBridge().RequestPermissions(
      permissions, reason, &PermissionsCallback::onRequestPermissionsResult);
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
