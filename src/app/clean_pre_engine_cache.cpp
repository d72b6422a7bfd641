#include "core/storage/player_prefs_x.h"
#include "engine/scene/component.h"
#include "platform/device/device_utils.h"

namespace Tarnix::Game {

/// Deletes what the game's earliest versions left on the device, once, and then its own object.
class CleanPreEngineCacheBehaviour final : public Component {
 public:
  void OnWake() override {
    if (!Core::PlayerPrefsX::GetBool(kDoneKey)) {
      Core::DeviceUtils::Instance()->DeletePreEngineCache();
      Core::PlayerPrefsX::SetBool(kDoneKey, true);
    }
    Destroy(Owner());
  }

 private:
  static constexpr char kDoneKey[] = "OneTimeCacheCleanup";
};
REGISTER_TYPE(CleanPreEngineCacheBehaviour);

}  // namespace Tarnix::Game
