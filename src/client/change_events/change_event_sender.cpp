#include "client/change_events/change_event_sender.h"

#include <algorithm>

#include "base/listeners.h"
#include "base/lists.h"
#include "base/log.h"
#include "client/api/request_builder.h"
#include "client/change_events/change_event_accounts.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_device_copy.h"
#include "client/change_events/change_event_factory.h"
#include "core/time/time_utils.h"
#include "engine/runtime/random.h"
#include "engine/runtime/time.h"
#include "platform/diagnostics/breadcrumb.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/self_describing.h"

namespace Tarnix::Core {
namespace {

/// A listener that throws is logged, and the send it hears of goes all the same: the timer's would
/// otherwise wait for its next tick, and a blocking call's turn, which comes inside the answer to
/// the call before it, would never come.
void LogListenerError(const std::exception& error) {
  Log::Exception(error, "a listener of a send of change events");
}

/// A batch well inside the server's limit of 4 MB a request, and far beyond a day's play.
constexpr size_t kMaxEventsPerBatch = 2000;
constexpr size_t kMaxBytesPerBatch = 1 << 20;

}  // namespace

void ChangeEventSender::AddChangeEvent(Ref<IChangeEvent> changeEvent) {
  if (!ChangeEventQueue::CheckEvent(changeEvent)) return;
  changeEvent = ChangeEventFactory::MakeChangeEventWrapper(changeEvent);
  const Ref<ChangeEventMessage> header = changeEvent->GetChangeEventMessage();
  if (header->time == 0) header->time = TimeUtils::Now();

  // The hooks before the queue rewrite the event, each from what the last returned (a loot event
  // wraps the drops it carries): one that fails leaves no event fit to send, so its error is the
  // caller's and nothing is queued. The hooks after the queue only hear of it.
  for (const auto& hook : std::vector(_controller.preSubmitHooks)) {
    if (hook)
      changeEvent =
          hook->EditChangeEventBeforeSubmit(changeEvent, _controller.NextChangeEventVersion());
  }
  if (!ChangeEventQueue::CheckEvent(changeEvent)) return;

  const uint32_t version = _controller.NextChangeEventVersion();
  _controller._changeEvents.AddChangeEvent(changeEvent);
  _controller.RaiseGameContextVersion(version, false);
  TellEach(std::vector(_controller.postSubmitHooks), [&](const auto& hook) {
    if (hook) hook->HandleActionsAfterSubmit(version);
  });
  if (_controller._settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnAdd)
    _controller.CacheChangeEvents();
}

bool ChangeEventSender::HasUnsentChangeEvents() const {
  return !_controller._changeEvents.IsEmpty() || !_consequences.empty();
}

void ChangeEventSender::AddConsequentChangeEvent(Ref<IChangeEvent> changeEvent) {
  if (ChangeEventQueue::CheckEvent(changeEvent)) _consequences.push_back(std::move(changeEvent));
}

void ChangeEventSender::QueueConsequences() {
  // An event queued meanwhile by one of them waits for the next round.
  for (Ref<IChangeEvent>& changeEvent : std::exchange(_consequences, {}))
    AddChangeEvent(std::move(changeEvent));
}

bool ChangeEventSender::ShouldFlushChangeEvents() const {
  return !_controller._changeEvents.IsEmpty() && _controller._pendingChangeEvents.IsEmpty() &&
         !_accounts.HoldsInThisRun();
}

void ChangeEventSender::RestartTimer() {
  // The jitter keeps clients that started together from sending together.
  const float reach = _controller._settings->changeEventTimerIntervalWindowWidth / 2;
  _controller._lastFlushChangeEventsTime =
      std::max(0.0, Time::PreciseNow() + Random::Range(-reach, reach));
}

void ChangeEventSender::Update() {
  if (!_controller._hasBeenInitialized || _controller._cantSendOnTimer) return;
  if (Time::PreciseNow() - _controller._lastFlushChangeEventsTime <=
      _controller._settings->changeEventTimerInterval)
    return;

  RestartTimer();
  if (ShouldFlushChangeEvents())
    ChangeEventController::OnWillSendChangeEventsOnTimerInterval().RaiseEach(LogListenerError);
  FlushChangeEvents(false, true);
}

void ChangeEventSender::FlushChangeEvents(bool synchronousFlush, bool updateTimeSkew) {
  QueueConsequences();
  if (!ShouldFlushChangeEvents()) return;
  RestartTimer();
  if (_controller._settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnFlush)
    _controller.CacheChangeEvents();
  if (!_controller._hasLoggedIn) return;

  // Like any blocking request, it takes the events when its turn comes.
  RequestBuilder::WithMessage<ApplyChangesMessage>()
      .WithIsSynchronous(synchronousFlush)
      .WithUpdateTimeSkew(updateTimeSkew)
      .Perform();
}

void ChangeEventSender::FlushChangeEventsOnPauseOrQuit() {
  const bool cachesOnAdd =
      _controller._settings->offlineCacheUpdateMode == OfflineCacheUpdateMode::UpdateOnAdd;
  LeaveBreadcrumb("ChangeEventController#FlushChangeEventsOnPauseOrQuit: {0}",
                  cachesOnAdd ? "UpdateOnAdd" : "UpdateOnFlush");
  QueueConsequences();
  // Else the flush does it.
  if (cachesOnAdd || !ShouldFlushChangeEvents()) _controller.CacheChangeEvents();
  FlushChangeEvents(true, false);
  // A game sent to the background may be ended with its device's next loss of power.
  _deviceCopy.WaitUntilKeptOnTheDevice();
}

void ChangeEventSender::PiggybackChangeEventsOntoRequestMessage(
    const Ref<IAPIRequest>& requestMessage) {
  RestartTimer();
  if (ChangeEventAccounts::MovesTheDevice(*requestMessage)) _accounts.KeepTheirAccount();
  if (IAPIRequestExtensions::IsBlockingCall(*requestMessage)) QueueConsequences();
  if (_accounts.HoldsInThisRun()) {
    // Whichever account the device is on now, these aren't sure to be its own: none goes.
    _accounts.HoldWhatIsQueued(ChangeEventAccounts::IsLogin(*requestMessage));
    return;
  }
  // Until the server's version is known the events have no numbers it would take: they wait.
  if (!_controller._hasBeenInitialized || !ShouldFlushChangeEvents() ||
      !IAPIRequestExtensions::IsBlockingCall(*requestMessage))
    return;

  ChangeEventController::OnWillSendChangeEvents().RaiseEach(LogListenerError);
  _deviceCopy.WaitUntilKeptOnTheDevice();
  // The server refuses a body of more than a few megabytes: a long queue, of a player who was
  // offline for days, goes in batches, each confirmed or put back on its own.
  std::vector<Ref<SelfDescribingProtobufMessage>> batch =
      _controller._changeEvents.GetSelfDescribedMessageList();
  size_t count = 0;
  size_t bytes = 0;
  for (; count < batch.size() && count < kMaxEventsPerBatch; ++count) {
    const SelfDescribingProtobufMessage& entry = *batch[count];
    bytes += entry.messageType.size() + (entry.messageData ? entry.messageData->size() : 0) + 16;
    if (count > 0 && bytes > kMaxBytesPerBatch) break;
  }
  batch.resize(count);
  _hasMoreToSend = count < _controller._changeEvents.ToArray().size();
  requestMessage->GetRequestMessage()->changeEvents = std::move(batch);
  // Taken with their versions, which the encoded batch carries: the queue numbers its events in
  // turn, and the queue after them goes on from the next.
  _controller._pendingChangeEvents = _controller._changeEvents.TakeFirst(count);
  _controller._carrier = requestMessage;
  LeaveBreadcrumb("ChangeEventController#PiggybackChangeEvents {0}",
                  Count(_controller._pendingChangeEvents.ToArray()));
}

}  // namespace Tarnix::Core
