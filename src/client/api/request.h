#pragma once

#include <string>
#include <vector>

#include "client/api/request_observer.h"

// A request as the server client and the transports see it. Features use `RequestBuilder`.
namespace Tarnix::Core {

class IRequestInternal;

/// Which transport carries a request that isn't synchronous.
enum class APIRequestType { HttpWebRequest, EngineWww, EngineWebRequest };

/// Sends a request again after a connection error.
class IReconnectHandler : public virtual Object {
 public:
  virtual void RetryPerformRequest(const Ref<IRequestInternal>& request,
                                   const Ref<ResponseMessage>& responseMessage) = 0;
};

/// Whom a request tells how it ended.
class IRequestHandler : public virtual Object {
 public:
  virtual void HandleRequestSuccess(const Ref<IRequestInternal>& request,
                                    const Ref<ResponseMessage>& responseMessage) = 0;
  virtual void HandleRequestError(const Ref<IRequestInternal>& request,
                                  const Ref<ResponseMessage>& responseMessage) = 0;
  /// Comes before either of those when the server wants the local data dropped.
  virtual void HandleSyncError(const Ref<IRequestInternal>& request,
                               const Ref<ResponseMessage>& responseMessage) = 0;
  /// Nothing when the answer brought no session.
  virtual void HandleSessionUpdated(const Ref<IRequestInternal>& request,
                                    std::optional<std::string> sessionToken) = 0;
};

/// The settings of one attempt.
struct RequestArgs {
  std::string Url;
  std::string Host;
  APIRequestType RequestType = APIRequestType::HttpWebRequest;
  int Timeout = 20;  // seconds
  int NumRetriesOnConnectionError = 0;
  std::vector<std::string> RetryMethodBlacklist;
  bool XDebug = false;
  bool ProfileRequest = false;
  Ref<IReconnectHandler> ReconnectHandler;
  Ref<IRequestHandler> RequestHandler;
};

class IRequest : public virtual Object {
 public:
  /// With its query.
  virtual std::string Url() const = 0;
  virtual std::string Host() const = 0;
  virtual Ref<IAPIRequest> Message() const = 0;
  virtual APIRequestType RequestType() const = 0;
  virtual bool IsSynchronous() const = 0;
  virtual bool IsBlockingCall() const = 0;
  /// Seconds.
  virtual int Timeout() const = 0;
};

class IRequestInternal : public IRequest {
 public:
  virtual Ref<IAPIRequestObserver> Observer() const = 0;
  /// Starts one attempt.
  virtual void Perform(RequestArgs requestArgs) = 0;
  /// The change-event store's generation when the request was made: its answer is for the
  /// account that was signed in then.
  virtual uint32_t StoreGeneration() const = 0;
  virtual void SetStoreGeneration(uint32_t generation) = 0;
};

}  // namespace Tarnix::Core
