/*
 * Opens an SDL playback device at startup for an engine with a window, and passes on in the Events
 * phase whether the engine is paused. SDL calls FillBuffer from its audio thread, and the mixer
 * writes its samples straight into SDL's buffer. Other code reaches the same mixer through
 * CurrentMixer, which gives null while _id is 0.
 */
#include "engine/audio/audio_device.h"

#include <SDL.h>

#include "base/log.h"
#include "base/static.h"
#include "engine/runtime/engine.h"

namespace Tarnix {
namespace {

constexpr int kBufferSamples = 1024;  // 23 ms

Static<AudioDevice> device;

void OpenForWindow() {
  if (Engine::Current().Options().display == DisplayMode::Window) device->Open();
}

void FollowPause() {
  device->SetPaused(Engine::Current().IsPaused());
}

const FrameStep kOpenStep{FramePhase::Startup, &OpenForWindow};
const FrameStep kPauseStep{FramePhase::Events, &FollowPause, 100};

void FillBuffer(void* mixer, Uint8* buffer, int size) {
  // The size is in bytes: 4096 of them are 1024 floats.
  static_cast<Mixer*>(mixer)->Mix({reinterpret_cast<float*>(buffer), size / sizeof(float)});
}

}  // namespace

Mixer* AudioDevice::CurrentMixer() {
  return device.Exists() && device->_id != 0 ? &device->_mixer : nullptr;
}

AudioDevice::~AudioDevice() {
  if (_id == 0) return;
  // Closing the device ends the callbacks, which use _mixer, before the members are destroyed.
  SDL_CloseAudioDevice(_id);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Open() {
  const SDL_AudioSpec wanted{.freq = Mixer::kRate,
                             .format = AUDIO_F32SYS,
                             .channels = 1,
                             .samples = kBufferSamples,
                             .callback = &FillBuffer,
                             .userdata = &_mixer};
  const bool hasDriver = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (hasDriver) _id = SDL_OpenAudioDevice(nullptr, SDL_FALSE, &wanted, nullptr, 0);
  if (_id != 0) return;
  Log::Info("Playing without sound: {0}", SDL_GetError());
  if (hasDriver) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetPaused(bool paused) {
  // SDL opens a device paused, which is how _isPaused begins, so the first call with false starts
  // the sound.
  if (_id != 0 && std::exchange(_isPaused, paused) != paused) SDL_PauseAudioDevice(_id, paused);
}

}  // namespace Tarnix
