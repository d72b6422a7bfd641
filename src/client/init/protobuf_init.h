#pragma once

#include <atomic>
#include <optional>
#include <string_view>

#include "base/static.h"
#include "engine/scene/component.h"
#include "protocol/message_type.h"
#include "protocol/type_model.h"

namespace Tarnix::Core::Initialization {

/// Installs the model that encodes and decodes every record, with the handler that finds the type
/// of a name read from the wire. The boot scene carries it, before anything reads a record.
class ProtobufInit final : public Behaviour {
 public:
  void OnWake() override;

  /// Once a run: the second call installs nothing, even after a first that failed. The flag
  /// changes nothing.
  static void Initialize(bool isLevelEditor);

  /// Finds a name read from the wire in the module that the name points to, by what precedes its
  /// first comma. A name written, which comes with its type, is left as it is.
  static void HandleDynamicTypeFormatting(DynamicTypeFormattingArgs& args);
  /// As the handler above, but looks in the module of this class, which holds no record. Nothing
  /// gives it to the model.
  static void HandleDefaultDynamicTypeFormatting(DynamicTypeFormattingArgs& args);

  /// The game's module for a name that holds "Tarnix.Game" anywhere, the shared one otherwise.
  static MessageModule GetAssemblyForMessageType(std::string_view messageType);
  /// Found at the first call, and kept.
  static MessageModule GetAppMessageAssembly();
  static MessageModule GetSharedMessageAssembly();

 private:
  /// For the whole run.
  static inline std::atomic<bool> _isInitialized{false};
  static inline Static<std::optional<MessageModule>> _appMessageAssembly;
  static inline Static<std::optional<MessageModule>> _sharedMessageAssembly;
};

}  // namespace Tarnix::Core::Initialization
