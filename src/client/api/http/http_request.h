#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/object.h"
#include "base/ordered_map.h"
#include "core/lifecycle/disposable.h"

namespace Tarnix::Core::Protobuf {
class ProtobufMessage;
}
namespace Tarnix {
using Core::Protobuf::ProtobufMessage;
}

namespace Tarnix::Core {

class IRequest;

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;
/// Milliseconds, by what was timed.
using HttpRequestStats = OrderedMap<std::string, int64_t>;

/// One POST, which is started and then polled once a frame. It never throws: a failure ends it with
/// `HasError`. The outcome is final from the first false `Poll` until `Dispose`.
class IHttpRequest : public virtual IDisposable {
 public:
  static constexpr char kUploadTime[] = "uploadTimeMS";
  static constexpr char kDownloadTime[] = "downloadTimeMS";

  // A transport offers the body through one of these.
  virtual const std::string* ByteStream() const { return nullptr; }
  virtual const std::string* Bytes() const { return nullptr; }
  virtual std::string ErrorMessage() const = 0;
  /// 0 where the transport has none.
  virtual int StatusCode() const = 0;
  virtual bool HasError() const = 0;
  virtual float Progress() const = 0;
  virtual void Start() = 0;
  virtual const HttpRequestStats* RequestStats() const { return nullptr; }

  /// Whether it is still running. The exchange is polled as a sequence would be stepped, but it
  /// has no element to give and nothing to go back to, so this one step is all of it.
  virtual bool Poll() = 0;
  /// The caller reads the outcome first.
  void Dispose() override = 0;

  /// The seconds that the server asked to be left before the next call, where it said and the
  /// transport has its reply's head.
  virtual std::optional<int64_t> RetryAfter() const { return std::nullopt; }
};

namespace IHttpRequestExtensions {
int64_t ResponseLength(const IHttpRequest& httpRequest);
bool HasData(const IHttpRequest& httpRequest);
/// Merges the body into `message`. Throws `DecodeError`.
void Deserialize(ProtobufMessage& message, const IHttpRequest& httpRequest);
}  // namespace IHttpRequestExtensions

class IHttpRequestFactory : public virtual Object {
 public:
  /// Doesn't start it.
  virtual Ref<IHttpRequest> MakeHttpRequest(const IRequest& request, std::string data,
                                            HttpHeaders headers) = 0;
};

}  // namespace Tarnix::Core
