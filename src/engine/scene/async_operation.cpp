#include "engine/scene/async_operation.h"

namespace Tarnix {

void AsyncOperation::WhenDone(Delegate<void()> callback) {
  if (_done) return callback();
  _callbacks += std::move(callback);
}

void AsyncOperation::Finish() {
  _done = true;
  _progress = 1;
  std::exchange(_callbacks, {})();
}

void AsyncOperation::Fail() {
  _failed = true;
  Finish();
}

}  // namespace Tarnix
