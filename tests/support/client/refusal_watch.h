#pragma once

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/log.h"

namespace Tarnix::Testing {

/// Hears the game server refuse a change event, as it logs each one: "Refused <type>: <why>". An
/// honest client's events are all the server's to take, so in a trial of one every refusal is a
/// fault, on the client's side or in a bound of the server's that is tighter than a real round.
class RefusalWatch {
 public:
  /// Whether a line of the server's log is the refusal of a change event, rather than of a call.
  static bool IsEventRefusal(std::string_view line) {
    constexpr std::string_view kRefused = "Refused ";
    const size_t at = line.find(kRefused);
    if (at == std::string_view::npos) return false;
    const std::string_view rest = line.substr(at + kRefused.size());
    const std::string_view type = rest.substr(0, rest.find(':'));
    return type.ends_with("ChangeEventMessage") && type.find(' ') == std::string_view::npos;
  }

  RefusalWatch()
      : _listener([this](Log::Level, std::string_view line) {
          if (!IsEventRefusal(line)) return;
          const std::lock_guard lock(_mutex);
          _refusals.emplace_back(line);
        }) {}

  /// Fails the test for every refusal heard since it began; a test that refuses on purpose says
  /// so first with `Allow`.
  ~RefusalWatch() {
    if (_allowed) return;
    for (const std::string& refusal : Refusals()) ADD_FAILURE() << "An honest event: " << refusal;
  }

  std::vector<std::string> Refusals() const {
    const std::lock_guard lock(_mutex);
    return _refusals;
  }
  void Allow() { _allowed = true; }

 private:
  mutable std::mutex _mutex;
  std::vector<std::string> _refusals;
  bool _allowed = false;
  Log::Listener _listener;
};

}  // namespace Tarnix::Testing
