/*
 * Describes the authored API settings and keeps the request time-out that adapts to the
 * connection. TarnAPIConfig starts from the stored time-out if it is in range, then listens to the
 * API client's successes and errors until it is disposed. Both handlers end in UpdateTimeout,
 * which also stores the new value for the next run.
 */
#include "client/api/api_config.h"

#include "base/numbers.h"
#include "client/api/tarn_api.h"
#include "engine/authoring/fields.h"
#include "engine/storage/settings.h"
#include "protocol/messages/core/response.gen.h"

namespace Tarnix::Core {

void TarnAPISettings::Describe(Fields<TarnAPISettings>& fields) {
  fields.Optional("requestType", &TarnAPISettings::requestType);
  fields.Optional("requestTimeout", &TarnAPISettings::requestTimeout);
  fields.Optional("numRetriesOnConnError", &TarnAPISettings::numRetriesOnConnError);
  fields.Optional("retryMethodBlacklist", &TarnAPISettings::retryMethodBlacklist);
  fields.Optional("xdebugRequest", &TarnAPISettings::xdebugRequest);
  fields.Optional("profileRequest", &TarnAPISettings::profileRequest);
}
REGISTER_TYPE(TarnAPISettings);

void TarnAPIConfigurator::Describe(Fields<TarnAPIConfigurator>& fields) {
  fields.Optional("settings", &TarnAPIConfigurator::settings);
}
REGISTER_TYPE(TarnAPIConfigurator);

// The base is never under 60, so an authored time-out of 20 gives a base of 60.
TarnAPIConfig::TarnAPIConfig(int apiBaseTimeout, ITarnAPI& tarnAPI)
    : _baseTimeout(std::max(apiBaseTimeout, kBaseTimeout)), _tarnAPI(&tarnAPI) {
  const int stored = Settings::GetInt(kTimeoutKey);
  // A stored value below the base or above 120 is ignored, and the field keeps its initial 60.
  if (stored >= _baseTimeout && stored <= kMaxTimeout) _requestTimeout = stored;
  _subscriptions +=
      tarnAPI.APIRequestSuccess().Subscribe(BindWeak(this, &TarnAPIConfig::HandleSuccess));
  _subscriptions +=
      tarnAPI.APIRequestError().Subscribe(BindWeak(this, &TarnAPIConfig::HandleError));
}

void TarnAPIConfig::UpdateTimeout(bool shouldIncrease) {
  // Growth doubles and shrinking takes off one base. With a base of 60, an error moves 60 to 120,
  // where further errors leave it; a success brings it back to 60, the floor.
  _requestTimeout =
      shouldIncrease
          ? SaturateToInt(std::min<int64_t>(SaturatingMultiply(2, _requestTimeout), kMaxTimeout))
          : std::max(_requestTimeout - _baseTimeout, _baseTimeout);
  Settings::SetInt(kTimeoutKey, _requestTimeout);
}

// After this no answer moves the time-out, but RequestTimeout still gives the last value.
void TarnAPIConfig::Dispose() {
  _subscriptions.Clear();
  _tarnAPI = nullptr;
}

void TarnAPIConfig::HandleSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  UpdateTimeout(false);
}

/// Only the server's refusal says nothing of the connection; an error of any other type, one that
/// this client doesn't know among them, lengthens the wait.
void TarnAPIConfig::HandleError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) {
  const Ref<ErrorMessage> error = response->GetErrorMessage();
  // A response that carries no error message leaves the time-out alone as well.
  if (error && error->errorType != ErrorMessage::ErrorType::CallResultError) UpdateTimeout(true);
}

}  // namespace Tarnix::Core
