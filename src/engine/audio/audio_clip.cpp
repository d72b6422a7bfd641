/*
 * Decodes a WAV file held in memory into 16-bit mono samples at the file's own rate and wraps them
 * in a shared, constant Waveform, which other holders can keep beyond the clip's life. The length
 * and the counts are worked out from that waveform.
 */
#include "engine/audio/audio_clip.h"

#include <SDL.h>

#include "base/format.h"
#include "engine/audio/mixer.h"

namespace Tarnix {

Ref<AudioClip> AudioClip::FromWav(std::string name, std::string_view bytes) {
  const auto fail = [&] {
    return FormatError(Format("The sound '{0}' cannot be read: {1}", name, SDL_GetError()));
  };
  SDL_AudioSpec spec{};
  Uint8* data = nullptr;
  Uint32 size = 0;
  SDL_RWops* file = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  // SDL_TRUE has SDL close the file, on failure too.
  if (!file || !SDL_LoadWAV_RW(file, SDL_TRUE, &spec, &data, &size)) throw fail();
  const std::unique_ptr<Uint8, void (*)(Uint8*)> dataOwner(data, SDL_FreeWAV);

  SDL_AudioCVT conversion;
  if (SDL_BuildAudioCVT(&conversion, spec.format, spec.channels, spec.freq, AUDIO_S16SYS, 1,
                        spec.freq) < 0) {
    throw fail();
  }
  Waveform waveform{.rate = spec.freq};
  // SDL converts in place and needs size * len_mult bytes: a size of 1000 and a len_mult of 4 make
  // 2001 samples. The extra one covers an odd byte and keeps the buffer from being empty.
  waveform.samples.resize(size_t{size} * conversion.len_mult / sizeof(int16_t) + 1);
  conversion.buf = reinterpret_cast<Uint8*>(waveform.samples.data());
  conversion.len = static_cast<int>(size);
  std::copy_n(data, size, conversion.buf);
  if (SDL_ConvertAudio(&conversion) < 0) throw fail();
  waveform.samples.resize(conversion.len_cvt / sizeof(int16_t));

  const Ref<AudioClip> clip = New<AudioClip>(std::move(waveform));
  clip->SetName(std::move(name));
  return clip;
}

AudioClip::AudioClip(Waveform waveform)
    : _waveform(std::make_shared<const Waveform>(std::move(waveform))) {}

float AudioClip::Length() const {
  return static_cast<float>(SampleCount()) / static_cast<float>(SampleRate());
}

int AudioClip::SampleCount() const {
  return static_cast<int>(_waveform->Length());
}

int AudioClip::SampleRate() const {
  return _waveform->rate;
}

}  // namespace Tarnix
