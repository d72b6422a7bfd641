#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Tarnix {

/// One channel of sound. It never changes, so the sound thread can share it.
struct Waveform {
  int rate = 44100;  // samples a second
  std::vector<int16_t> samples;
};

/// Adds up the sounds that are playing. The main thread starts and stops them while the sound
/// thread calls `Mix`.
class Mixer {
 public:
  static constexpr int kRate = 44100;

  /// Names one playing sound; 0 is none. The name of a sound that has ended is harmless.
  using VoiceId = uint64_t;

  struct Sound {
    std::shared_ptr<const Waveform> waveform;
    double start = 0;  // seconds into the waveform
    double delay = 0;  // seconds
    float volume = 1;
    bool loop = false;
  };

  VoiceId Start(Sound sound);
  void Adjust(VoiceId id, float volume, bool loop);
  /// Fades out over a few milliseconds, so that nothing clicks.
  void Stop(VoiceId id);

  /// Fills `output` with the next samples.
  void Mix(std::span<float> output);

 private:
  struct Voice {
    /// Returns whether there is more to come.
    bool AddTo(std::span<float> output);

    VoiceId id = 0;
    Sound sound;
    double position = 0;  // in samples of the waveform
    int64_t silence = 0;  // output samples still to wait
    float gain = 0;       // glides towards the volume
    bool stopping = false;
  };

  Voice* Find(VoiceId id);

  std::mutex _mutex;
  std::vector<Voice> _voices;
  VoiceId _lastId = 0;
};

}  // namespace Tarnix
