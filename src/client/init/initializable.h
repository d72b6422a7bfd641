#pragma once

#include <string>

#include "base/log.h"
#include "base/object.h"

namespace Tarnix::Core {

/// Start-up work that takes several frames. The two entry points only start it; start-up then
/// polls until it is initialised or has failed.
class IInitializable : public virtual Object {
 public:
  virtual std::string InitializeErrorMessage() const = 0;
  virtual bool InitializedFailed() const = 0;
  virtual bool IsInitialized() const = 0;

  /// After login.
  virtual void Initialize() = 0;
  /// On cached or built-in data.
  virtual void InitializeBeforeLogin() = 0;
};

/// Whether whoever waits for it may stop: it has been initialised or has failed, or it is gone. One
/// whose answer throws has failed, which is logged: asked again, it would throw again, and the wait
/// would last for good.
inline bool HasFinishedOrFailed(const Ref<IInitializable>& initializable) {
  bool over = true;
  Log::Guard("asking whether a start-up step has finished", [&] {
    over = !initializable || initializable->IsInitialized() || initializable->InitializedFailed();
  });
  return over;
}

}  // namespace Tarnix::Core
