#pragma once

#include "base/multicast.h"
#include "engine/scene/routine.h"

namespace Tarnix {

/// Work that the engine finishes on a later frame. A routine can `co_await` it.
class AsyncOperation : public IWaitable {
 public:
  bool IsDone() const { return _done; }
  bool Failed() const { return _failed; }
  float Progress() const { return _progress; }
  bool KeepWaiting() override { return !_done; }

  /// Calls back when it is done; at once if it is already.
  void WhenDone(Delegate<void()> callback);

  // For whoever does the work.
  void SetProgress(float progress) { _progress = progress; }
  void Finish();
  void Fail();

 private:
  Multicast<void()> _callbacks;
  float _progress = 0;
  bool _done = false;
  bool _failed = false;
};

}  // namespace Tarnix
