#pragma once

#include "engine/scene/component.h"

namespace Tarnix {
class MandatoryNoticeMessage;
}

// TODO(notices): these classes, and the template "MandatoryNoticeDialog", without which maintenance
// shows the connection-error dialog alone.
namespace Tarnix::Core {

class MandatoryNoticeViewController final : public Object {
 public:
  explicit MandatoryNoticeViewController(const Ref<MandatoryNoticeMessage>& notice) {}
};

struct MandatoryNoticeViewConfig {
  Ref<MandatoryNoticeViewController> controller;
  Ref<MandatoryNoticeMessage> notice;
};

class MandatoryNoticeView final : public Behaviour {
 public:
  void Configure(const MandatoryNoticeViewConfig& config) {}
};

}  // namespace Tarnix::Core
