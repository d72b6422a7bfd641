#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Tarnix {

/// Where a long sound's samples come from as it plays, a piece at a time, so that they are never
/// all in memory. The sound thread reads from it.
class SampleStream {
 public:
  virtual ~SampleStream() = default;

  /// Samples in every piece but the last, which may hold fewer.
  virtual int PieceLength() const = 0;
  /// Replaces `samples` with the piece's; false, and nothing, when it can't be read.
  virtual bool ReadPiece(int64_t piece, std::vector<int16_t>& samples) const = 0;
};

/// One channel of sound. It never changes, so the sound thread can share it.
struct Waveform {
  int rate = 44100;  // samples a second
  std::vector<int16_t> samples;
  /// In place of `samples`, a sound of `length` samples read as it plays.
  std::shared_ptr<const SampleStream> stream;
  int64_t length = 0;

  int64_t Length() const { return stream ? length : static_cast<int64_t>(samples.size()); }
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
    /// A piece of a streamed sound, as it was read.
    struct Piece {
      int64_t index = -1;
      std::vector<int16_t> samples;
    };

    /// Returns whether there is more to come.
    bool AddTo(std::span<float> output);
    int16_t SampleAt(int64_t index);

    VoiceId id = 0;
    Sound sound;
    double position = 0;  // in samples of the waveform
    int64_t silence = 0;  // output samples still to wait
    float gain = 0;       // glides towards the volume
    bool stopping = false;
    // Of a streamed sound: the piece being played and the one before or after it, which the
    // samples on either side of a piece's edge need together.
    std::array<Piece, 2> pieces;
    size_t lastUsed = 0;
  };

  Voice* Find(VoiceId id);

  std::mutex _mutex;
  std::vector<Voice> _voices;
  VoiceId _lastId = 0;
};

}  // namespace Tarnix
