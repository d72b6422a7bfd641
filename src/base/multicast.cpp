/*
 * Words the log entry for a handler that threw: the delegate overload looks up the target's class,
 * and the other names it if known.
 */
#include "base/multicast.h"

#include "base/listeners.h"
#include "base/log.h"
#include "base/type_name.h"

namespace Tarnix::Detail {

void LogHandlerError(const std::exception& error, const std::type_info* listener) {
  Log::Exception(error,
                 listener ? "a handler of " + ShortTypeName(*listener) : "a handler of a raise");
}

void LogHandlerError(const std::exception& error, const DelegateBase& handler) {
  LogHandlerError(error, handler.TargetType());
}

}  // namespace Tarnix::Detail
