#pragma once

#include <string>
#include <vector>

#include "base/multicast.h"
#include "base/object.h"
#include "base/ordered_map.h"
#include "base/static.h"

namespace Tarnix::Core {

struct PermissionsResult;

/// Asks the system for permissions, and reports the player's answers as one event. There is one,
/// made when it is first asked for. It keeps no bridge of its own but asks the device bridge of the
/// moment: one set after it was made (the stand-in's, a test's) is the system that answers.
class PermissionsRequester final : public Object {
 public:
  static constexpr char READ_PHONE_STATE_PERMISSION[] = "android.permission.READ_PHONE_STATE";
  static constexpr char READ_EXTERNAL_STORAGE_PERMISSION[] =
      "android.permission.READ_EXTERNAL_STORAGE";
  static constexpr char WRITE_EXTERNAL_STORAGE_PERMISSION[] =
      "android.permission.WRITE_EXTERNAL_STORAGE";
  static constexpr char GET_ACCCOUNTS_PERMISSION[] = "android.permission.GET_ACCOUNTS";

  /// Whether each permission was granted.
  using Statuses = OrderedMap<std::string, bool>;
  using PermissionsChangedCallback = void(const Statuses& statusesDict);

  static Ref<PermissionsRequester> Instance();
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<PermissionsChangedCallback>& OnPermissionRequestResult();

  bool HasPermission(const std::string& permission) const;
  bool HasPermissions(const std::vector<std::string>& permissions) const;
  void RequestPermissions(const std::vector<std::string>& permissions, const std::string& reason);
  /// Asks for those that aren't held yet. Even when all are, there is a result.
  void AskForGeneralPermissions(std::vector<std::string> permissionsWanted);
  void NotifyOfPermissionsChange(const Statuses& statusesDict);

 private:
  /// The one requester, made on first use.
  static inline Static<Ref<PermissionsRequester>> _instance;
  /// Starts with no handler: raising it then does nothing.
  static inline Static<Multicast<PermissionsChangedCallback>> _onPermissionRequestResult;
};

/// Where the system's answers to a request come: each answer whole, as one result. An answer that
/// lacks its names or their statuses, or whose two lists differ in length, raises none.
class PermissionsCallback {
 public:
  static void onRequestPermissionsResult(const PermissionsResult& dataContainer);
};

}  // namespace Tarnix::Core
