#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Loops separately stored pictures on an image, pausing at one that hasn't arrived yet.
class PngSequence final : public Behaviour {
 public:
  /// The names are asset keys.
  void Initialize(float frameRate, std::vector<std::string> imageNames, Ref<Image> image);

  void OnFrame() override;

 private:
  Routine LoadFrames();

  std::vector<std::string> _imageNames;
  std::vector<Ref<Sprite>> _cachedSprites;  // those that have arrived
  Ref<Image> _image;
  float _frameRate = 0;
  size_t _currentImageIndex = 0;
  float _lastFrameTime = 0;
  bool _waitingForFrameToLoad = false;
  RoutineHandle _loading;
};

}  // namespace Tarnix::Game
