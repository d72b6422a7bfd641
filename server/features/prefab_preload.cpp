// Overrides for the lists of templates that the client's scenes pool ahead of use. There are none.

#include "protocol/messages/core/assets/prefab_preload.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {
namespace {

const GameModel<PrefabPreloadMapMessage> kPrefabPreloadInfoMap{"PrefabPreloadInfoMap"};

}  // namespace
}  // namespace Tarnix::Server
