#pragma once

#include <deque>
#include <vector>

#include "client/context/game_context_data.h"
#include "client/context/game_context_model.h"
#include "engine/scene/component.h"
#include "features/ads/notices/notice_view_controller.h"
#include "protocol/messages/live_ops/notice.gen.h"

namespace Tarnix::DisplayNotice {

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
  /// The player closes each notice before the next, and each one queued makes the queuing of the
  /// next slower: no more than this are queued at once, and the rest of a list waits here, each
  /// queued as one before it goes.
  static constexpr size_t kMostNoticesUnderWay = 10;

  void OnWake() override;
  void OnDestroy() override;
  void OnFrame() override;
  void ProcessDisplayNotices();
  /// The notices taken from the server's lists that wait for room in the queue.
  size_t WaitingCount() const { return _waiting.size(); }

 private:
  void HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys);
  /// Queues the waiting notices, in the order they came, while there is room.
  void QueueWaiting();

  /// Those presented and not yet dismissed.
  std::vector<Ref<INoticeViewController>> _underWay;
  std::deque<Ref<INoticeMessage>> _waiting;
};

}  // namespace Tarnix::DisplayNotice
