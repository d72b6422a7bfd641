#pragma once

#include <optional>
#include <span>

#include "protocol/type_model.h"

namespace Tarnix {

// The mark and its registration stand in `Tarnix`, with the rest of the wire layer's runtime: of
// that layer only the message base, its interface and its field accessor keep namespaces of their
// own (docs/architecture.md, "Style").

/// The mark of a record whose wire contract comes from a generic template (the list or the
/// dictionary wrapper) rather than from numbered fields of its own.
struct ProtoContractTemplate {
  constexpr ProtoContractTemplate() = default;
  constexpr explicit ProtoContractTemplate(bool isDynamic) : IsDynamic(isDynamic) {}

  /// Its values may be records of any type, each written with its type name.
  bool IsDynamic = false;
};

/// A generic base whose wire contract the list- or dictionary-shaped records take, and which can
/// add such a record's contract to a run-time model.
struct ContractTemplateBase {
  MessageShape shape;
  void (*AddToModel)(const QzProtobufTypeModel& model, const MessageType& type, bool isDynamic);
};

/// Registers the records marked as taking their contract from a template with the default run-time
/// model. Nothing calls it: start-up installs the generated model, which already holds every list's
/// and dictionary's contract, and a call registers nothing and logs nothing, since this library
/// declares no record and neither wrapper offers to add one.
class ProtobufTemplateManager {
 public:
  static void InitSerialization();
  /// The same over the given records and template bases. A marked record (a list or a dictionary)
  /// whose base offers no way to add it is told of as a warning and passed over; the others are
  /// skipped.
  static void InitSerialization(std::span<const MessageType* const> types,
                                std::span<const ContractTemplateBase> bases,
                                const QzProtobufTypeModel& model);
  /// Every list and dictionary carries the mark, and no other record.
  static std::optional<ProtoContractTemplate> ContractTemplateOf(const MessageType& type);
  /// Whether the marked record's values may be records of any type, each written with its name.
  static bool IsDynamic(const MessageType& type);
};

}  // namespace Tarnix
