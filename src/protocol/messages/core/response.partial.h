#include "base/ordered_map.h"

namespace Tarnix {

class ResponseMessage {
 public:
  /// A failure made on the client, such as the transport's.
  explicit ResponseMessage(Ref<ErrorMessage> errorMessage);

  bool HasError() const;
  /// Empty after a success. A failure always has one, even if the server gave no reason.
  ///
  /// `Get`, because `ErrorMessage` is also the type that it returns: this class uses that type
  /// above, in its constructor, and a member of the same name declared after the use would change
  /// what the name means in the class, which C++ doesn't allow.
  Ref<ErrorMessage> GetErrorMessage() const;
  bool IsConnectionError() const;
  bool IsMaintenanceError() const;
  bool ForceConnectionErrorDialog() const;
  std::string SessionToken() const;

  /// `modelValues` by key, once a worker has decoded them. Never on the wire.
  OrderedMap<std::string, Ref<ProtobufMessage>> deserializedModelMessages;
};

class CallResultMessage {
 public:
  /// Empty when the answer brought no session.
  std::string SessionToken() const;
};

class ErrorMessage {
 public:
  static constexpr int32_t kMaintenanceCode = -1999;

  /// No usable answer came, as opposed to the server refusing the call.
  bool IsConnectionError() const;
  bool IsMaintenanceError() const { return code == kMaintenanceCode; }

  /// The words of the server's refusal, which are written for the player, or `otherwise` where the
  /// error has none for them: a failure that never reached the server, the server's own fault, a
  /// result that named no error, or a refusal without words. The text of such errors is the
  /// transport's or the code's, and tells the player nothing.
  static std::string TextForPlayer(const Ref<ErrorMessage>& error, std::string otherwise);
};

}  // namespace Tarnix
