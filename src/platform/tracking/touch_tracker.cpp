/*
 * Numbers sessions and touches, and turns a touch into a row of twenty columns. LogTouch asks for
 * a row, fills it with the ids, the position, the delegate's context and the object stack, then
 * sends it; Values later flattens it in the order that SchemaKeyArray names. The ids are shared
 * static state: a long pause zeroes them, and the next call of SessionId draws a new session from
 * the settings.
 */
#include "platform/tracking/touch_tracker.h"

#include <array>
#include <limits>

#include "base/lists.h"
#include "base/static.h"
#include "core/lifecycle/application_lifecycle_utils.h"
#include "core/time/time_utils.h"
#include "engine/scene/scene_object.h"
#include "engine/storage/settings.h"

namespace Tarnix::QzLog {
SessionTrackerManager::PauseHook::PauseHook() {
  Core::ApplicationLifecycleUtils::RegisterForApplicationPause(
      &SessionTrackerManager::HandleOnApplicationPause);
}

int SessionTrackerManager::SessionId() {
  HearPauses();
  if (*_sessionId == 0) {
    *_sessionId = GetNextSessionId();
    *_touchId = 0;
  }
  return *_sessionId;
}

int SessionTrackerManager::TouchId() {
  HearPauses();
  return ++*_touchId;
}

int SessionTrackerManager::GetNextSessionId() {
  // The last id is the settings file's, which may hold any value: past the top of the range, or
  // from below the first, the ids start again at 1, since 0 means no session.
  const int last = Settings::GetInt(kLastSessionIdKey);
  // The range is tested before the addition, since adding 1 to the largest int is undefined. A
  // stored 41 gives 42; 0, -5 and the largest int all give 1.
  const int id = last >= 1 && last < std::numeric_limits<int>::max() ? last + 1 : 1;
  Settings::SetInt(kLastSessionIdKey, id);
  return id;
}

void SessionTrackerManager::HandleOnApplicationPause(bool paused) {
  HearPauses();
  const int64_t now = Core::TimeUtils::UnixTime();
  // Paused at 1000, a return at 2799 keeps the session and one at 2800 ends it. Ending only clears
  // the ids, so no session number is used up until something asks for one.
  if (paused) {
    *_lastMultiTaskOutTime = now;
  } else if (now - *_lastMultiTaskOutTime >= kMultiTaskNewSessionThreshold) {
    *_sessionId = 0;
    *_touchId = 0;
  }
}

Ref<ITouchContextDelegate> QzLogTouchTracker::ContextDelegate() {
  return *_contextDelegate;
}

void QzLogTouchTracker::SetContextDelegate(Ref<ITouchContextDelegate> contextDelegate) {
  *_contextDelegate = std::move(contextDelegate);
}

void QzLogTouchTracker::LogTouch(const Ref<SceneObject>& touchedObject, Vector2 touchPosition,
                                 const std::vector<Ref<SceneObject>>& objectsInStack) {
  // Without a row the call ends before any id is drawn, so such a touch neither starts a session
  // nor leaves a gap in the touch numbers.
  const auto row = RequestRow<QzLogTouchTrackData>(CAT_TOUCH_TRACKER);
  if (!row) return;

  // The session first: starting one resets the count of touches.
  row->sessionId = SessionTrackerManager::SessionId();
  row->touchId = SessionTrackerManager::TouchId();
  if (touchedObject) row->touchedObjectName = touchedObject->Name();
  row->touchX = touchPosition.x;
  row->touchY = touchPosition.y;
  row->objectsInStack = objectsInStack;
  if (const auto delegate = ContextDelegate()) {
    for (const auto& [key, value] : delegate->GetContextDictionary()) {
      // Every entry is kept here; the cut to the first five is made in Values.
      row->context.push_back(Format("{0}:{1}", key, value));
    }
  }
  row->Send();
}

Columns QzLogTouchTracker::SchemaKeyArray() const {
  // One name too many fails to compile, but one too few leaves a null pointer at the end. The
  // order must match the order in which Values pushes.
  static constexpr std::array<const char*, 5 + kMaxContextStrings + kMaxHoverObjects> kKeys{
      "sessionId",      "touchId",        "touchedObjectName", "touchX",         "touchY",
      "context0",       "context1",       "context2",          "context3",       "context4",
      "objectInStack0", "objectInStack1", "objectInStack2",    "objectInStack3", "objectInStack4",
      "objectInStack5", "objectInStack6", "objectInStack7",    "objectInStack8", "objectInStack9"};
  return Columns(kKeys.begin(), kKeys.end());
}

Columns QzLogTouchTracker::Values(const QzLogTouchTrackData& row) {
  Columns values =
      ToColumns(row.sessionId, row.touchId, row.touchedObjectName, row.touchX, row.touchY);
  // A row without context still fills its five columns, so that the objects stay under their own
  // keys.
  for (int i = 0; i < kMaxContextStrings; ++i)
    values.push_back(IsIndexOf(row.context, i) ? row.context[i] : "");
  for (int i = 0; i < kMaxHoverObjects; ++i) {
    // The bounds test guards the index, and a null entry in the stack gives an empty column too.
    // Names are read here, when the columns are made, whereas the touched object's name was copied
    // at the touch.
    const bool exists = IsIndexOf(row.objectsInStack, i) && row.objectsInStack[i];
    values.push_back(exists ? row.objectsInStack[i]->Name() : "");
  }
  return values;
}

}  // namespace Tarnix::QzLog
