#pragma once

#include "base/ordered_map.h"
#include "client/api/request_observer.h"
#include "protocol/api_request.h"

namespace Tarnix::Core {

/// How a feature calls the server. The envelope takes the session token when the builder is made,
/// and again each time it is sent.
///
///     RequestBuilder::WithMessage<GetNewsMessage>().WithObserver(this).Perform();
class RequestBuilder {
 public:
  explicit RequestBuilder(Ref<IAPIRequest> message);

  template <class T>
  static RequestBuilder WithMessage() {
    return RequestBuilder(New<T>());
  }

  /// Holds up the main thread for the whole exchange. The outcome still comes on a later frame.
  RequestBuilder& WithIsSynchronous(bool isSynchronous);
  /// Corrects the game's clock, if the answer carries the user record.
  RequestBuilder& WithUpdateTimeSkew(bool updateTimeSkew);
  RequestBuilder& WithObserver(Ref<IAPIRequestObserver> observer);

  void Perform();

 private:
  class Request;

  Ref<Request> _request;
};

namespace RequestMessageExtensions {
/// Stamps the client's version, its system and the session token.
RequestMessage& Initialize(RequestMessage& envelope);
}  // namespace RequestMessageExtensions

namespace ResponseMessageExtensions {
/// An answer's models, keys and records paired by position, without what holds no known message.
/// Any thread may ask.
OrderedMap<std::string, Ref<ProtobufMessage>> DecodeModels(
    const std::vector<std::string>& modelKeys, const std::vector<Bytes>& modelValues);
}  // namespace ResponseMessageExtensions

namespace IAPIRequestExtensions {
bool IsBlockingCall(const IAPIRequest& request);
void SetIsBlockingCall(IAPIRequest& request, bool isBlockingCall);
}  // namespace IAPIRequestExtensions

/// Building and performing in one call.
namespace ITarnAPIExtensions {

void PerformRequest(Ref<IAPIRequest> message, Ref<IAPIRequestObserver> observer = nullptr);

template <class T>
void PerformRequest(Ref<IAPIRequestObserver> observer = nullptr) {
  PerformRequest(Ref<IAPIRequest>(New<T>()), std::move(observer));
}

}  // namespace ITarnAPIExtensions
}  // namespace Tarnix::Core
