#include "client/api/request_builder.h"

#include <utility>

#include "base/build_config.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/numbers.h"
#include "base/slabs.h"
#include "base/type_name.h"
#include "client/api/connection_tracking.h"
#include "client/api/http/failing_requests.h"
#include "client/api/http_request_factory.h"
#include "client/api/tarn_api.h"
#include "client/config/app_config.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "engine/runtime/workers.h"
#include "platform/device/device_utils.h"
#include "platform/diagnostics/breadcrumb.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/core/user/user_info.gen.h"

namespace Tarnix::Core {
namespace {

using ErrorType = ErrorMessage::ErrorType;

constexpr char kProtobufContentType[] = "application/x-protobuf";
/// A server that is asked too much (429) says how long to wait before it is asked again. The
/// request goes again by itself once that wait is over, as often as this, and for waits no longer
/// than this; past either it ends in the error that the server gave.
constexpr int kMostWaits = 5;
constexpr int64_t kLongestWaitSeconds = 120;
constexpr int kTooManyRequests = 429;

Ref<ResponseMessage> Failure(const std::string& text, int code, ErrorType type) {
  const auto error = New<ErrorMessage>(text, code);
  error->errorType = type;
  return New<ResponseMessage>(error);
}

/// On a worker. Models or headers that cannot be read turn the whole answer into a failure.
void DecodeModels(ResponseMessage& response) {
  try {
    // The headers are taken on the main thread, in the middle of the answer's handlers: one that
    // can't be read fails the answer here, as a model does, so that its caller still hears.
    if (response.gameContext)
      ProtobufMessage::Deserialize<GameContextMessage>(*response.gameContext);
    if (response.patchGameContext)
      ProtobufMessage::Deserialize<GameContextMessage>(*response.patchGameContext);
    response.deserializedModelMessages =
        ResponseMessageExtensions::DecodeModels(response.modelKeys, response.modelValues);
  } catch (const std::exception& error) {
    response.callResult = Failure(error.what(), 0, ErrorType::UnknownResponse)->callResult;
    response.gameContext.reset();
  }
}

}  // namespace

/// Takes a message to the wire and back, as often as the retries allow, and reports once.
class RequestBuilder::Request final : public IRequestInternal {
 public:
  explicit Request(Ref<IAPIRequest> message) : _message(std::move(message)) {}

  std::string Url() const override;
  std::string Host() const override { return _requestArgs.Host; }
  Ref<IAPIRequest> Message() const override { return _message; }
  APIRequestType RequestType() const override { return _requestArgs.RequestType; }
  bool IsSynchronous() const override { return _isSynchronous; }
  void SetIsSynchronous(bool isSynchronous) { _isSynchronous = isSynchronous; }
  bool UpdateTimeSkew() const { return _updateTimeSkew; }
  void SetUpdateTimeSkew(bool updateTimeSkew) { _updateTimeSkew = updateTimeSkew; }
  bool IsBlockingCall() const override { return IAPIRequestExtensions::IsBlockingCall(*_message); }
  int Timeout() const override { return _requestArgs.Timeout; }
  /// One that was destroyed meanwhile hears nothing.
  Ref<IAPIRequestObserver> Observer() const override {
    if (_observer) return _observer;
    return NullAPIRequestObserver::Instance();
  }
  void SetObserver(Ref<IAPIRequestObserver> observer) { _observer = std::move(observer); }

  void Perform(RequestArgs requestArgs) override;
  uint32_t StoreGeneration() const override { return _storeGeneration; }
  void SetStoreGeneration(uint32_t generation) override { _storeGeneration = generation; }

 private:
  std::string GetPostData() const;
  static HttpHeaders GetHeaders();
  void Update();
  /// Reads what the attempt brought and reports it, unless the server asked to be asked again.
  Ref<ResponseMessage> HandleResponse();
  /// What the attempt brought, as an answer: the server's, or a failure made of what went wrong.
  Ref<ResponseMessage> ReadResponse();
  void LogConnection(const ResponseMessage& response) const;
  bool ShouldRetryOnError(const ResponseMessage& response) const;
  /// Keeps the answer for a retry when the error allows one; else hands it over.
  void NotifyError(const Ref<ResponseMessage>& response);
  void NotifySuccess(const Ref<ResponseMessage>& response) { HandOver(response); }
  void NotifyErrorWithNoResponse(const Ref<ErrorMessage>& error);
  /// Reads the models on a worker, then reports on the main thread.
  void HandOver(const Ref<ResponseMessage>& response);
  /// The seconds to wait before the attempt that just ended goes again, when the server asked.
  std::optional<int64_t> AskedToWait() const;
  void Report(const Ref<ResponseMessage>& response);
  void UpdateTimeSkewIfNecessary(const ResponseMessage& response) const;

