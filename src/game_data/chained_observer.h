#pragma once

#include <utility>

#include "base/delegate.h"
#include "client/api/request_observer.h"

namespace Tarnix::Game::Bingo {

/// Turns the outcome of a request into one of two plain callbacks, either of which may be absent;
/// the request and the answer are not passed on.
class ChainedObserver final : public Core::IAPIRequestObserver {
 public:
  ChainedObserver(Delegate<void()> successCallback, Delegate<void()> failureCallback)
      : _successCallback(std::move(successCallback)),
        _failureCallback(std::move(failureCallback)) {}

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    if (_successCallback) _successCallback();
  }
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
    if (_failureCallback) _failureCallback();
  }

 private:
  Delegate<void()> _successCallback;
  Delegate<void()> _failureCallback;
};

}  // namespace Tarnix::Game::Bingo
