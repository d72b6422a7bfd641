#pragma once

#include <string>

#include "assets/loaders/async_processor.h"
#include "input/audio/audio_controller.h"

namespace Tarnix::Core {

/// A loading step that brings a sound into the cache. It completes even if there is no such sound.
class AudioLoadingProcess final : public AsyncProcess {
 public:
  explicit AudioLoadingProcess(std::string fileName) : _fileName(std::move(fileName)) {}

  void Start() override {
    AudioController::Instance()->GetAsyncAudioAsset(_fileName, AudioOptions::Default,
                                                    Bind(this, &AudioLoadingProcess::OnLoaded));
  }

 private:
  void OnLoaded(const Ref<AudioClip>&, AudioOptions, Delegate<void()>) { Complete(); }

  std::string _fileName;
};

}  // namespace Tarnix::Core
