#include <variant>

#include "base/ordered_map.h"

namespace Tarnix {

class GameContextMessage {
 public:
  /// The new value of a guarded field or of a model, by the field's name or the model's key.
  using Property = std::variant<std::string, uint32_t, Ref<ProtobufMessage>>;
  using Properties = OrderedMap<std::string, Property>;

  static constexpr char kSystemDataVersion[] = "SystemDataVersion";
  static constexpr char kChangeEventVersion[] = "ChangeEventVersion";
  static constexpr char kSystemDataPatchId[] = "SystemDataPatchId";

  /// What has been set since the last decode began, or since it was cleared. The game context adds
  /// the models that it receives. Hand other threads a copy.
  Properties& DeserializedProperties() { return _deserializedProperties; }
  const Properties& DeserializedProperties() const { return _deserializedProperties; }
  void ClearDeserializedProperties() { _deserializedProperties.Clear(); }

  /// The way to change a frozen context: patch it with a new one that holds the new values.
  void Patch(const ProtobufMessage* patch, const PatchDescriptor& descriptor) override;

  void BeforeDeserialization();
  void AfterDeserialization();

 private:
  /// Every change of a guarded field goes through here.
  template <typename T>
  void setProperty(const char* propertyName, T& field, T value);

  Properties _deserializedProperties;
  bool _frozen = false;
};

}  // namespace Tarnix
