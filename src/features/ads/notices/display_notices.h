#pragma once

#include <vector>

#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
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
  /// The player closes each notice before the next: more than this at once is a server's mistake,
  /// and each one queued makes the queuing of the next slower. The rest of a list is dropped.
  static constexpr size_t kMostNoticesUnderWay = 10;

  void OnWake() override;
  void OnDestroy() override;
  void ProcessDisplayNotices();

 private:
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);

  /// Those presented since the last list, and those before it not yet dismissed.
  std::vector<Ref<INoticeViewController>> _underWay;
};

}  // namespace Tarnix::Game::DisplayNotice
