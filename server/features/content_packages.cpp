// Which bundles the client downloads in the background, and in what order.

#include "protocol/messages/core/assets/content_packages.gen.h"
#include "server/feature.h"

namespace Tarnix::Server {
namespace {

const GameModel<ContentPackagesMessage> kContentPackages{"ContentPackages",
                                                         "content_packages.yaml"};

}  // namespace
}  // namespace Tarnix::Server
