/*
 * Builds the path of the file that keeps one model, putting the system-data version in the name
 * only for versioned data.
 */
#include "client/context/game_context_cache_component.h"

#include "platform/device/device_utils.h"

namespace Tarnix::Core {

void GameContextCacheComponent::Init(std::string propertyName) {
  PropertyName = std::move(propertyName);
  _persistentDataPath = DeviceUtils::Instance()->PersistentDataPath();
}

bool GameContextCacheComponent::IsUsableVersion(std::string_view sdv) {
  using namespace std::literals;
  // The sv literal counts the NUL as a third character to search for; a plain C string would end
  // before it.
  return sdv.find_first_of("/\\\0"sv) == std::string_view::npos;
}

std::string GameContextCacheComponent::GetCachePathWithSDV(std::string_view sdv) const {
  std::string prefix;
  if (IsVersionedSystemData() && !sdv.empty()) {
    if (!IsUsableVersion(sdv)) throw ArgumentError("The system-data version cannot name a file.");
    prefix = "sdv" + std::string(sdv) + "_";
  }
  // Versioned key Foo at version 12 gives sdv12_Foo.pb, otherwise Foo.pb.
  return _persistentDataPath + "/" + prefix + PropertyName + ".pb";
}

}  // namespace Tarnix::Core