  Ref<IAPIRequest> _message;
  // The builder's options.
  bool _isSynchronous = false;
  Ref<IAPIRequestObserver> _observer;
  bool _updateTimeSkew = false;
  // Of the current attempt.
  int64_t _startTimeMS = 0;
  Ref<IHttpRequest> _httpRequest;
  RequestArgs _requestArgs;
  /// The answer of an attempt that is to go again, from its end until the retry starts.
  Ref<ResponseMessage> _errorResponse;
  /// The body of the attempt under way, for its row once it has ended.
  std::string _postData;
  uint32_t _storeGeneration = 0;
  /// On the engine's clock that only goes forward: when a request that the server asked to wait
  /// goes again.
  std::optional<double> _resendAt;
  int _waits = 0;
};

std::string RequestBuilder::Request::Url() const {
  std::string url = _requestArgs.Url + "?messageType=" + _message->GetSerializationKey();
  if (kDebugBuild && _requestArgs.XDebug) url += "&XDEBUG_SESSION_START=xcode-xdebug";
  if (kDebugBuild && _requestArgs.ProfileRequest) url += "&XDEBUG_PROFILE=1";
  return url;
}

std::string RequestBuilder::Request::GetPostData() const {
  const Bytes bytes = _message->Serialize();
  return {bytes.begin(), bytes.end()};
}

HttpHeaders RequestBuilder::Request::GetHeaders() {
  return {{"Content-Type", kProtobufContentType}, {"Accept", kProtobufContentType}};
}

void RequestBuilder::Request::Perform(RequestArgs requestArgs) {
  _requestArgs = std::move(requestArgs);
  _httpRequest = nullptr;
  const bool started = Log::Guard("starting a request", [&] {
    _postData = GetPostData();
    _httpRequest =
        HttpRequestFactoryLocator::GetFactory()->MakeHttpRequest(*this, _postData, GetHeaders());
    _startTimeMS = TimeUtils::UnixTimeInMS();
    _httpRequest->Start();
  });
  if (!started) {
    // It must still end, or every blocking request after it would wait for ever. Its row starts
    // where it gave up.
    if (_httpRequest) _httpRequest->Dispose();
    _httpRequest = New<InvalidHttpRequest>();
    _startTimeMS = TimeUtils::UnixTimeInMS();
  }
  EngineLifecycleHelper::RegisterForUpdate(Bind(this, &Request::Update));
}

void RequestBuilder::Request::Update() {
  if (_resendAt) {
    if (Time::Real() < *_resendAt) return;
    _resendAt.reset();
    _requestArgs.ReconnectHandler->RetryPerformRequest(this, nullptr);
    return;
  }
  if (_httpRequest->Poll()) return;

  const Ref<ResponseMessage> response = HandleResponse();
  LogConnection(*response);
  _postData = {};
  const std::optional<int64_t> wait = AskedToWait();
  _httpRequest->Dispose();

  if (wait) {
    // Nobody hears of it: to the caller the request is still on its way, and a blocking one holds
    // those behind it as it would during its retries.
    ++_waits;
    LeaveBreadcrumb("{0} goes again in {1} s, as the server asked", _message->GetSerializationKey(),
                    *wait);
    _resendAt = Time::Real() + static_cast<double>(*wait);
    return;
  }

  // In this frame, with nothing between: the attempt that failed is logged and let go first.
  if (const Ref<ResponseMessage> failed = std::exchange(_errorResponse, nullptr)) {
    ++_message->GetRequestMessage()->numConnectionErrors;
    _requestArgs.ReconnectHandler->RetryPerformRequest(this, failed);
  }
}

void RequestBuilder::Request::NotifyError(const Ref<ResponseMessage>& response) {
  if (ShouldRetryOnError(*response)) {
    // Nobody hears of this attempt: the poll that ended it sends the request again.
    _errorResponse = response;
    return;
  }
  HandOver(response);
}

void RequestBuilder::Request::NotifyErrorWithNoResponse(const Ref<ErrorMessage>& error) {
  NotifyError(New<ResponseMessage>(error));
}

void RequestBuilder::Request::HandOver(const Ref<ResponseMessage>& response) {
  EngineLifecycleHelper::UnregisterForUpdate(Bind(this, &Request::Update));
  // Back through the workers' own hand-over, not the main-thread queue that the asset manager
  // posts to: it reports the answers in the order that they came, whichever worker ends first,
  // so that a run stepped frame by frame repeats, and the report, which holds the request, never
  // travels to the worker.
  Workers::Run([response] { DecodeModels(*response); },
               Bind(this, [this, response] { Report(response); }));
}

Ref<ResponseMessage> RequestBuilder::Request::HandleResponse() {
  const Ref<ResponseMessage> response = ReadResponse();
  // Asked to wait, the request goes again as it is: nobody hears of this attempt.
  if (AskedToWait()) return response;
  // Either way the report comes at a later frame, after the attempt is logged and let go.
  if (response->HasError()) {
    NotifyError(response);
  } else {
    NotifySuccess(response);
  }
  return response;
}

Ref<ResponseMessage> RequestBuilder::Request::ReadResponse() {
  const std::string name = _message->GetSerializationKey();
  if (_httpRequest->HasError()) {
    LeaveBreadcrumb("Connection error when requesting {0}. Status code: {1}", name,
                    _httpRequest->StatusCode());
    return Failure(_httpRequest->ErrorMessage(), _httpRequest->StatusCode(), ErrorType::HTTPError);
  }
  if (!IHttpRequestExtensions::HasData(*_httpRequest)) {
    LeaveBreadcrumb("Empty response when requesting {0}", name);
    return Failure("Empty Response from Server.", 500, ErrorType::UnknownResponse);
  }

  const auto response = New<ResponseMessage>();
  try {
    IHttpRequestExtensions::Deserialize(*response, *_httpRequest);
  } catch (const std::exception& error) {
    LeaveBreadcrumb("Failed deserializing {0}, with error: {1}", name, error.what());
    return Failure(error.what(), 0, ErrorType::UnknownResponse);
  }

  const CallResultMessage& result = *response->callResult;
  if (result.success) {
    LeaveBreadcrumb("Successful response for {0}", name);
    _requestArgs.RequestHandler->HandleSessionUpdated(
        this, result.session ? std::optional(result.session->token) : std::nullopt);
  } else if (result.error) {
    LeaveBreadcrumb("Response message for {0} had error: {1} ({2})", name, result.error->code,
                    result.error->message);
  } else {
    LeaveBreadcrumb("Response message for {0} had unknown error", name);
  }
  return response;
}

void RequestBuilder::Request::LogConnection(const ResponseMessage& response) const {
  const IHttpRequest& transport = *_httpRequest;
  const HttpRequestStats* stats = transport.RequestStats();
  ConnectionTracker::LogConnection(_message->GetSerializationKey(), TypeName(typeid(transport)),
                                   _startTimeMS, TimeUtils::UnixTimeInMS(), _postData, Timeout(),
                                   IHttpRequestExtensions::ResponseLength(transport),
                                   stats ? stats->GetOr(IHttpRequest::kUploadTime) : 0,
                                   stats ? stats->GetOr(IHttpRequest::kDownloadTime) : 0,
                                   _message->GetRequestMessage()->numConnectionErrors, response);
}

bool RequestBuilder::Request::ShouldRetryOnError(const ResponseMessage& response) const {
  const Ref<RequestMessage> envelope = _message->GetRequestMessage();
  return response.IsConnectionError() && !response.callResult->clearLocalData &&
         envelope->numConnectionErrors < _requestArgs.NumRetriesOnConnectionError &&
         !Contains(_requestArgs.RetryMethodBlacklist, envelope->method);
}

std::optional<int64_t> RequestBuilder::Request::AskedToWait() const {
  const std::optional<int64_t> wait = _httpRequest->RetryAfter();
  if (_httpRequest->StatusCode() != kTooManyRequests || !wait || *wait > kLongestWaitSeconds ||
      _waits >= kMostWaits)
    return std::nullopt;
  return wait;
}

void RequestBuilder::Request::Report(const Ref<ResponseMessage>& response) {
  UpdateTimeSkewIfNecessary(*response);
  IRequestHandler& handler = *_requestArgs.RequestHandler;
  if (response->callResult->clearLocalData) {
    Log::Guard("reporting a sync error", [&] { handler.HandleSyncError(this, response); });
  }
  if (response->HasError()) {
    handler.HandleRequestError(this, response);
  } else {
    handler.HandleRequestSuccess(this, response);
  }
}

void RequestBuilder::Request::UpdateTimeSkewIfNecessary(const ResponseMessage& response) const {
  if (!_updateTimeSkew) return;
  const auto model = As<IUserInfoMessage>(response.deserializedModelMessages.GetOr("UserInfo"));
  if (!model || !model->UserInfo()) return;
  // A time before 1970 is none that a server's clock can read: taken, it would set every time of
  // the game back by decades, and push the sums of times that follow it past their range.
  const int32_t serverTime = model->UserInfo()->serverTime;
  if (serverTime <= 0) {
    Log::Warning("The server's time {0} is not a time; the clock stays as it was", serverTime);
    return;
  }

  // The server read its clock about halfway through the exchange.
  const double midpoint = RoundHalfToEven((TimeUtils::UnixTime() + _startTimeMS / 1000) * 0.5);
  TimeUtils::SetTimeSkew(SaturatingSubtract(serverTime, TruncateToInt64(midpoint)));
}

RequestBuilder::RequestBuilder(Ref<IAPIRequest> message) : _request(New<Request>(message)) {
  if (message && message->GetRequestMessage())
    RequestMessageExtensions::Initialize(*message->GetRequestMessage());
}

RequestBuilder& RequestBuilder::WithIsSynchronous(bool isSynchronous) {
  _request->SetIsSynchronous(isSynchronous);
  return *this;
}

RequestBuilder& RequestBuilder::WithUpdateTimeSkew(bool updateTimeSkew) {
  _request->SetUpdateTimeSkew(updateTimeSkew);
  return *this;
}

RequestBuilder& RequestBuilder::WithObserver(Ref<IAPIRequestObserver> observer) {
  _request->SetObserver(std::move(observer));
  return *this;
}

void RequestBuilder::Perform() {
  TarnAPILocator::GetAPI()->PerformRequest(_request);
}

Ref<NullAPIRequestObserver> NullAPIRequestObserver::Instance() {
  if (!*_instance) *_instance = New<NullAPIRequestObserver>();
  return *_instance;
}

RequestMessage& RequestMessageExtensions::Initialize(RequestMessage& envelope) {
  envelope.cv = Initialization::AppConfig::Instance()->Version();
  envelope.osName = DeviceUtils::Instance()->OSName();
  envelope.st = TarnAPILocator::GetAPI()->SessionToken();
  return envelope;
}

OrderedMap<std::string, Ref<ProtobufMessage>> ResponseMessageExtensions::DecodeModels(
    const std::vector<std::string>& modelKeys, const std::vector<Bytes>& modelValues) {
  size_t bytes = 0;
  for (const Bytes& value : modelValues) bytes += value.size();
  // The models of a large reply are made together, and mostly replaced together.
  const SlabScope slabs(bytes);
  OrderedMap<std::string, Ref<ProtobufMessage>> models;
  const size_t count = std::min(modelKeys.size(), modelValues.size());
  for (size_t i = 0; i < count; ++i) {
    // The next model's bytes lie elsewhere, and are fetched while this one is read.
    if (i + 1 < count) __builtin_prefetch(modelValues[i + 1].data());
    // Read in place: the record's copy of the model's bytes would go at once.
    const auto model = GetContainedMessage(std::span<const uint8_t>(modelValues[i]));
    if (model) models[modelKeys[i]] = model;
  }
  return models;
}

bool IAPIRequestExtensions::IsBlockingCall(const IAPIRequest& request) {
  return request.GetRequestMessage()->IsBlockingCall();
}

void IAPIRequestExtensions::SetIsBlockingCall(IAPIRequest& request, bool isBlockingCall) {
  request.GetRequestMessage()->ct = isBlockingCall ? RequestMessage::kBlockingCall : "";
}

void ITarnAPIExtensions::PerformRequest(Ref<IAPIRequest> message,
                                        Ref<IAPIRequestObserver> observer) {
  RequestBuilder(std::move(message)).WithObserver(std::move(observer)).Perform();
}

}  // namespace Tarnix::Core
