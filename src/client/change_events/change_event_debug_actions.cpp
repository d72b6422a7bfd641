/*
 * Feeds made-up change events through the sender and performs requests directly, reading the
 * controller's queue only to learn whether anything waits.
 */
#include "client/change_events/change_event_debug_actions.h"

#include "base/static.h"
#include "client/api/tarn_api.h"
#include "client/change_events/change_event_controller.h"
#include "client/change_events/change_event_sender.h"
#include "protocol/messages/change_events/quest_events.gen.h"
#include "protocol/messages/change_events/tracking_events.gen.h"
#include "protocol/messages/core/api/requests.gen.h"

namespace Tarnix::Core {
namespace {

// Shared by the whole class and not callable until a delegate is assigned through
// `SampleBoardEventHook`.
Static<Delegate<Ref<IChangeEvent>()>> sampleBoardEvent;

}  // namespace

Delegate<Ref<IChangeEvent>()>& ChangeEventDebugActions::SampleBoardEventHook() {
  return *sampleBoardEvent;
}

void ChangeEventDebugActions::ForceSyncError() {
  _sender.AddChangeEvent(New<SkipQuestTaskChangeEventMessage>(-1, -1, -1));
  // Comes after the queuing, since an empty queue sends nothing.
  SubmitChangeEvents();
}

void ChangeEventDebugActions::SubmitChangeEvents() {
  // Looks at unsent events alone: with a batch on its way and nothing queued since, no request
  // goes out.
  if (!_controller._changeEvents.IsEmpty())
    ITarnAPIExtensions::PerformRequest<ApplyChangesMessage>();
}

void ChangeEventDebugActions::ForceSDVUpdate() {
  ITarnAPIExtensions::PerformRequest<DebugForceSDVUpdateMessage>();
}

void ChangeEventDebugActions::AddChangeEvents() {
  if (sampleBoardEvent->IsCallable()) {
    // A null from the hook skips just this event; the performance sample still follows.
    if (const Ref<IChangeEvent> tap = (*sampleBoardEvent)()) _sender.AddChangeEvent(tap);
  }
  const auto stats = New<DevicePerformanceStatsChangeEventMessage>();
  // Fixed figures, not measured on the device.
  stats->numberOfSamples = 5;
  stats->averageFrameRate = 24;
  stats->zoomLevel = 50;
  _sender.AddChangeEvent(stats);
}

}  // namespace Tarnix::Core
