#include "engine/scene/async_operation.h"

#include "base/log.h"

namespace Tarnix {

void AsyncOperation::WhenDone(Delegate<void()> callback) {
  if (_done) return callback();
  _callbacks += std::move(callback);
}

void AsyncOperation::Finish() {
  _done = true;
  _progress = 1;
  // Every waiter hears, whatever one of them throws.
  std::exchange(_callbacks, {}).RaiseEach([](const std::exception& error) {
    Log::Exception(error, "a wait for work done");
  });
}

void AsyncOperation::Fail() {
  _failed = true;
  Finish();
}

}  // namespace Tarnix
