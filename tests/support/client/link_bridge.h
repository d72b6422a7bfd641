#pragma once

#include <string>
#include <vector>

#include "platform/device/desktop_bridge.h"

namespace Tarnix::Testing {

/// A device that keeps the addresses that it is asked to open, in order, and opens none.
class LinkBridge final : public Core::DesktopBridge {
 public:
  std::vector<std::string> opened;

 protected:
  bool OpenUrl(const std::string& url) override {
    opened.push_back(url);
    return true;
  }
};

}  // namespace Tarnix::Testing
