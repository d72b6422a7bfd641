#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/object.h"

namespace Tarnix::Core {

using PlatformArgument = std::variant<bool, std::string, std::vector<std::string>>;

/// An object of the app's platform side, made by class name and called by method name, as a
/// phone's own code is reached. It answers later, by messages to a scene object named when it was
/// made.
class IPlatformObject : public virtual Object {
 public:
  virtual void Call(std::string_view method, const std::vector<PlatformArgument>& args = {}) = 0;
};

namespace PlatformObjects {

using Factory = std::function<Ref<IPlatformObject>(const std::string& listenerName)>;

/// Declared as a constant beside the class that it makes.
struct Registration {
  Registration(std::string className, Factory factory);
};

/// Empty when this platform has no such class.
Ref<IPlatformObject> Create(const std::string& className, const std::string& listenerName);

/// Calls the method of the scene object of that name with the text on a later frame, never
/// inside the call that asked, as the platform side's messages arrive. While no object of that
/// name is there, the message waits for one for some seconds, and is then dropped with a warning.
void SendToListener(const std::string& listenerName, std::string method, std::string text);

}  // namespace PlatformObjects
}  // namespace Tarnix::Core
