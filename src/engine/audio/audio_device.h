#pragma once

#include <cstdint>

#include "engine/audio/mixer.h"

namespace Tarnix {

/// The speakers. An engine with a window opens them when it starts and silences them while it is
/// paused; any other engine, and one on a machine without sound, goes without.
class AudioDevice {
 public:
  /// The mixer that feeds the device, or null when there is no device.
  static Mixer* CurrentMixer();

  AudioDevice() = default;
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;
  ~AudioDevice();

  void Open();
  void SetPaused(bool paused);

 private:
  Mixer _mixer;
  uint32_t _id = 0;
  bool _isPaused = true;
};

}  // namespace Tarnix
