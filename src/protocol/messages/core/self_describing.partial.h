namespace Tarnix {

class SelfDescribingProtobufMessage {
 public:
  /// A snapshot: later changes to `message` don't reach it. GetContainedMessage is the way back.
  explicit SelfDescribingProtobufMessage(const ISerializableByteArray& message)
      : SelfDescribingProtobufMessage() {
    messageType = message.GetSerializationKey();
    messageData = message.Serialize();
  }
};

}  // namespace Tarnix
