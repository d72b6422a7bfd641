#include "engine/net/http.h"

#include <algorithm>
#include <vector>

#include "base/log.h"
#include "base/static.h"
#include "engine/net/http_backend.h"
#include "engine/runtime/engine.h"
#include "engine/storage/files.h"

namespace Tarnix {
namespace {

struct Client {
  HttpBackend& Backend() {
    if (!backend) backend = MakeNetworkBackend();
    return *backend;
  }

  std::unique_ptr<HttpBackend> backend;
  std::vector<Ref<HttpTransfer>> transfers;
};

Static<Client> client;

void PollTransfers() {
  if (!client.Exists()) return;
  // A copy: what a callback sends is polled from the next frame on.
  for (const auto& transfer : std::vector(client->transfers)) {
    Log::Guard("HTTP transfer", [&] { transfer->Poll(); });
  }
  // Goes by the live list, not the copy, so a transfer that a callback added during the loop stays
  // until it is done itself.
  std::erase_if(client->transfers, [](const auto& transfer) { return transfer->IsDone(); });
}

const FrameStep kPollStep{FramePhase::Network, &PollTransfers};

// A line break in a name or value would end that header early and start another one in the
// request.
bool HasLineBreak(const std::pair<std::string, std::string>& header) {
  return (header.first + header.second).find_first_of("\r\n") != std::string::npos;
}

bool IsForTheWeb(const HttpRequest& request) {
  const std::optional<Url> url = Url::Parse(request.url);
  return url && url->IsWeb() && std::ranges::none_of(request.headers, HasLineBreak);
}

/// Reads a "file://" address, and refuses whatever else is not for the web.
HttpResponse AnswerLocally(const HttpRequest& request) {
  const std::optional<std::string> path = Url::ToFilePath(request.url);
  if (!path || request.method != HttpMethod::Get) {
    return HttpResponse::Failure(HttpError::BadRequest, "The address or a header is not valid");
  }
  std::optional<std::string> bytes = Files::Read(*path);
  if (!bytes) return HttpResponse::Failure(HttpError::FileNotFound, "Could not read " + *path);
  return HttpResponse::Reply(200, std::move(*bytes));
}

class LocalExchange final : public HttpExchange {
 public:
  explicit LocalExchange(HttpRequest request) : _request(std::move(request)) {}
  std::optional<HttpResponse> Poll() override { return AnswerLocally(_request); }

 private:
  HttpRequest _request;
};

}  // namespace

HttpTransfer::HttpTransfer(std::string address, std::unique_ptr<HttpExchange> exchange)
    : _address(std::move(address)), _exchange(std::move(exchange)) {}

HttpTransfer::~HttpTransfer() = default;

void HttpTransfer::Abort() {
  if (!IsDone()) End(HttpResponse::Failure(HttpError::Canceled, "The request was aborted"));
}

void HttpTransfer::Poll() {
  if (IsDone()) return;
  // Read before the exchange is polled, because `End` destroys the exchange.
  _progress = _exchange->Progress();
  SetProgress(_progress.download);
  if (std::optional<HttpResponse> response = _exchange->Poll()) End(std::move(*response));
}

// The response and the progress are in place before `Finish` or `Fail` ends the operation. A
// network error keeps the progress last seen; a reply sets it to complete.
void HttpTransfer::End(HttpResponse response) {
  _exchange.reset();
  _response = std::move(response);
  if (!_response.IsNetworkError()) {
    _progress = {1, 1, std::ssize(_response.body), HttpStage::Receiving, _response.status};
  }
  if (_response.Succeeded()) {
    Finish();
  } else {
    Fail();
  }
}

Ref<HttpTransfer> Http::Send(const HttpRequest& request) {
  auto exchange = IsForTheWeb(request) ? client->Backend().Begin(request)
                                       : std::make_unique<LocalExchange>(request);
  return client->transfers.emplace_back(New<HttpTransfer>(request.url, std::move(exchange)));
}

HttpResponse Http::SendBlocking(const HttpRequest& request) {
  return IsForTheWeb(request) ? client->Backend().Perform(request) : AnswerLocally(request);
}

void Http::SetBackend(std::unique_ptr<HttpBackend> backend) {
  // Aborting destroys each exchange while the backend that began it still exists. The list is
  // emptied first, so the loop walks a list that nothing else can change.
  for (const auto& transfer : std::exchange(client->transfers, {})) transfer->Abort();
  client->backend = std::move(backend);
}

}  // namespace Tarnix
