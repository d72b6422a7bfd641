#pragma once

#include <limits>
#include <map>

#include "base/multicast.h"
#include "engine/scene/component.h"

namespace Tarnix {
class FPSSampleMessage;
}  // namespace Tarnix

namespace Tarnix::PerformanceTracking {

/// Samples the frame rate at a fixed period, and keeps statistics of the samples.
class FPSTracker : public Behaviour {
 public:
  static void Describe(Fields<FPSTracker>& fields);

  bool IsFPSTrackingEnabled() const { return _isEnabled; }
  void SetEnableFPSTracking(bool enabled);
  void StartTracking();
  /// Also resets the statistics.
  void StopTracking();
  virtual void ResetTracking();
  virtual void TakeSample();
  /// The next sample counts the frames from now.
  void UpdateSampleTakenMetaInfo();

  /// Putting the object away ends the sampling; one that was on samples again when it comes back.
  void OnEnable() override;

  float SamplesTaken() const { return static_cast<float>(_samplesTaken); }
  float CurrentFrameRate() const { return _frameRate; }
  float FrameRateMin() const { return _frameRateMin; }
  float FrameRateMax() const { return _frameRateMax; }
  float FrameRateAverage() const { return _frameRateAverage; }
  float FrameRateVarianceSum() const { return _frameRateVarianceSum; }

 protected:
  float SecondsSinceLastSample() const;
  /// Counts the rate, and this frame's time, into the statistics of `_samplesTaken` samples.
  void UpdateFrameRateStats(float rate);

  // Before the first sample, and after each reset, no rate is the least or the most yet.
  float _frameRateMin = std::numeric_limits<float>::max();
  float _frameRateMax = 0;
  float _frameRateAverage = 0;
  float _frameRateVarianceSum = 0;
  float _frameTimeMax = 0;
  float _frameTimeAverage = 0;
  float _frameTimeVarianceSum = 0;

 private:
  Routine SampleEvery(float seconds);
  void StartSampling();

  RoutineHandle _sampling;
  float timeBetweenSamples = 0.5f;
  /// `IsFPSTrackingEnabled`, which names the reading of it: a member can't share a function's name.
  bool _isEnabled = false;
  int _samplesTaken = 0;
  float _frameRate = 0;
  // The window's start as the engine counts frames and time: in 32 bits, the counter would wrap
  // after a long run, and a float clock, hours in, would measure a half-second window in steps of
  // milliseconds, and the rate with it.
  int64_t _frameLastSampleTaken = 0;
  double _timeLastSampleTaken = 0;
};

/// Also sorts its samples into buckets and announces each one. Performance tiers move only while a
/// scene holds one of these.
class FPSServerTracker final : public FPSTracker {
 public:
  /// The top bucket; a faster sample is in none.
  static constexpr int kMaxFrameRateSample = 1000;

  static void Describe(Fields<FPSServerTracker>& fields);
  /// It starts with no handler: raised to nobody, an event does nothing.
  static Multicast<void(float)>& OnSampleTaken();

  bool HasData() const { return SamplesTaken() > 0; }
  /// Empty without samples. Resets the statistics.
  Ref<FPSSampleMessage> FlushData();
  float GetFrameRateStdDeviation() const { return StdDeviation(_frameRateVarianceSum); }
  float GetFrameTimeStdDeviation() const { return StdDeviation(_frameTimeVarianceSum); }

  void OnWake() override { InitFrameSamples(); }
  void ResetTracking() override;
  void TakeSample() override;

 private:
  void InitFrameSamples();
  void IncrementFrameRateCounts(float rate, float seconds);
  float StdDeviation(float varianceSum) const;

  // By the highest rate that a bucket holds.
  std::map<int, int> _frameRateCounts;
  std::map<int, float> _frameRateTimes;
  int minFrameRateSampleBucket = 15;
  int maxFrameRateSampleBucket = 45;
  int frameRateSampleBucketStep = 5;
};

}  // namespace Tarnix::PerformanceTracking
