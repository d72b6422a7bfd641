#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "core/lifecycle/disposable.h"
#include "engine/scene/routine.h"

namespace Tarnix {
class FPSSampleMessage;
namespace Core {
class ICoroutineHelper;
}
}  // namespace Tarnix

namespace Tarnix::PerformanceTracking {

/// Seconds spent in each band of frame rates. The last band also takes every faster frame.
class FPSBucketTrackingData {
 public:
  FPSBucketTrackingData(int fpsBucketSize, int fpsBucketMax);

  void AddData(float frameTime);
  /// Stays true after a flush.
  bool HasData() const { return _hasData; }
  int FPSBucketDataLength() const { return static_cast<int>(_fpsBucketData.size()); }

  /// Moves the seconds into `outData`; false without data, or when its length differs.
  bool FlushData(std::span<float> outData);
  /// Weighted by time. Its `fpsStdDeviation` is really the variance.
  Ref<FPSSampleMessage> SampleData() const;

 private:
  std::vector<float> _fpsBucketData;
  int _fpsBucketSize;
  /// The last bucket starts here and takes every faster frame.
  int _fpsBucketMax;
  bool _hasData = false;
};

/// Sorts every frame into a histogram, and reports it with what the player was doing meanwhile.
class FPSBucketTracker final : public Core::IDisposable {
 public:
  enum class ContextKey {
    ViewPresentationKey,
    TutorialId,
    TutorialStepId,
    ContextKey1,
    ContextKey2,
    ContextKey3,
    ContextKey4,
    ContextKey5,
  };

  FPSBucketTracker(int fpsBucketSize, int fpsBucketMax, bool sendOnContextChange);

  void StartTracking();
  void StopTracking();
  void Dispose() override { StopTracking(); }
  bool IsTracking() const { return _started; }
  int64_t TimeSinceTrackingStart() const;

  /// Labels the period after the next send. An empty value clears the label.
  void SetContext(ContextKey key, std::string value);
  /// The label that the period after the next send carries.
  const std::string& QueuedContext(ContextKey key) const {
    return _queuedContext[static_cast<size_t>(key)];
  }
  /// Reports at the end of the next frame: once, however often it is asked until then.
  void Send();

  const FPSBucketTrackingData& TrackingData() const { return _fpsBucketTrackingData; }
  bool HasData() const { return _fpsBucketTrackingData.HasData(); }
  /// Empty unless it is tracking.
  Ref<FPSSampleMessage> SampleData() const;
  void ResetData();

 private:
  /// A text for each key, empty where none is set: the keys are the eight of `ContextKey`, so a
  /// place for each stands in for a map of them.
  using Context = std::array<std::string, static_cast<size_t>(ContextKey::ContextKey5) + 1>;

  void HandleUpdate();
  Routine SendAfterNextFrame();
  void SendInternal();

  FPSBucketTrackingData _fpsBucketTrackingData;
  /// Each row's histogram is flushed through this, of the histogram's length.
  std::vector<float> _bucketData;
  Context _currentContext;
  Context _queuedContext;
  Ref<Core::ICoroutineHelper> _sendCoroutine;
  int64_t _timeTrackingStart = 0;
  bool _sendOnContextChange;
  bool _started = false;
};

}  // namespace Tarnix::PerformanceTracking
