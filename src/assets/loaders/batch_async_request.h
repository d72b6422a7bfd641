#pragma once

#include <string>
#include <vector>

#include "core/routines/async_request.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

/// Several requests as one, which ends when all have, or at the first error. It only watches:
/// after an error the others go on by themselves. A routine's handle that stops without finishing
/// counts as an error: it would never finish.
class BatchAsyncRequest final : public IAsyncRequest, public IWaitable {
 public:
  static constexpr char kEndedUnfinishedError[] = "A request of the batch ended before it finished";

  explicit BatchAsyncRequest(std::vector<Ref<IAsyncRequest>> bundleRequests = {})
      : _requests(std::move(bundleRequests)) {}

  /// As of the last `IsFinished` or `Progress`.
  std::string Error() const override { return _error; }
  bool IsFinished() const override;
  float Progress() const override;
  bool KeepWaiting() override { return !IsFinished(); }

 private:
  // Asking brings these up to date. A finished download stops saying so once it is disposed of.
  mutable std::vector<Ref<IAsyncRequest>> _requests;
  mutable std::string _error;
  mutable size_t _completedRequests = 0;
};

}  // namespace Tarnix::Core
