#include "platform/device/reachability.h"

#include <ifaddrs.h>
#include <net/if.h>

#include "base/static.h"

namespace Tarnix::Core {

/// A desktop has no carrier: any running interface but loopback counts as a local network.
std::string NetworkReachability() {
  ifaddrs* interfaces = nullptr;
  bool isConnected = false;
  if (getifaddrs(&interfaces) == 0) {
    for (const ifaddrs* each = interfaces; each; each = each->ifa_next) {
      isConnected |= (each->ifa_flags & (IFF_RUNNING | IFF_LOOPBACK)) == IFF_RUNNING;
    }
    freeifaddrs(interfaces);
  }
  return isConnected ? "ReachableViaLocalAreaNetwork" : "NotReachable";
}

namespace ServerReachability {
namespace {

Static<Multicast<void()>> answered;
Static<Multicast<void()>> unreachable;

}  // namespace

Multicast<void()>& Answered() {
  return *answered;
}

Multicast<void()>& Unreachable() {
  return *unreachable;
}

}  // namespace ServerReachability

}  // namespace Tarnix::Core
