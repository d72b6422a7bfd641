/*
 * Adds up how many seconds were spent in each band of frame rates and reports them as a histogram
 * row. While tracking is on, every update feeds the last frame's duration to the histogram. A send
 * waits until the end of the next frame, then flushes the histogram into a row labelled with the
 * current context. Only after that does the queued context become the current one, so labels set
 * meanwhile describe the following period.
 */
#include "platform/performance/fps_bucket_tracker.h"

#include <numeric>

#include "base/numbers.h"
#include "core/lifecycle/engine_lifecycle_helper.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "engine/runtime/time.h"
#include "platform/tracking/performance_rows.h"
#include "protocol/messages/change_events/performance_samples.gen.h"

namespace Tarnix::PerformanceTracking {

// One bucket more than the division gives, for the rates from the maximum up: size 10 and maximum
// 60 make 7 buckets, starting at 0, 10 and so on to 60.
FPSBucketTrackingData::FPSBucketTrackingData(int fpsBucketSize, int fpsBucketMax)
    : _fpsBucketData(fpsBucketMax / fpsBucketSize + 1),
      _fpsBucketSize(fpsBucketSize),
      _fpsBucketMax(fpsBucketMax) {}

void FPSBucketTrackingData::AddData(float frameTime) {
  // A frame of no length has no finite rate, and would add no time anyway.
  if (Approximately(frameTime, 0)) return;

  // With size 10, a frame of 0.016 s runs at 62.5 a second and adds 0.016 to bucket 6. The clamp
  // keeps very fast frames inside the last bucket.
  const int bucket = FloorToInt(1 / frameTime / _fpsBucketSize);
  _fpsBucketData[Clamp(bucket, 0, _fpsBucketMax / _fpsBucketSize)] += frameTime;
  _hasData = true;
}

bool FPSBucketTrackingData::FlushData(std::span<float> outData) {
  if (!_hasData || outData.size() != _fpsBucketData.size()) return false;
  std::ranges::copy(_fpsBucketData, outData.begin());
  std::ranges::fill(_fpsBucketData, 0.0f);
  return true;
}

Ref<FPSSampleMessage> FPSBucketTrackingData::SampleData() const {
  const float totalTime = std::accumulate(_fpsBucketData.begin(), _fpsBucketData.end(), 0.0f);
  // Takes each bucket at its lower edge and weighs it by its seconds: 1 s at 30 and 3 s at 60
  // average (30 + 180) / 4 = 52.5.
  const auto meanOverTime = [&](auto valueAtRate) {
    float sum = 0;
    for (int i = 0; i < FPSBucketDataLength(); ++i)
      sum += _fpsBucketData[i] * valueAtRate(i * _fpsBucketSize);
    return sum / totalTime;
  };
  const auto slowest = std::ranges::find_if(_fpsBucketData, [](float time) { return time > 0; });

  const auto sample = New<FPSSampleMessage>();
  const float average = meanOverTime([](float rate) { return rate; });
  sample->fpsAvg = average;
  sample->fpsStdDeviation =
      meanOverTime([&](float rate) { return (rate - average) * (rate - average); });
  // The lower edge of the slowest band that holds time, not the slowest frame's exact rate; -1
  // when none holds any.
  sample->fpsMin =
      slowest == _fpsBucketData.end() ? -1 : (slowest - _fpsBucketData.begin()) * _fpsBucketSize;
  return sample;
}

FPSBucketTracker::FPSBucketTracker(int fpsBucketSize, int fpsBucketMax, bool sendOnContextChange)
    : _fpsBucketTrackingData(fpsBucketSize, fpsBucketMax),
      _bucketData(_fpsBucketTrackingData.FPSBucketDataLength()),
      _sendOnContextChange(sendOnContextChange) {}

void FPSBucketTracker::StartTracking() {
  if (std::exchange(_started, true)) return;
  Core::EngineLifecycleHelper::RegisterForUpdate(BindWeak(this, &FPSBucketTracker::HandleUpdate));
  _timeTrackingStart = Core::TimeUtils::Now();
}

void FPSBucketTracker::StopTracking() {
  if (!std::exchange(_started, false)) return;
  Core::EngineLifecycleHelper::UnregisterForUpdate(BindWeak(this, &FPSBucketTracker::HandleUpdate));
}

int64_t FPSBucketTracker::TimeSinceTrackingStart() const {
  return SaturatingSubtract(Core::TimeUtils::Now(), _timeTrackingStart);
}

void FPSBucketTracker::HandleUpdate() {
  _fpsBucketTrackingData.AddData(Time::Delta());
}

void FPSBucketTracker::SetContext(ContextKey key, std::string value) {
  _queuedContext[static_cast<size_t>(key)] = std::move(value);
  if (_sendOnContextChange) Send();
}

void FPSBucketTracker::Send() {
  // A new request replaces the waiting one and starts the wait again.
  if (_sendCoroutine) _sendCoroutine->Stop();
  _sendCoroutine = Core::CoroutineHelper::StartCoroutine(SendAfterNextFrame());
}

Routine FPSBucketTracker::SendAfterNextFrame() {
  co_await NextFrame();
  co_await WaitForEndOfFrame();
  SendInternal();
  _sendCoroutine = nullptr;
}

void FPSBucketTracker::SendInternal() {
  // A send still waiting when tracking stops ends here, without a row.
  if (!_started || !HasData()) return;
  const auto row =
      QzLog::RequestRow<QzLog::FPSClientTrackData>(QzLog::FPSClientTracker::kCatFrameRate);
  // The row is asked for before the flush, so that without one the seconds stay in the histogram
  // for a later send.
  if (!row) return;

  if (!_fpsBucketTrackingData.FlushData(_bucketData)) return;
  row->fpsBucketData = _bucketData;
  // The fields are tied in the order of `ContextKey`; a key moved or added there must be matched
  // here, or labels land in the wrong fields.
  std::tie(row->currentViewPresentationAction, row->tutorialId, row->tutorialStepId, row->context1,
           row->context2, row->context3, row->context4, row->context5) =
      std::tuple_cat(_currentContext);
  row->timeSinceTrackingStart = TimeSinceTrackingStart();
  row->Send();
  _currentContext = _queuedContext;
}

Ref<FPSSampleMessage> FPSBucketTracker::SampleData() const {
  return _started ? _fpsBucketTrackingData.SampleData() : nullptr;
}

void FPSBucketTracker::ResetData() {
  // Must have the histogram's length, since a flush into any other is refused and would discard
  // nothing.
  std::vector<float> discarded(_fpsBucketTrackingData.FPSBucketDataLength());
  _fpsBucketTrackingData.FlushData(discarded);
}

}  // namespace Tarnix::PerformanceTracking
