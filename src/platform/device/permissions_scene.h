#pragma once

#include <vector>

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "platform/device/permissions_requester.h"

namespace Tarnix::Core {

class PermissionsSceneDevice;

/// The permissions scene: the four permissions that the requester names, each with whether the
/// scene's device holds it. A row's button takes its permission back, as a player would in the
/// system's settings; the two asks put what is missing to the device, which grants it, or refuses
/// it for the second. A line says what the last answer was. While the scene shows, its device is
/// the one that the requester asks; it gives the desktop's back when the scene goes.
class PermissionsScene final : public Behaviour {
 public:
  /// The permissions of the rows, in their order.
  static const std::vector<std::string>& Permissions();

  static void Describe(Fields<PermissionsScene>& fields);

  void OnEnable() override;
  void OnDisable() override;

  void AskForWhatIsMissing();
  void AskAndBeRefused();
  void TakeBack(int row);

 private:
  void Ask(bool refuse);
  void HandleResult(const PermissionsRequester::Statuses& statuses);
  void Refresh();

  std::vector<Ref<TextGraphic>> _statusLines;
  Ref<TextGraphic> _answerLine;
  Ref<PermissionsSceneDevice> _device;
  Subscription _results;
};

}  // namespace Tarnix::Core
