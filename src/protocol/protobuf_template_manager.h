#pragma once

#include <span>

#include "protocol/type_model.h"

namespace Tarnix {

/// A generic base whose wire contract the list- or dictionary-shaped records take, and which can
/// add such a record's contract to a run-time model.
struct ContractTemplateBase {
  MessageShape shape;
  void (*addToModel)(const QzProtobufTypeModel& model, const MessageType& type, bool isDynamic);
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
  /// Whether the marked record's values may be records of any type, each written with its name.
  static bool IsDynamic(const MessageType& type);
};

}  // namespace Tarnix
