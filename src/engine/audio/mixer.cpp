/*
 * Mixes the playing voices into one channel of output. Starting, adjusting and stopping only edit
 * the voice list under the mutex; the sound thread does the rest in `Mix`, where each voice adds
 * its own samples and is dropped once it reports that nothing is left. The sum is limited after
 * the lock is released, since that step doesn't touch the voices.
 */
#include "engine/audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "base/numbers.h"

namespace Tarnix {
namespace {

constexpr float kGainStep = 1 / (0.005f * Mixer::kRate);  // from full to silent in 5 ms
constexpr float kSampleScale = 1 / 32768.0f;

/// Leaves ordinary levels alone and bends louder ones towards 1 instead of clipping them.
float Limit(float sample) {
  constexpr float kKnee = 0.8f;
  const float excess = std::abs(sample) - kKnee;
  if (excess <= 0) return sample;
  // The curve has slope 1 at the knee, so the two parts join smoothly, and tanh keeps the result
  // from passing 1: an input of 1.0 gives about 0.95.
  return std::copysign(kKnee + (1 - kKnee) * std::tanh(excess / (1 - kKnee)), sample);
}

}  // namespace

Mixer::VoiceId Mixer::Start(Sound sound) {
  if (!sound.waveform || sound.waveform->Length() == 0) return 0;
  const std::lock_guard lock(_mutex);
  // The start counts samples of the waveform, the delay samples of output: at a rate of 22050, 2 s
  // are 44100 of the first but 88200 of the second. The gain starts at the volume, so nothing
  // fades in.
  _voices.push_back({.id = ++_lastId,
                     .sound = sound,
                     .position = sound.start * sound.waveform->rate,
                     .silence = TruncateToInt64(sound.delay * kRate),
                     .gain = sound.volume});
  return _lastId;
}

void Mixer::Adjust(VoiceId id, float volume, bool loop) {
  const std::lock_guard lock(_mutex);
  if (Voice* voice = Find(id)) {
    voice->sound.volume = volume;
    voice->sound.loop = loop;
  }
}

void Mixer::Stop(VoiceId id) {
  const std::lock_guard lock(_mutex);
  if (Voice* voice = Find(id)) voice->stopping = true;
}

void Mixer::Mix(std::span<float> output) {
  std::ranges::fill(output, 0.0f);
  {
    const std::lock_guard lock(_mutex);
    std::erase_if(_voices, [&](Voice& voice) { return !voice.AddTo(output); });
  }
  for (float& sample : output) sample = Limit(sample);
}

Mixer::Voice* Mixer::Find(VoiceId id) {
  const auto found = std::ranges::find(_voices, id, &Voice::id);
  return found == _voices.end() ? nullptr : &*found;
}

bool Mixer::Voice::AddTo(std::span<float> output) {
  // A voice that is still waiting has made no sound, so it can go without a fade.
  if (stopping && silence > 0) return false;
  const int64_t last = sound.waveform->Length() - 1;
  const auto length = static_cast<double>(last + 1);
  const double step = static_cast<double>(sound.waveform->rate) / kRate;

  for (float& sample : output) {
    gain = MoveTowards(gain, stopping ? 0 : sound.volume, kGainStep);
    if (stopping && gain == 0) return false;
    if (silence > 0) {
      --silence;
      continue;
    }
    if (position >= length) {
      if (!sound.loop) return false;
      // Keeps the overshoot, so that a loop doesn't drift: with a length of 100, position 100.5
      // goes on at 0.5.
      position = std::fmod(position, length);
    }
    const auto index = static_cast<int64_t>(position);
    // The last sample blends into the first when looping, and into itself otherwise.
    const int64_t next = index < last ? index + 1 : sound.loop ? 0 : index;
    const auto between = static_cast<float>(position - static_cast<double>(index));
    sample += LerpUnclamped<float>(SampleAt(index), SampleAt(next), between) * kSampleScale * gain;
    position += step;
  }
  return true;
}

int16_t Mixer::Voice::SampleAt(int64_t index) {
  const Waveform& waveform = *sound.waveform;
  if (!waveform.stream) return waveform.samples[static_cast<size_t>(index)];

  // Each piece is read as the sound reaches it, in place of the one that was used less lately.
  const int64_t pieceLength = waveform.stream->PieceLength();
  const int64_t wanted = index / pieceLength;
  size_t slot = pieces[0].index == wanted ? 0 : pieces[1].index == wanted ? 1 : 2;
  if (slot == 2) {
    slot = 1 - lastUsed;
    Piece& piece = pieces[slot];
    piece.index = wanted;
    // A piece that can't be read is silent, and isn't tried again until another takes its place.
    if (!waveform.stream->ReadPiece(wanted, piece.samples)) piece.samples.clear();
  }
  lastUsed = slot;
  const std::vector<int16_t>& samples = pieces[slot].samples;
  // With pieces of 1000 samples, index 2500 is sample 500 of piece 2.
  const auto at = static_cast<size_t>(index - wanted * pieceLength);
  return at < samples.size() ? samples[at] : 0;
}

}  // namespace Tarnix
