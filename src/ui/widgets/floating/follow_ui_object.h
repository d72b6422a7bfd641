#pragma once

#include "base/subscription.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

// Components that keep an object of a canvas over something that moves, after every frame.

namespace Tarnix::UI {

class IFollowUIObject : public virtual Object {
 public:
  virtual void SetTargetTransform(Ref<SceneObject> target) = 0;
  /// Added on the canvas, in its world units.
  virtual void SetOffset(Vector3 offset) = 0;
  /// Added to the target's position before it is projected.
  virtual void SetWorldSpaceOffset(Vector3 offset) = 0;
  /// Whether the whole object goes when the target is destroyed or hidden; by default it does.
  virtual void SetDestroyIfTargetLost(bool destroy) = 0;
};

/// Follows an object of the main camera's world. Outside a canvas it destroys its object.
class FollowTransformUIObject final : public Behaviour, public IFollowUIObject {
 public:
  static void Describe(Fields<FollowTransformUIObject>& fields);

  const Ref<SceneObject>& TargetTransform() const { return _targetTransform; }
  void SetTargetTransform(Ref<SceneObject> target) override {
    _targetTransform = std::move(target);
  }
  Vector3 Offset() const { return _offset; }
  void SetOffset(Vector3 offset) override;
  Vector3 WorldSpaceOffset() const { return _worldSpaceOffset; }
  void SetWorldSpaceOffset(Vector3 offset) override;
  bool DestroyIfTargetLost() const { return _destroyIfTargetLost; }
  void SetDestroyIfTargetLost(bool destroy) override { _destroyIfTargetLost = destroy; }

  void UpdatePosition();
  /// Reads again the screen's size, which measures the safe bounds. A turn of the device calls it,
  /// and so does the first placing after the window took a new size, which nothing announces.
  void RefreshScreenSize();

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override { _mainCamera = nullptr; }
  void OnLateFrame() override { UpdatePosition(); }

 private:
  bool IsOutsideSafeScreenBounds(Vector2 point);
  Vector2 TargetOnScreen() const;
  void ScaleWithZoom(Vector2 screenPoint);
  void MoveObjectOffscreen();

  int _screenWidth = 0;
  int _screenHeight = 0;
  Ref<Camera> _mainCamera;

 public:
  /// Scales the object by the share of the screen that one world unit takes, times the base scale.
  bool changeScaleWhenZoom = false;
  float zoomBaseScale = 0;
  bool followRotation = false;
  Delegate<void()> targetLostCallback;  // runs in every frame of the loss
  bool hasZoomLimit = false;
  float zoomLimit = 0;

 private:
  Ref<SceneObject> _targetTransform;  // TargetTransform, which names its accessors
  Vector3 _offset{0};
  Vector3 _worldSpaceOffset{0};
  bool _destroyIfTargetLost = true;
  Ref<Canvas> _uiCanvas;
  Ref<RectTransform> _canvasRect;
  Subscription _orientationChanged;
};

/// Follows another object of a canvas. The world-space offset means nothing to it.
class FollowRectTransformUIObject final : public Behaviour, public IFollowUIObject {
 public:
  static void Describe(Fields<FollowRectTransformUIObject>& fields);

  const Ref<SceneObject>& TargetTransform() const { return _targetTransform; }
  void SetTargetTransform(Ref<SceneObject> target) override {
    _targetTransform = std::move(target);
  }
  Vector3 Offset() const { return _offset; }
  void SetOffset(Vector3 offset) override;
  /// Kept, and never used.
  Vector3 WorldSpaceOffset() const { return _worldSpaceOffset; }
  void SetWorldSpaceOffset(Vector3 offset) override { _worldSpaceOffset = offset; }
  bool DestroyIfTargetLost() const { return _destroyIfTargetLost; }
  void SetDestroyIfTargetLost(bool destroy) override { _destroyIfTargetLost = destroy; }

  void UpdatePosition();
  void OnLateFrame() override { UpdatePosition(); }

 private:
  Ref<SceneObject> _targetTransform;  // TargetTransform, which names its accessors
  Vector3 _offset{0};
  Vector3 _worldSpaceOffset{0};
  bool _destroyIfTargetLost = true;
  Ref<RectTransform> _rectTransform;
};

/// Stays over a fixed point of the main camera's world. Outside a canvas it destroys its object.
class FollowWorldPositionUIObject final : public Behaviour {
 public:
  static void Describe(Fields<FollowWorldPositionUIObject>& fields);

  Vector3 Offset() const { return _offset; }
  void SetOffset(Vector3 offset) { _offset = offset; }

  void OnStart() override;
  void OnLateFrame() override;

  Vector3 WorldPosition{0};

 private:
  Vector3 _offset{0};
  Ref<Canvas> _uiCanvas;
  Ref<RectTransform> _canvasRect;
};

}  // namespace Tarnix::UI
