namespace Tarnix {

class RequestMessage {
 public:
  /// The call type of a request that waits its turn and carries the queued change events.
  static constexpr char kBlockingCall[] = "b";

  bool IsBlockingCall() const { return ct == kBlockingCall; }

  /// How often this request has been retried after a connection error. Never on the wire.
  int32_t numConnectionErrors = 0;
};

}  // namespace Tarnix
