#pragma once

#include "engine/graphics/camera.h"
#include "engine/graphics/sprite_renderer.h"

// Behaviours that hold an object's turn or size steady while something else changes.

namespace Tarnix::UI {

/// Negates the local angles of another object, its parent by default. That undoes a turn about one
/// axis exactly.
class CounterRotation final : public Behaviour {
 public:
  static void Describe(Fields<CounterRotation>& fields);

  void OnStart() override;
  void OnLateFrame() override;

  Ref<SceneObject> transformToCounter;
};

/// Keeps its apparent size before a perspective camera, the main one by default.
class ScaleRelativeToCamera final : public Behaviour {
 public:
  static void Describe(Fields<ScaleRelativeToCamera>& fields);

  void OnStart() override;
  void OnFrame() override;

  Ref<Camera> cam;
  float objectScale = 0.05f;

 private:
  Vector3 initialScale{1};
};

/// Scales its object so that the sprite has `size` in the parent's space, whichever it is given.
/// Without a sprite renderer it leaves its object as it is.
class ScaledSpriteRenderer final : public Behaviour {
 public:
  static void Describe(Fields<ScaledSpriteRenderer>& fields);

  /// Takes the present size as the one to keep.
  void SetScaleFromCurrentRenderer();
  void RecomputeScaleIfNecessary();

  void OnWake() override;
  /// Every frame while it is enabled: a component hears the frame itself, and the engine stops
  /// telling it when it is switched off, so it needs no registration for updates of its own.
  void OnFrame() override { RecomputeScaleIfNecessary(); }

 private:
  Ref<SpriteRenderer> _spriteRenderer;  // its object's, unless given
  Vector3 _size{1};
  bool _preserveAspect = false;
  // The last sprite handled, kept itself in place of a hash of it: no other picture, not even one
  // made where a freed one was, can then pass for it and keep a wrong size.
  Ref<Sprite> _handledSprite;
};

}  // namespace Tarnix::UI
