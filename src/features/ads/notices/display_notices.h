#pragma once

#include <vector>

#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "engine/scene/component.h"
#include "protocol/messages/live_ops/notice.gen.h"

namespace Tarnix::Game::DisplayNotice {

/// The server's "DisplayNotices": the dialogs it wants shown, in order. Never cached.
class DisplayNotices final : public Core::SharedModel<DisplayNoticesMessage, DisplayNotices> {
 public:
  /// The notices not yet taken; with `clearNotices`, taken for good. Empty without data.
  std::vector<Ref<ProtobufMessage>> GetNoticesToProcess(bool clearNotices);
};

/// Turns each notice that arrives into the dialog that it names, and queues that behind the
/// dialogs already showing. A notice whose dialog this game lacks is skipped.
class NoticeManager final : public Behaviour {
 public:
  void OnWake() override;
  void OnDestroy() override;
  void ProcessDisplayNotices();

 private:
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
};

}  // namespace Tarnix::Game::DisplayNotice
