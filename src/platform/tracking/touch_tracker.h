#pragma once

#include "base/geometry.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "engine/forward.h"
#include "platform/tracking/qz_log.h"

namespace Tarnix::QzLog {

/// Numbers sessions across launches, and touches within a session. Half an hour in the background
/// ends a session.
class SessionTrackerManager final {
 public:
  static constexpr char kLastSessionIdKey[] = "QzLastSessionId";
  static constexpr int kMultiTaskNewSessionThreshold = 1800;

  /// Starts a session if there is none.
  static int SessionId();
  /// Counts a touch; a session's first is 1.
  static int TouchId();
  static int GetNextSessionId();
  static void HandleOnApplicationPause(bool paused);

 private:
  /// Hears the app's pauses from the first use of a session on.
  struct PauseHook {
    PauseHook();
  };
  static void HearPauses() { *_pauseHook; }

  static inline Static<PauseHook> _pauseHook;
  static inline Static<int> _sessionId;  // 0 while there is none
  static inline Static<int> _touchId;
  static inline Static<int64_t> _lastMultiTaskOutTime;
};

/// Describes the state of the game at a touch.
class ITouchContextDelegate : public virtual Object {
 public:
  virtual OrderedMap<std::string, std::string> GetContextDictionary() = 0;
};

struct QzLogTouchTrackData final : QzLogTrackData {
  int64_t sessionId = 0;
  int64_t touchId = 0;
  std::string touchedObjectName;
  float touchX = 0;
  float touchY = 0;
  std::vector<std::string> context;  // "key:value"
  std::vector<Ref<SceneObject>> objectsInStack;
};

/// What the player touched, and where.
class QzLogTouchTracker final : public CategoryTracker<QzLogTouchTrackData> {
 public:
  static constexpr char CAT_TOUCH_TRACKER[] = "com.tarnix.prod.touch_tracker";
  static constexpr int kMaxContextStrings = 5;
  static constexpr int kMaxHoverObjects = 10;

  static Ref<ITouchContextDelegate> ContextDelegate();
  static void SetContextDelegate(Ref<ITouchContextDelegate> contextDelegate);

  static void LogTouch(const Ref<SceneObject>& touchedObject, Vector2 touchPosition,
                       const std::vector<Ref<SceneObject>>& objectsInStack);

  Columns SchemaKeyArray() const override;
  Columns Values(const QzLogTouchTrackData& row) override;

 private:
  /// None until the game installs one.
  static inline Static<Ref<ITouchContextDelegate>> _contextDelegate;
};

}  // namespace Tarnix::QzLog
