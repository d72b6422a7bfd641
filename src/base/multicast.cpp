#include "base/multicast.h"

#include "base/log.h"
#include "base/type_name.h"

namespace Tarnix::Detail {

void LogHandlerError(const std::exception& error, const DelegateBase& handler) {
  const std::type_info* target = handler.TargetType();
  Log::Exception(error, target ? "a handler of " + ShortTypeName(*target) : "a handler of a raise");
}

}  // namespace Tarnix::Detail
