/*
 * Passes permission questions and requests to the device bridge installed at the moment of the
 * call, and turns its answer into one event. A request carries a static callback, which checks the
 * answer, makes a map of it and hands that to the single requester. The requester then raises the
 * event with the map.
 */
#include "platform/device/permissions_requester.h"

#include "base/static.h"
#include "platform/device/device_bridge.h"

namespace Tarnix::Core {
void PermissionsCallback::onRequestPermissionsResult(const PermissionsResult& dataContainer) {
  if (!dataContainer.requested || !dataContainer.statuses) return;
  const std::vector<std::string>& requested = *dataContainer.requested;
  const std::vector<int>& statuses = *dataContainer.statuses;
  // Names and statuses are paired by index below, so a shorter status list would be read past its
  // end.
  if (requested.size() != statuses.size()) return;

  PermissionsRequester::Statuses answers;
  // Status 0 means granted and anything else refused: {"A", "B"} with {0, -1} gives A true and B
  // false.
  for (size_t i = 0; i < requested.size(); ++i) answers[requested[i]] = statuses[i] == 0;
  PermissionsRequester::Instance()->NotifyOfPermissionsChange(answers);
}

Ref<PermissionsRequester> PermissionsRequester::Instance() {
  if (!*_instance) *_instance = New<PermissionsRequester>();
  return *_instance;
}

Multicast<PermissionsRequester::PermissionsChangedCallback>&
PermissionsRequester::OnPermissionRequestResult() {
  return *_onPermissionRequestResult;
}

bool PermissionsRequester::HasPermission(const std::string& permission) const {
  return HasPermissions({permission});
}

bool PermissionsRequester::HasPermissions(const std::vector<std::string>& permissions) const {
  return DeviceBridgeLocator::GetBridge().HasPermissions(permissions);
}

void PermissionsRequester::RequestPermissions(const std::vector<std::string>& permissions,
                                              const std::string& reason) {
  DeviceBridgeLocator::GetBridge().RequestPermissions(
      permissions, reason, &PermissionsCallback::onRequestPermissionsResult);
}

void PermissionsRequester::AskForGeneralPermissions(std::vector<std::string> permissionsWanted) {
  if (permissionsWanted.empty()) return;

  // An empty wish list has already returned, but a list emptied here still goes to the bridge,
  // whose answer then raises the event with an empty map.
  std::erase_if(permissionsWanted,
                [this](const std::string& permission) { return HasPermission(permission); });
  RequestPermissions(
      permissionsWanted,
      "Those permissions are needed to save your user state, and write to external storage");
}

void PermissionsRequester::NotifyOfPermissionsChange(const Statuses& statusesDict) {
  OnPermissionRequestResult()(statusesDict);
}

}  // namespace Tarnix::Core
