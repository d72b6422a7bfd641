#pragma once

#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/message_type.h"

namespace Tarnix {

/// The registry of every type that has a schema. It never changes once built, so any thread may
/// use it. The one instance is ProtobufMessage::Model().
class QzProtobufTypeModel {
 public:
  QzProtobufTypeModel();

  /// Every type, by full name, so that where a schema's file lies never renumbers them: the wire
  /// fuzzer's kept inputs choose their type by its place here.
  std::span<const MessageType* const> KnownTypes() const { return _knownTypes; }

  /// The type with exactly this full name, or null.
  const MessageType* Find(std::string_view fullName) const;

  /// How a field of open type names its value on the wire: the full name, then the library.
  static std::string FormatDynamicTypeName(const MessageType& type);
  /// The type that such a name stands for, or null. Only what precedes the first comma counts.
  const MessageType* ResolveDynamicTypeName(std::string_view formattedName) const;

 private:
  std::vector<const MessageType*> _knownTypes;
  std::unordered_map<std::string_view, const MessageType*> _byName;
};

namespace Generated {

std::vector<std::vector<const MessageType*>> TypesByFamily();

}  // namespace Generated

}  // namespace Tarnix
