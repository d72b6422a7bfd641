#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/authoring/asset.h"

namespace Tarnix {

struct Waveform;

/// A sound, held decoded in memory from the moment it is made; or, for a long one from the
/// content, read a piece at a time as it plays (`Waveform::stream`).
class AudioClip final : public Asset {
 public:
  /// Throws `FormatError` when the bytes are not a WAV file. Channels are mixed into one.
  static Ref<AudioClip> FromWav(std::string name, std::string_view bytes);

  explicit AudioClip(Waveform waveform);

  /// In seconds.
  float Length() const;
  int SampleCount() const;
  int SampleRate() const;
  const std::shared_ptr<const Waveform>& GetWaveform() const { return _waveform; }

 private:
  std::shared_ptr<const Waveform> _waveform;
};

}  // namespace Tarnix
