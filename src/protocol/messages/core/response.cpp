/*
 * Interprets the result of a call: whether it failed, which error explains it and what text the
 * player may see. The response reads everything from callResult, and its questions about the kind
 * of error go through HasError and GetErrorMessage, so they also work when the server named no
 * error.
 */
#include "protocol/messages/core/response.gen.h"

namespace Tarnix {

ResponseMessage::ResponseMessage(Ref<ErrorMessage> errorMessage) : ResponseMessage() {
  callResult->error = std::move(errorMessage);
}

bool ResponseMessage::HasError() const {
  return !callResult->success;
}

Ref<ErrorMessage> ResponseMessage::GetErrorMessage() const {
  // The success flag decides, so an error attached to a successful result is not reported.
  if (!HasError()) return nullptr;
  if (callResult->error) return callResult->error;

  // Made anew on each call and not stored, so changes to it don't stay with the response.
  auto error = New<ErrorMessage>("Unknown Error in API call", -1);
  error->errorType = ErrorMessage::ErrorType::CallResultError;
  return error;
}

bool ResponseMessage::IsConnectionError() const {
  // HasError comes first because GetErrorMessage returns null after a success.
  return HasError() && GetErrorMessage()->IsConnectionError();
}

bool ResponseMessage::IsMaintenanceError() const {
  return HasError() && GetErrorMessage()->IsMaintenanceError();
}

bool ResponseMessage::ForceConnectionErrorDialog() const {
  return callResult->forceConnectionErrorDialog;
}

std::string ResponseMessage::SessionToken() const {
  return callResult->SessionToken();
}

std::string CallResultMessage::SessionToken() const {
  return session ? session->token : std::string();
}

bool ErrorMessage::IsConnectionError() const {
  return errorType == ErrorType::UnknownResponse || errorType == ErrorType::HTTPError;
}

std::string ErrorMessage::TextForPlayer(const Ref<ErrorMessage>& error, std::string otherwise) {
  constexpr int32_t kFirstRefusal = 400;
  constexpr int32_t kFirstFault = 500;
  const bool refused = error && error->errorType == ErrorType::CallResultError &&
                       error->code >= kFirstRefusal && error->code < kFirstFault;
  return refused && !error->message.empty() ? error->message : otherwise;
}

}  // namespace Tarnix
