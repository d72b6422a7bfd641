#pragma once

#include <string>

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

}  // namespace Tarnix::Core
