#pragma once

#include "base/multicast.h"
#include "base/static.h"

namespace Tarnix {
class IAPIRequest;
class ResponseMessage;
}  // namespace Tarnix

namespace Tarnix::Core {

/// The message that was sent, and the server's answer or a failure made on the client.
using APIRequestCallback = Delegate<void(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&)>;
using APIRequestEvent = Multicast<void(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&)>;

/// Hears the one outcome of a request, after the game context has taken the answer.
class IAPIRequestObserver : public virtual Object {
 public:
  virtual void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                                   const Ref<ResponseMessage>& response) = 0;
  virtual void OnAPIRequestError(const Ref<IAPIRequest>& request,
                                 const Ref<ResponseMessage>& response) = 0;
};

class NullAPIRequestObserver final : public IAPIRequestObserver {
 public:
  static Ref<NullAPIRequestObserver> Instance();

  void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {}
  void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {}

 private:
  static inline Static<Ref<NullAPIRequestObserver>> _instance;
};

}  // namespace Tarnix::Core
