#pragma once

#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"

namespace Tarnix::Testing {

/// The client's own copy of the shared constants; all zero if none have arrived.
inline SharedConstantsMessage& EditSharedConstants() {
  struct Holder final : ISharedConstants {
    Ref<SharedConstantsMessage> SharedConstants() const override { return message; }
    Ref<SharedConstantsMessage> message = New<SharedConstantsMessage>();
  };

  const auto model = Core::SharedConstants::Instance();
  if (!model->HasData()) model->SetData(New<Holder>());
  return *model->Data()->SharedConstants();
}

/// Tells listeners, as if the server had just sent them.
inline void AnnounceSharedConstants() {
  Core::GameContextController::OnGameContextUpdated().Invoke(
      {{Core::SharedConstants::kGameContextKey, Ref<ProtobufMessage>()}});
}

}  // namespace Tarnix::Testing
