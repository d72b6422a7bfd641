/*
 * Installs a simulated device as the bridge while the scene is enabled, and shows what it holds.
 * An ask sets whether the device refuses, then goes through the requester; the device answers
 * inside that call, and the answer returns through the requester's event to the handler that
 * writes the answer line and the rows. Enabling has to come before an ask or a take-back, because
 * it makes the device that both use.
 */
#include "platform/device/permissions_scene.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "base/format.h"
#include "base/strings.h"
#include "engine/ui/text_graphic.h"
#include "platform/device/desktop_bridge.h"

namespace Tarnix::Core {

/// A device that holds what the scene says, and answers a request at once: all granted, or, while
/// it is told to refuse, all refused.
class PermissionsSceneDevice final : public DesktopBridge {
 public:
  bool HasPermissions(const std::vector<std::string>& permissions) override {
    return std::ranges::all_of(permissions,
                               [&](const std::string& name) { return held.contains(name); });
  }
  void RequestPermissions(const std::vector<std::string>& permissions, const std::string&,
                          Delegate<void(const PermissionsResult&)> onResult) override {
    // The grant is stored before the answer goes out, because the scene's handler runs inside
    // `onResult` and reads the held set again for its rows. A refusal removes nothing that was
    // already held.
    if (!refusing) held.insert(permissions.begin(), permissions.end());
    // One status per name keeps the two lists equal in length, as the callback demands: two names
    // refused give {-1, -1}. An empty request still gets an answer, with two empty lists.
    onResult({.requested = permissions,
              .statuses = std::vector<int>(permissions.size(), refusing ? -1 : 0)});
  }

  std::set<std::string> held{PermissionsRequester::READ_EXTERNAL_STORAGE_PERMISSION};
  bool refusing = false;
};

namespace {

/// "android.permission.READ_PHONE_STATE" as "read phone state".
std::string Plainly(const std::string& permission) {
  // Without a dot, `rfind` gives `npos`, and adding 1 wraps it to 0, so the whole name is kept.
  std::string name = permission.substr(permission.rfind('.') + 1);
  std::ranges::replace(name, '_', ' ');
  return ToLower(name);
}

std::string Capitalized(std::string text) {
  // `toupper` is undefined for negative values other than `EOF`, which a plain `char` may hold,
  // hence the cast.
  if (!text.empty()) text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  return text;
}

std::string Listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // The last name is joined by "and", the earlier ones by commas: three names read "a, b and c",
    // two read "a and b".
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

}  // namespace

const std::vector<std::string>& PermissionsScene::Permissions() {
  // The order is the rows' order: `TakeBack` and `Refresh` both use a row's number as an index
  // here.
  static const std::vector<std::string> permissions{
      PermissionsRequester::READ_PHONE_STATE_PERMISSION,
      PermissionsRequester::READ_EXTERNAL_STORAGE_PERMISSION,
      PermissionsRequester::WRITE_EXTERNAL_STORAGE_PERMISSION,
      PermissionsRequester::GET_ACCCOUNTS_PERMISSION};
  return permissions;
}

void PermissionsScene::Describe(Fields<PermissionsScene>& fields) {
  fields.Required("statusLines", &PermissionsScene::_statusLines);
  fields.Required("answerLine", &PermissionsScene::_answerLine);
  fields.Method("AskForWhatIsMissing", &PermissionsScene::AskForWhatIsMissing);
  fields.Method("AskAndBeRefused", &PermissionsScene::AskAndBeRefused);
  fields.Method("TakeBack", &PermissionsScene::TakeBack);
}
REGISTER_TYPE(PermissionsScene);

void PermissionsScene::OnEnable() {
  // Made once and kept, so what was granted or taken back outlasts disabling and enabling the
  // scene.
  if (!_device) _device = New<PermissionsSceneDevice>();
  DeviceBridgeLocator::SetBridge(_device);
  _results = PermissionsRequester::OnPermissionRequestResult().Subscribe(
      Bind(this, &PermissionsScene::HandleResult));
  Refresh();
}

void PermissionsScene::OnDisable() {
  _results.Reset();
  DeviceBridgeLocator::SetBridge(nullptr);
}

void PermissionsScene::AskForWhatIsMissing() {
  Ask(false);
}

void PermissionsScene::AskAndBeRefused() {
  Ask(true);
}

void PermissionsScene::Ask(bool refuse) {
  // Set before the request, since the device reads it and answers before the request returns.
  _device->refusing = refuse;
  PermissionsRequester::Instance()->AskForGeneralPermissions(Permissions());
}

void PermissionsScene::TakeBack(int row) {
  if (row < 0 || row >= static_cast<int>(Permissions().size())) return;
  _device->held.erase(Permissions()[row]);
  Refresh();
  _answerLine->SetText(Format("Taken back: {0}", Plainly(Permissions()[row])));
}

void PermissionsScene::HandleResult(const PermissionsRequester::Statuses& statuses) {
  std::vector<std::string> granted;
  std::vector<std::string> refused;
  // One refusal is enough for the answer line to name the refused alone; the rows still show what
  // is held.
  for (const auto& [permission, isGranted] : statuses) {
    (isGranted ? granted : refused).push_back(Plainly(permission));
  }
  if (granted.empty() && refused.empty()) {
    _answerLine->SetText("Nothing was missing, so the request asked for nothing");
  } else if (refused.empty()) {
    _answerLine->SetText(Format("Granted: {0}", Listed(granted)));
  } else {
    _answerLine->SetText(Format("Refused: {0}", Listed(refused)));
  }
  Refresh();
}

void PermissionsScene::Refresh() {
  const auto requester = PermissionsRequester::Instance();
  // Stops at the shorter of the two lists, so a scene with fewer or more lines than permissions
  // stays in range.
  for (size_t i = 0; i < _statusLines.size() && i < Permissions().size(); ++i) {
    if (!_statusLines[i]) continue;
    const std::string& permission = Permissions()[i];
    _statusLines[i]->SetText(Format("{0}: {1}", Capitalized(Plainly(permission)),
                                    requester->HasPermission(permission) ? "held" : "not held"));
  }
}

}  // namespace Tarnix::Core
