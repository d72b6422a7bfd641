#pragma once

#include "base/subscription.h"
#include "client/api/request.h"
#include "core/lifecycle/disposable.h"
#include "core/lifecycle/singleton.h"
#include "engine/authoring/asset.h"

namespace Tarnix::Core {

class ITarnAPI;

/// How the server client sends and retries, as authored with the build.
class TarnAPISettings final : public Asset {
 public:
  static void Describe(Fields<TarnAPISettings>& fields);

  APIRequestType requestType = APIRequestType::HttpWebRequest;
  int requestTimeout = 20;  // seconds; takes effect from 60 up
  int numRetriesOnConnError = 0;
  std::vector<std::string> retryMethodBlacklist;
  // Debug builds only.
  bool xdebugRequest = true;
  bool profileRequest = false;
};

/// Holds the settings for start-up. Where no scene has one, the defaults apply.
class TarnAPIConfigurator final : public Singleton<TarnAPIConfigurator> {
 public:
  static void Describe(Fields<TarnAPIConfigurator>& fields);

  Ref<TarnAPISettings> settings = New<TarnAPISettings>();
};

class IAPIConfig : public virtual Object {
 public:
  /// Seconds.
  virtual int RequestTimeout() const = 0;
};

class NullAPIConfig final : public IAPIConfig {
 public:
  int RequestTimeout() const override { return 0; }
};

/// The time-out, which grows after a connection error, shrinks after a success and is remembered
/// between runs.
class TarnAPIConfig final : public IAPIConfig, public IDisposable {
 public:
  static constexpr int kBaseTimeout = 60;
  static constexpr int kMaxTimeout = 120;
  static constexpr char kTimeoutKey[] = "TarnAPITimeout";

  TarnAPIConfig(int apiBaseTimeout, ITarnAPI& tarnAPI);

  int RequestTimeout() const override { return _requestTimeout; }
  void UpdateTimeout(bool shouldIncrease);
  void Dispose() override;

 private:
  void HandleSuccess(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);
  void HandleError(const Ref<IAPIRequest>& request, const Ref<ResponseMessage>& response);

  int _baseTimeout;
  int _requestTimeout = kBaseTimeout;
  /// The client whose answers move the time-out. It owns this, so it is held weakly.
  Weak<ITarnAPI> _tarnAPI;
  Subscriptions _subscriptions;
};

}  // namespace Tarnix::Core
