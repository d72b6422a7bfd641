/*
 * Loads pictures one after another into a cache while each frame steps through them by the clock.
 * The cache keeps the order of the names, so its size is both the next name to load and the first
 * index that can't be shown yet. Initializing again stops the loader before it empties the cache,
 * or a picture of the old list could land in the new one.
 */
#include "ui/behaviours/png_sequence.h"

#include "assets/loaders/asset_load_request.h"
#include "assets/manager/asset_manager.h"
#include "base/log.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/texture.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"

namespace Tarnix::Game {

REGISTER_TYPE(PngSequence);

void PngSequence::Describe(Fields<PngSequence>& fields) {
  fields.Optional("frameRate", &PngSequence::_frameRate);
  fields.Optional("imageNames", &PngSequence::_imageNames);
  fields.Optional("image", &PngSequence::_image);
}

void PngSequence::OnStart() {
  if (!_initialized && _image && !_imageNames.empty()) Initialize(_frameRate, _imageNames, _image);
}

void PngSequence::Initialize(float frameRate, std::vector<std::string> imageNames,
                             Ref<Image> image) {
  _loading.Stop();
  _initialized = true;
  _frameRate = frameRate;
  _imageNames = std::move(imageNames);
  _image = std::move(image);
  _cachedSprites.clear();
  _currentImageIndex = 0;
  // Makes the first frame skip the time step, so that the sequence begins at picture 0 once that
  // has arrived.
  _waitingForFrameToLoad = true;
  _image->SetEnabled(false);
}

Routine PngSequence::LoadFrames() {
  while (_cachedSprites.size() < _imageNames.size()) {
    const std::string name = _imageNames[_cachedSprites.size()];
    const auto request = Core::AssetManager::Load<Texture>(name);
    co_await request;
    Ref<Sprite> frame;
    if (const auto texture = request->Asset<Texture>()) {
      // The whole picture, about its own pivot.
      const Rect area(0, 0, static_cast<float>(texture->Width()),
                      static_cast<float>(texture->Height()));
      frame = New<Sprite>(texture, SpriteLayout{.area = area, .pivot = _defaultCenter});
      frame->SetName(name);
    } else {
      Log::Warning("The frame \"{0}\" could not be loaded.", name);
    }
    // A failed picture takes its place too, as null: without it the loop would ask for the same
    // name forever.
    _cachedSprites.push_back(frame);
  }
}

void PngSequence::OnFrame() {
  // Idle until it is started: frames that a template names without an image have nowhere to go.
  if (!_initialized || _imageNames.empty()) return;
  // Started here, so that loading goes on after the object has been inactive.
  if (_cachedSprites.size() < _imageNames.size() && !_loading.IsRunning()) {
    _loading = StartRoutine(LoadFrames());
  }

  if (!_waitingForFrameToLoad) {
    const int steps = FloorToInt((Time::Now() - _lastFrameTime) * _frameRate);
    if (steps <= 0) return;
    // A slow frame skips pictures to keep pace: at 12 a second, 0.25 s makes 3 steps, and index 10
    // of 12 wraps to 1.
    _currentImageIndex = (_currentImageIndex + steps) % _imageNames.size();
  }
  _waitingForFrameToLoad = _currentImageIndex >= _cachedSprites.size();
  if (_waitingForFrameToLoad) return;

  _lastFrameTime = Time::Now();
  // For a picture that failed, the one before it stays for that turn.
  if (!_cachedSprites[_currentImageIndex]) return;
  _image->SetSprite(_cachedSprites[_currentImageIndex]);
  _image->SetEnabled(true);
}

}  // namespace Tarnix::Game
