/*
 * Takes the server's notices out of the shared model, holds them in a waiting queue and turns each
 * into a dialog by the class name that it carries. The model is read on waking and whenever an
 * update names the "DisplayNotices" key; while notices still wait, each frame tries again to queue
 * them. A notice thus goes from the model to `_waiting`, and its controller then to `_underWay`,
 * whose size decides whether there is room for another.
 */
#include "features/ads/notices/display_notices.h"

#include <exception>

#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "features/ads/notices/notice_view_controller.h"
#include "protocol/messages/live_ops/notice_message.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::DisplayNotice {

std::vector<Ref<ProtobufMessage>> DisplayNotices::GetNoticesToProcess(bool clearNotices) {
  if (!HasData()) return {};
  // Copied before the clear, which empties the model's own list.
  std::vector<Ref<ProtobufMessage>> notices = Data()->displayNotices;
  if (clearNotices) Data()->displayNotices.clear();
  return notices;
}

void NoticeManager::OnWake() {
  Core::GameContextController::OnGameContextUpdated() +=
      Bind(this, &NoticeManager::HandleOnGameContextUpdated);
  // Notices may have come before the subscription, so the model is read once here.
  ProcessDisplayNotices();
}

void NoticeManager::OnDestroy() {
  Core::GameContextController::OnGameContextUpdated() -=
      Bind(this, &NoticeManager::HandleOnGameContextUpdated);
}

void NoticeManager::HandleOnGameContextUpdated(const Core::GameContextData& updatedKeys) {
  if (updatedKeys.Contains("DisplayNotices")) ProcessDisplayNotices();
}

namespace {

// A controller that isn't a presenter counts as finished and holds no place past the next pass.
bool IsUnderWay(const Ref<INoticeViewController>& controller) {
  const auto presenter = As<Tarnix::UI::ViewPresenter>(controller);
  return presenter && presenter->UnderWay();
}

}  // namespace

void NoticeManager::ProcessDisplayNotices() {
  for (const Ref<ProtobufMessage>& entry : DisplayNotices::Instance()->GetNoticesToProcess(true)) {
    // An entry of another type is lost here, since the model has already been cleared.
    if (const auto notice = As<INoticeMessage>(entry)) _waiting.push_back(notice);
  }
  QueueWaiting();
}

void NoticeManager::OnFrame() {
  if (!_waiting.empty()) QueueWaiting();
}

void NoticeManager::QueueWaiting() {
  // Finished dialogs go first to make room: with 10 held and 2 of them dismissed, 8 stay and two
  // waiting notices can follow.
  std::erase_if(_underWay, [](const auto& controller) { return !IsUnderWay(controller); });
  while (!_waiting.empty() && _underWay.size() < kMostNoticesUnderWay) {
    const Ref<INoticeMessage> notice = std::move(_waiting.front());
    // Removed before anything can throw, or a failing notice would be tried again on each frame.
    _waiting.pop_front();
    try {
      const auto controller =
          NoticeViewControllers::Make(notice->ControllerNamespaceAndClassName());
      if (!controller) continue;
      // The message must be set before `Present`: the notice controllers show nothing without one.
      controller->SetNoticeMessage(notice);
      controller->Present(Tarnix::UI::ViewPresentation::Background);
      _underWay.push_back(controller);
    } catch (const std::exception& error) {
      // Whatever the failure, it costs this notice alone, and the player is told nothing. The
      // debug log, which only a developer reads, says which notice went and why.
      Log::Debug("A notice was dropped: {0}", error.what());
    } catch (...) {
      Log::Debug("A notice was dropped.");
    }
  }
}

REGISTER_TYPE(NoticeManager);

}  // namespace Tarnix::DisplayNotice
