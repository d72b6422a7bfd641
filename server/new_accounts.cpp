#include "server/new_accounts.h"

#include <algorithm>

namespace Tarnix::Server {

std::optional<int64_t> NewAccounts::Take(std::string_view peer, int64_t now) {
  const std::lock_guard lock(_mutex);
  auto known = _peers.find(std::string(peer));
  if (known == _peers.end()) {
    MakeRoom(now);
    known = _peers.emplace(peer, Allowance{now}).first;
  }
  int64_t& wholeAt = known->second.wholeAt;
  wholeAt = std::max(wholeAt, now);
  // Taking one puts it `kSecondsApart` further off; none is left once it is `kAtOnce` of those.
  const int64_t after = wholeAt + kSecondsApart;
  if (after - now > kAtOnce * kSecondsApart) return after - now - kAtOnce * kSecondsApart;
  wholeAt = after;
  return std::nullopt;
}

void NewAccounts::MakeRoom(int64_t now) {
  if (_peers.size() < kPeers) return;
  std::erase_if(_peers, [now](const auto& peer) { return peer.second.wholeAt <= now; });
  // Past that, so many peers make new accounts at once that the count starts again for all.
  if (_peers.size() >= kPeers) _peers.clear();
}

}  // namespace Tarnix::Server
