#pragma once

#include "base/static.h"
#include "client/api/blocking_call_queue.h"
#include "engine/scene/routine.h"

namespace Tarnix::Core {

class IAPIConfig;
class IChangeEventControllerInternal;
class TarnAPISettings;

/// The server client. Its events report every request, before the request's own observer hears.
class ITarnAPI : public virtual Object {
 public:
  virtual APIRequestEvent& APIRequestSuccess() = 0;
  virtual APIRequestEvent& APIRequestError() = 0;
  /// The server wants the local data dropped. One of the other two follows.
  virtual APIRequestEvent& SyncError() = 0;

  virtual bool IsBlockingCallInProgress() const = 0;
  virtual std::string SessionToken() const = 0;
  virtual Ref<IAPIConfig> ApiConfig() const = 0;
  virtual bool IsSessionEstablished() const = 0;

  virtual void Init(Ref<IChangeEventControllerInternal> changeEventController,
                    Ref<TarnAPISettings> settings) = 0;
  /// For `RequestBuilder`.
  virtual void PerformRequest(const Ref<IRequestInternal>& request) = 0;
};

class TarnAPI final : public ITarnAPI, public IReconnectHandler, public IRequestHandler {
 public:
  /// What the observer of a request made for the account before a switch hears when it ends.
  static constexpr char kAnswerForAnotherAccount[] =
      "The account changed while the call was on its way";
  /// What the observer of a request hears that waited behind a move of the device to another
  /// account, made for the account that the device left.
  static constexpr char kMadeForAnotherAccount[] =
      "The call was made for the account that the device has left";
  TarnAPI();

  APIRequestEvent& APIRequestSuccess() override { return _apiRequestSuccess; }
  APIRequestEvent& APIRequestError() override { return _apiRequestError; }
  APIRequestEvent& SyncError() override { return _syncError; }

  bool IsBlockingCallInProgress() const override {
    return _blockingCallQueue.IsBlockingCallInProgress();
  }
  std::string SessionToken() const override { return _sessionToken.value_or(""); }
  Ref<IAPIConfig> ApiConfig() const override { return _apiConfig; }
  bool IsSessionEstablished() const override { return _sessionToken.has_value(); }

  void Init(Ref<IChangeEventControllerInternal> changeEventController,
            Ref<TarnAPISettings> settings) override;
  void PerformRequest(const Ref<IRequestInternal>& request) override;

  void RetryPerformRequest(const Ref<IRequestInternal>& request,
                           const Ref<ResponseMessage>& responseMessage) override;
  void HandleRequestSuccess(const Ref<IRequestInternal>& request,
                            const Ref<ResponseMessage>& responseMessage) override;
  void HandleRequestError(const Ref<IRequestInternal>& request,
                          const Ref<ResponseMessage>& responseMessage) override;
  void HandleSyncError(const Ref<IRequestInternal>& request,
                       const Ref<ResponseMessage>& responseMessage) override;
  void HandleSessionUpdated(const Ref<IRequestInternal>& request,
                            std::optional<std::string> sessionToken) override;

 private:
  void Send(const Ref<IRequestInternal>& request);
  /// Made before the change-event store was last reset, for the account that was there then.
  /// Whether the answer to `request` put the device on another account.
  static bool MovedTheDevice(const IRequestInternal& request, const ResponseMessage& response);
  bool IsForAnotherAccount(const IRequestInternal& request) const;
  /// Such a request ends without touching what the current account's answers fill.
  void EndForAnotherAccount(const Ref<IRequestInternal>& request,
                            const Ref<ResponseMessage>& responseMessage);

  // Each starts with no handler: raised to nobody, an event does nothing, so none needs an empty
  // one to be raised safely (docs/architecture.md, "Objects and who owns them").
  APIRequestEvent _apiRequestSuccess;
  APIRequestEvent _apiRequestError;
  APIRequestEvent _syncError;
  std::optional<std::string> _sessionToken;
  BlockingCallQueue _blockingCallQueue;
  std::string url;
  std::string host;
  Ref<IChangeEventControllerInternal> _ceController;
  Ref<TarnAPISettings> _settings;
  Ref<IAPIConfig> _apiConfig;
};

class TarnAPILocator final {
 public:
  TarnAPILocator() = delete;
  static void SetAPI(Ref<ITarnAPI> api);
  /// Throws `InvalidOperationError` when none was set.
  static Ref<ITarnAPI> GetAPI();
  static bool HasAPI();

 private:
  static inline Static<Ref<ITarnAPI>> _api;
};

/// `co_await WaitUntilNoBlockingCallRequest();`
Wait WaitUntilNoBlockingCallRequest();

}  // namespace Tarnix::Core
