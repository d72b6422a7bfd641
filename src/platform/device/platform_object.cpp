#include "platform/device/platform_object.h"

#include <map>

#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene_object.h"

namespace Tarnix::Core {
namespace {

struct Message {
  std::string listener;
  std::string method;
  std::string text;
  double sentAt = 0;
};

/// How long an answer waits for its listener, should it have gone with the scene that held it: the
/// next use of its bridge makes it again.
constexpr double kListenerPatience = 10;

/// Filled before `main`, so constant afterwards.
std::map<std::string, PlatformObjects::Factory>& Classes() {
  static std::map<std::string, PlatformObjects::Factory> classes;
  return classes;
}

Static<std::vector<Message>> pending;

void Deliver() {
  if (pending->empty()) return;
  // What the listeners answer with goes out on the frame after.
  const std::vector<Message> now = std::exchange(*pending, {});
  for (const Message& message : now) {
    const Ref<SceneObject> listener = SceneObject::Find(message.listener);
    if (listener) {
      listener->SendMessage(message.method, message.text);
    } else if (Time::PreciseNow() - message.sentAt < kListenerPatience) {
      pending->push_back(message);
    } else {
      Log::Warning("No {0} to hear {1}", message.listener, message.method);
    }
  }
}

const FrameStep kDeliverStep{FramePhase::Events, &Deliver};

}  // namespace

PlatformObjects::Registration::Registration(std::string className, Factory factory) {
  Classes().emplace(std::move(className), std::move(factory));
}

Ref<IPlatformObject> PlatformObjects::Create(const std::string& className,
                                             const std::string& listenerName) {
  const auto found = Classes().find(className);
  return found == Classes().end() ? nullptr : found->second(listenerName);
}

void PlatformObjects::SendToListener(const std::string& listenerName, std::string method,
                                     std::string text) {
  pending->push_back({listenerName, std::move(method), std::move(text), Time::PreciseNow()});
}

}  // namespace Tarnix::Core
