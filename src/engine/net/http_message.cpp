/*
 * Builds responses, and takes addresses apart with libcurl's URL parser. Parsing yields a handle
 * that frees itself and is empty on failure; the pieces are then read from it one by one, and a
 * piece that can't be read comes back as an empty string. File paths use the same parser,
 * percent-encoded on the way out and decoded on the way back.
 */
#include "engine/net/http_message.h"

#include <curl/curl.h>
#include <fmt/core.h>

#include <cstdlib>
#include <memory>

namespace Tarnix {
namespace {

using CurlUrl = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;

/// Empty when the text is not an absolute address.
CurlUrl ParseWithCurl(std::string_view text) {
  CurlUrl url(curl_url(), curl_url_cleanup);
  constexpr unsigned kFlags = CURLU_NON_SUPPORT_SCHEME | CURLU_ALLOW_SPACE;
  // `c_str` would end the text at an embedded zero byte, and only the part before it would be
  // parsed.
  if (text.find('\0') != text.npos ||
      curl_url_set(url.get(), CURLUPART_URL, std::string(text).c_str(), kFlags) != CURLUE_OK) {
    url.reset();
  }
  return url;
}

std::string GetPiece(const CurlUrl& url, CURLUPart piece, unsigned flags = 0) {
  char* text = nullptr;
  if (curl_url_get(url.get(), piece, &text, flags) != CURLUE_OK) return {};
  // libcurl allocates the piece, so it must be freed with `curl_free` once it is copied into the
  // string.
  const std::unique_ptr<char, decltype(&curl_free)> owner(text, curl_free);
  return text;
}

}  // namespace

HttpResponse HttpResponse::Reply(int status, std::string body) {
  HttpResponse response{.status = status, .body = std::move(body)};
  if (status >= 400) {
    response.error = HttpError::Status;
    response.errorText = fmt::format("HTTP status {}", status);
  }
  return response;
}

HttpResponse HttpResponse::Failure(HttpError error, std::string errorText) {
  return {.error = error, .errorText = std::move(errorText)};
}

std::optional<Url> Url::Parse(std::string_view text) {
  const CurlUrl url = ParseWithCurl(text);
  if (!url) return std::nullopt;
  return Url{.scheme = GetPiece(url, CURLUPART_SCHEME),
             .host = GetPiece(url, CURLUPART_HOST),
             .port = std::atoi(GetPiece(url, CURLUPART_PORT, CURLU_DEFAULT_PORT).c_str()),
             .path = GetPiece(url, CURLUPART_PATH),
             .query = GetPiece(url, CURLUPART_QUERY)};
}

std::string Url::FromFilePath(std::string_view path) {
  std::string text = "file://";
  for (const char c : path) {
    const bool isReserved = c == '%' || c == '?' || c == '#' || c == ' ';
    text += isReserved ? fmt::format("%{:02X}", static_cast<int>(c)) : std::string(1, c);
  }
  return text;
}

std::optional<std::string> Url::ToFilePath(std::string_view text) {
  const CurlUrl url = ParseWithCurl(text);
  if (!url || GetPiece(url, CURLUPART_SCHEME) != "file") return std::nullopt;
  return GetPiece(url, CURLUPART_PATH, CURLU_URLDECODE);
}

std::string Url::ToString() const {
  const std::string portText = port == 0 ? "" : fmt::format(":{}", port);
  return fmt::format("{}://{}{}{}{}{}", scheme, host, portText, path, query.empty() ? "" : "?",
                     query);
}

}  // namespace Tarnix
