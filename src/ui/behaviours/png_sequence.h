#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::Game {

/// Loops separately stored pictures on an image, pausing at one that hasn't arrived yet. A
/// template may name the frames itself; the sequence then starts with the object.
class PngSequence final : public Behaviour {
 public:
  static void Describe(Fields<PngSequence>& fields);

  /// The names are asset keys.
  void Initialize(float frameRate, std::vector<std::string> imageNames, Ref<Image> image);

  void OnStart() override;
  void OnFrame() override;

 private:
  Routine LoadFrames();

  std::vector<std::string> _imageNames;
  std::vector<Ref<Sprite>> _cachedSprites;  // those that have arrived
  Ref<Image> _image;
  float _frameRate = 12;
  size_t _currentImageIndex = 0;
  Vector2 _defaultCenter{0.5f, 0.5f};  // the pivot of each frame
  bool _waitingForFrameToLoad = false;
  float _lastFrameTime = 0;
  bool _initialized = false;
  RoutineHandle _loading;
};

}  // namespace Tarnix::Game
