#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Tarnix {

enum class HttpMethod { Get, Post };

/// What to fetch or send. The address is "http://", "https://" or, for a GET, "file://".
/// Certificates are always validated. A GET follows redirects, to web addresses only.
struct HttpRequest {
  std::string url;
  HttpMethod method = HttpMethod::Get;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  /// Unset uses the system's proxy; empty connects directly.
  std::optional<std::string> proxy;

  // Real time. Zero means no limit.
  std::chrono::milliseconds connectTimeout = std::chrono::seconds(30);
  /// How long the transfer may stand still, as while waiting for the reply.
  std::chrono::milliseconds stallTimeout = std::chrono::seconds(60);
  /// How long the server may take to begin its reply once the whole request is sent. Unset keeps
  /// the stall timeout.
  std::optional<std::chrono::milliseconds> replyTimeout;
  std::chrono::milliseconds totalTimeout{0};

  /// A longer reply fails as `HttpError::BadReply`, so that an endless one can't fill the memory.
  /// Far above any real one: the login's whole game context is tens of kilobytes.
  size_t maxReplyBytes = 8 << 20;
};

enum class HttpError {
  None,
  /// The server answered with a status of 400 or more. Every other error is a network error.
  Status,
  /// The address or a header cannot be used.
  BadRequest,
  FileNotFound,
  NameResolution,
  ProxyNameResolution,
  Connect,
  UntrustedCertificate,
  SecureChannel,
  Send,
  Receive,
  ConnectionClosed,
  /// The reply is not HTTP, or redirects in circles.
  BadReply,
  Timeout,
  Canceled,
  Unknown,
};

/// How far an exchange had come. A reply reached `Receiving`.
enum class HttpStage { Connecting, Sending, AwaitingReply, Receiving };

/// How an exchange ended.
struct HttpResponse {
  HttpError error = HttpError::None;
  /// Empty exactly when there is no error.
  std::string errorText;
  /// 0 when no reply arrived.
  int status = 0;
  std::string body;
  /// Where a network error cut the exchange short, as when the transfer stood still.
  HttpStage stage = HttpStage::Receiving;
  /// How many seconds the server asked the caller to wait before it calls again, when its reply
  /// said (its "Retry-After", in seconds).
  std::optional<int64_t> retryAfter;

  /// A server's reply, which is an error when its status says so.
  static HttpResponse Reply(int status, std::string body = {});
  static HttpResponse Failure(HttpError error, std::string errorText);

  bool Succeeded() const { return error == HttpError::None; }
  bool IsNetworkError() const { return error != HttpError::None && error != HttpError::Status; }
};

struct HttpProgress {
  float upload = 0;    // 0 to 1
  float download = 0;  // 0 to 1; stays 0 until the end when the server names no length
  int64_t bytesDownloaded = 0;
  /// How far the exchange has come while it runs.
  HttpStage stage = HttpStage::Connecting;
  /// The reply's status once its head has begun to come, else 0.
  int status = 0;
  /// How long it has been since it last moved on: since it began, reached its stage, or moved a
  /// byte. On the clock of whatever carries it.
  std::chrono::milliseconds stillFor{0};
};

/// The pieces of an absolute address.
struct Url {
  std::string scheme;  // in lower case
  std::string host;
  int port = 0;  // the scheme's usual port when the address names none
  std::string path;
  std::string query;  // without the "?"

  static std::optional<Url> Parse(std::string_view text);

  /// The "file://" address of a path, and back.
  static std::string FromFilePath(std::string_view path);
  static std::optional<std::string> ToFilePath(std::string_view text);

  bool IsWeb() const { return scheme == "http" || scheme == "https"; }
  std::string ToString() const;
};

}  // namespace Tarnix
