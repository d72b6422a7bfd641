#pragma once

#include <atomic>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "protocol/message_type.h"

namespace Tarnix {

/// What the type-name event carries: the type, which a handler sets when it knows it, and the name
/// read from the wire.
struct DynamicTypeFormattingArgs {
  const MessageType* type = nullptr;
  std::string_view formattedName;
};
using DynamicTypeFormattingHandler = void (*)(DynamicTypeFormattingArgs& args);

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

  /// The module that a full name points to: the game's for one that holds "Tarnix.Game" anywhere,
  /// the shared one otherwise. One shared record is named so, and lies elsewhere.
  static MessageModule ModuleOfName(std::string_view fullName);

  /// How a field of open type names its value on the wire: the full name, then the library.
  static std::string FormatDynamicTypeName(const MessageType& type);
  /// The type that such a name stands for, or null: what the type-name event's handler sets, or
  /// else the type named by what precedes the first comma.
  const MessageType* ResolveDynamicTypeName(std::string_view formattedName) const;

  /// Gives the type-name event its handler, once, at start-up. The event is all of the model that
  /// changes, and it holds one handler; a second is refused.
  void AddDynamicTypeFormatting(DynamicTypeFormattingHandler handler) const;

 private:
  std::vector<const MessageType*> _knownTypes;
  std::unordered_map<std::string_view, const MessageType*> _byName;
  mutable std::atomic<DynamicTypeFormattingHandler> _dynamicTypeFormatting{nullptr};
};

namespace Generated {

std::vector<std::vector<const MessageType*>> TypesByFamily();

}  // namespace Generated

}  // namespace Tarnix
