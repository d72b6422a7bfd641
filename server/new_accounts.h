#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Tarnix::Server {

/// How many new accounts each peer (an address) may make: a few at once, as a household's devices
/// or a reinstall make them, and then one every so often. Any thread may use it.
class NewAccounts {
 public:
  static constexpr int64_t kAtOnce = 10;
  static constexpr int64_t kSecondsApart = 60;

  /// Takes one of the peer's at `now`, in seconds. When it has none left, says in how many seconds
  /// it will have one.
  std::optional<int64_t> Take(std::string_view peer, int64_t now);

 private:
  /// Peers remembered at most: those whose allowance has grown back whole are forgotten first.
  static constexpr size_t kPeers = 4096;

  struct Allowance {
    /// When the peer's allowance is whole again; it is short of whole by one a `kSecondsApart`
    /// before that.
    int64_t wholeAt = 0;
  };

  void MakeRoom(int64_t now);

  std::mutex _mutex;
  std::unordered_map<std::string, Allowance> _peers;
};

}  // namespace Tarnix::Server
