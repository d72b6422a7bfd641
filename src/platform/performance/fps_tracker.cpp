/*
 * Samples the frame rate at a set interval while tracking is on, and keeps its running minimum,
 * maximum, mean and spread, with the peak, mean and spread of the frame time. A routine waits,
 * then divides the frames passed since the last sample by the seconds passed. The server tracker
 * also sorts the samples into buckets and raises them to listeners. Flushing it packs the
 * statistics into one message and starts them afresh.
 */
#include "platform/performance/fps_tracker.h"

#include <algorithm>
#include <limits>

#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/time.h"
#include "protocol/messages/change_events/performance_samples.gen.h"

namespace Tarnix::PerformanceTracking {

REGISTER_TYPE(FPSTracker);
REGISTER_TYPE(FPSServerTracker);

void FPSTracker::Describe(Fields<FPSTracker>& fields) {
  fields.Optional("timeBetweenSamples", &FPSTracker::timeBetweenSamples);
}

namespace {

/// Counts a value into a running mean and its sum of squared deviations; `count` includes it.
void AddToRunningStatistics(float value, int count, float& mean, float& varianceSum) {
  // One deviation is taken from the old mean and one from the new, so no samples need be kept. For
  // 30 then 60, the mean goes from 30 to 45 and the sum from 0 to 30 * 15 = 450; divided by 2
  // samples, that is a variance of 225.
  const float oldMean = mean;
  mean += (value - oldMean) / count;
  varianceSum += (value - oldMean) * (value - mean);
}

}  // namespace

void FPSTracker::SetEnableFPSTracking(bool enabled) {
  // Enabling it twice keeps the statistics, whereas calling `StartTracking` again drops them and
  // begins anew.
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
  // Moves the mark to now, so that time spent switched off does not count towards the first
  // sample.
  UpdateSampleTakenMetaInfo();
  _sampling = StartRoutine(SampleEvery(timeBetweenSamples));
}

void FPSTracker::StopTracking() {
  _isEnabled = false;
  ResetTracking();
  StopAllRoutines();
}

void FPSTracker::ResetTracking() {
  _samplesTaken = 0;
  _frameRate = 0;
  // Starts at the largest float so that the first sample replaces it.
  _frameRateMin = std::numeric_limits<float>::max();
  _frameRateMax = 0;
  _frameRateAverage = 0;
  _frameRateVarianceSum = 0;
  _frameTimeMax = 0;
  _frameTimeAverage = 0;
  _frameTimeVarianceSum = 0;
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
  // Avoids dividing by zero. The mark stays where it was, so the frames passed are counted by the
  // next sample.
  if (seconds <= 0) return;

  // The average over the whole interval: 30 frames in 0.5 s make 60.
  _frameRate = (Time::FrameCount() - _frameLastSampleTaken) / seconds;
  // Raised before the statistics are updated, because the running mean's count must include the
  // new sample.
  ++_samplesTaken;
  UpdateFrameRateStats(_frameRate);
  UpdateSampleTakenMetaInfo();
}

void FPSTracker::UpdateFrameRateStats(float rate) {
  _frameRateMin = std::min(_frameRateMin, rate);
  _frameRateMax = std::max(_frameRateMax, rate);
  AddToRunningStatistics(rate, _samplesTaken, _frameRateAverage, _frameRateVarianceSum);
  // The length of the single frame in which the sample is taken, not an average over the interval
  // as the rate is.
  const float frameTime = Time::Delta();
  _frameTimeMax = std::max(_frameTimeMax, frameTime);
  AddToRunningStatistics(frameTime, _samplesTaken, _frameTimeAverage, _frameTimeVarianceSum);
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
  fields.Optional("minFrameRateSampleBucket", &FPSServerTracker::minFrameRateSampleBucket);
  fields.Optional("maxFrameRateSampleBucket", &FPSServerTracker::maxFrameRateSampleBucket);
  fields.Optional("frameRateSampleBucketStep", &FPSServerTracker::frameRateSampleBucketStep);
}

Multicast<void(float)>& FPSServerTracker::OnSampleTaken() {
  static Static<Multicast<void(float)>> sampleTaken;
  return *sampleTaken;
}

void FPSServerTracker::InitFrameSamples() {
  if (!_frameRateCounts.empty()) return;
  // At least 1, as a step of zero or less would never bring the loop to its end.
  const int step = std::max(frameRateSampleBucketStep, 1);
  // Counted in 64 bits, so that a step past an int's end stops the buckets there rather than
  // wrapping round to the lowest rates again. The top bucket takes its place among the others by
  // its rate, and is there once.
  for (int64_t rate = int64_t{minFrameRateSampleBucket} + step; rate <= maxFrameRateSampleBucket;
       rate += step) {
    // Buckets are keyed by their upper edge, and the minimum itself gets none: minimum 0, maximum
    // 60 and step 20 give 20, 40 and 60.
    _frameRateCounts[static_cast<int>(rate)] = 0;
    _frameRateTimes[static_cast<int>(rate)] = 0;
  }
  _frameRateCounts[kMaxFrameRateSample] = 0;
  _frameRateTimes[kMaxFrameRateSample] = 0;
}

void FPSServerTracker::ResetTracking() {
  FPSTracker::ResetTracking();
  _frameRateCounts.clear();
  _frameRateTimes.clear();
  InitFrameSamples();
}

void FPSServerTracker::TakeSample() {
  // Read before the base takes its sample, which moves the mark and would leave next to nothing to
  // measure.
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
  // The first edge not below the rate takes the sample: with edges 20, 40 and 60, a rate of 35
  // goes to 40, and 40 does too. A rate above the last edge is counted in no bucket.
  const auto bucket = std::ranges::find_if(
      _frameRateCounts, [&](const auto& each) { return rate <= static_cast<float>(each.first); });
  if (bucket == _frameRateCounts.end()) return;
  ++bucket->second;
  // Adds the whole interval since the last sample, so the bucket times weigh samples by how long
  // they cover.
  _frameRateTimes[bucket->first] += seconds;
}

float FPSServerTracker::StdDeviation(float varianceSum) const {
  // Divides by the number of samples, not one less, so a single sample gives 0.
  return HasData() ? std::sqrt(varianceSum / SamplesTaken()) : 0;
}

Ref<FPSSampleMessage> FPSServerTracker::FlushData() {
  if (!HasData()) return nullptr;

  const auto sample = New<FPSSampleMessage>();
  sample->fpsAvg = _frameRateAverage;
  sample->fpsMin = _frameRateMin;
  sample->fpsStdDeviation = GetFrameRateStdDeviation();
  sample->frameTimeAvg = _frameTimeAverage;
  sample->frameTimeMax = _frameTimeMax;
  sample->frameTimeStdDeviation = GetFrameTimeStdDeviation();
  if (_frameRateCounts.size() == _frameRateTimes.size()) {
    // The three lists run in parallel: the same index holds a bucket's edge, its count and its
    // seconds.
    for (const auto& [rate, count] : _frameRateCounts) {
      sample->fpsBuckets.push_back(rate);
      sample->fpsBucketCounts.push_back(count);
      sample->fpsBucketTimes.push_back(_frameRateTimes.at(rate));
    }
  }
  // Has to follow the copying above, as it clears the statistics and buckets for the next period.
  ResetTracking();
  return sample;
}

}  // namespace Tarnix::PerformanceTracking
