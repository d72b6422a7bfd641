#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/ordered_map.h"

/// Asks the system for permissions, and reports the player's answers as one event.
namespace Tarnix::Core::PermissionsRequester {

inline constexpr char READ_PHONE_STATE_PERMISSION[] = "android.permission.READ_PHONE_STATE";
inline constexpr char READ_EXTERNAL_STORAGE_PERMISSION[] =
    "android.permission.READ_EXTERNAL_STORAGE";
inline constexpr char WRITE_EXTERNAL_STORAGE_PERMISSION[] =
    "android.permission.WRITE_EXTERNAL_STORAGE";
inline constexpr char GET_ACCCOUNTS_PERMISSION[] = "android.permission.GET_ACCOUNTS";

/// Whether each permission was granted.
using Statuses = OrderedMap<std::string, bool>;
using PermissionsChangedCallback = void(const Statuses& statusesDict);

Multicast<PermissionsChangedCallback>& OnPermissionRequestResult();

bool HasPermission(const std::string& permission);
bool HasPermissions(const std::vector<std::string>& permissions);
void RequestPermissions(const std::vector<std::string>& permissions, const std::string& reason);
/// Asks for those that aren't held yet. Even when all are, there is a result.
void AskForGeneralPermissions(std::vector<std::string> permissionsWanted);
void NotifyOfPermissionsChange(const Statuses& statusesDict);

}  // namespace Tarnix::Core::PermissionsRequester

namespace Tarnix::Core {

struct PermissionsResult;

/// Where the system's answers to a request come: each answer whole, as one result. An answer that
/// lacks its names or their statuses, or whose two lists differ in length, raises none.
class PermissionsCallback {
 public:
  static void onRequestPermissionsResult(const PermissionsResult& dataContainer);
};

}  // namespace Tarnix::Core
