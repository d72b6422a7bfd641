#include "platform/performance/fps_tracker.h"

#include <algorithm>

#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/time.h"
#include "protocol/messages/change_events/performance_samples.gen.h"

namespace Tarnix::PerformanceTracking {

REGISTER_TYPE(FPSTracker);
REGISTER_TYPE(FPSServerTracker);

void FPSTracker::Describe(Fields<FPSTracker>& fields) {
  fields.Optional("timeBetweenSamples", &FPSTracker::_timeBetweenSamples);
}

void FPSTracker::Statistics::Add(float value, int count) {
  min = std::min(min, value);
  max = std::max(max, value);
  const float oldMean = mean;
  mean += (value - oldMean) / count;
  varianceSum += (value - oldMean) * (value - mean);
}

void FPSTracker::SetEnableFPSTracking(bool enabled) {
  if (enabled == _isEnabled) return;
  if (enabled) {
    StartTracking();
  } else {
    StopTracking();
  }
}

void FPSTracker::StartTracking() {
  if (_isEnabled) StopTracking();
  _isEnabled = true;
  StartSampling();
}

void FPSTracker::OnEnable() {
  // Only the behaviour switched off and on leaves its routine running.
  if (_isEnabled && !_sampling.IsRunning()) StartSampling();
}

void FPSTracker::StartSampling() {
  UpdateSampleTakenMetaInfo();
  _sampling = StartRoutine(SampleEvery(_timeBetweenSamples));
}

void FPSTracker::StopTracking() {
  _isEnabled = false;
  ResetTracking();
  StopAllRoutines();
}

void FPSTracker::ResetTracking() {
  _samplesTaken = 0;
  _frameRate = 0;
  _rates = {};
  _frameTimes = {};
  UpdateSampleTakenMetaInfo();
}

Routine FPSTracker::SampleEvery(float seconds) {
  while (_isEnabled) {
    co_await WaitSeconds(seconds);
    TakeSample();
  }
}

void FPSTracker::TakeSample() {
  const float seconds = SecondsSinceLastSample();
  if (seconds <= 0) return;

  _frameRate = (Time::FrameCount() - _frameLastSampleTaken) / seconds;
  ++_samplesTaken;
  UpdateFrameRateStats(_frameRate);
  UpdateSampleTakenMetaInfo();
}

void FPSTracker::UpdateFrameRateStats(float rate) {
  _rates.Add(rate, _samplesTaken);
  _frameTimes.Add(Time::Delta(), _samplesTaken);
}

float FPSTracker::SecondsSinceLastSample() const {
  return static_cast<float>(Time::PreciseNow() - _timeLastSampleTaken);
}

void FPSTracker::UpdateSampleTakenMetaInfo() {
  _timeLastSampleTaken = Time::PreciseNow();
  _frameLastSampleTaken = Time::FrameCount();
}

void FPSServerTracker::Describe(Fields<FPSServerTracker>& fields) {
  fields.Inherit<FPSTracker>();
  fields.Optional("minFrameRateSampleBucket", &FPSServerTracker::_minFrameRateSampleBucket);
  fields.Optional("maxFrameRateSampleBucket", &FPSServerTracker::_maxFrameRateSampleBucket);
  fields.Optional("frameRateSampleBucketStep", &FPSServerTracker::_frameRateSampleBucketStep);
}

Multicast<void(float)>& FPSServerTracker::OnSampleTaken() {
  static Static<Multicast<void(float)>> sampleTaken;
  return *sampleTaken;
}

void FPSServerTracker::InitFrameSamples() {
  _buckets.clear();
  const int step = std::max(_frameRateSampleBucketStep, 1);
  // Counted in 64 bits, so that a step past an int's end stops the buckets there rather than
  // wrapping round to the lowest rates again.
  for (int64_t rate = int64_t{_minFrameRateSampleBucket} + step; rate <= _maxFrameRateSampleBucket;
       rate += step) {
    _buckets.push_back({.highestRate = static_cast<int>(rate)});
  }
  // The top bucket takes its place among the others by its rate, and is there once.
  const auto top =
      std::ranges::lower_bound(_buckets, kMaxFrameRateSample, {}, &Bucket::highestRate);
  if (top == _buckets.end() || top->highestRate != kMaxFrameRateSample)
    _buckets.insert(top, {.highestRate = kMaxFrameRateSample});
}

void FPSServerTracker::ResetTracking() {
  FPSTracker::ResetTracking();
  InitFrameSamples();
}

void FPSServerTracker::TakeSample() {
  const float seconds = SecondsSinceLastSample();
  if (seconds <= 0) return;

  FPSTracker::TakeSample();
  IncrementFrameRateCounts(CurrentFrameRate(), seconds);
  // Whatever one listener throws, the others hear, and the sampling routine goes on.
  OnSampleTaken().RaiseEach(
      [](const std::exception& error) { Log::Exception(error, "a listener of the frame rate"); },
      CurrentFrameRate());
}

void FPSServerTracker::IncrementFrameRateCounts(float rate, float seconds) {
  const auto bucket =
      std::ranges::find_if(_buckets, [&](const Bucket& each) { return rate <= each.highestRate; });
  if (bucket == _buckets.end()) return;
  ++bucket->count;
  bucket->seconds += seconds;
}

float FPSServerTracker::StdDeviation(const Statistics& statistics) const {
  return HasData() ? std::sqrt(statistics.varianceSum / SamplesTaken()) : 0;
}

Ref<FPSSampleMessage> FPSServerTracker::FlushData() {
  if (!HasData()) return nullptr;

  const auto sample = New<FPSSampleMessage>();
  sample->fpsAvg = _rates.mean;
  sample->fpsMin = _rates.min;
  sample->fpsStdDeviation = GetFrameRateStdDeviation();
  sample->frameTimeAvg = _frameTimes.mean;
  sample->frameTimeMax = _frameTimes.max;
  sample->frameTimeStdDeviation = GetFrameTimeStdDeviation();
  for (const Bucket& bucket : _buckets) {
    sample->fpsBuckets.push_back(bucket.highestRate);
    sample->fpsBucketCounts.push_back(bucket.count);
    sample->fpsBucketTimes.push_back(bucket.seconds);
  }
  ResetTracking();
  return sample;
}

}  // namespace Tarnix::PerformanceTracking
