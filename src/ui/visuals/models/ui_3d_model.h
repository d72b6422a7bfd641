#pragma once

#include <array>

#include "base/static.h"
#include "engine/scene/component.h"
#include "ui/layout/sprite_alignment.h"
#include "ui/visuals/packing/packing_canvas.h"

namespace Tarnix::UI {

class UI3DCameraController;
class UI3DModel;

/// What shows a model.
class IUI3DModelDelegate : public virtual Object {
 public:
  virtual Vector2 ImageWorldSize() = 0;
  /// `Get`, as a member is named where its name is also a type's (`SpriteAlignment` is one).
  virtual SpriteAlignment GetSpriteAlignment() const = 0;
  virtual bool ShouldAnimate() const = 0;
  virtual void OnRepackingComplete(UI3DModel& model) = 0;
};

/// Measures a model.
class IUI3DBounder : public virtual Object {
 public:
  virtual Bounds LocalBounds() = 0;
};

/// The box around the meshes on and below an object, as if none of its children were moved.
class UI3DMeshBounder final : public IUI3DBounder {
 public:
  explicit UI3DMeshBounder(Ref<SceneObject> gameObject) : _gameObject(std::move(gameObject)) {}

  Bounds LocalBounds() override;

 private:
  Ref<SceneObject> _gameObject;
};

/// The box around all that is drawn on and below an object, particles aside, measured with the
/// object at rest: unscaled, unturned and at its parent's origin.
class UI3DRendererBounder final : public IUI3DBounder {
 public:
  explicit UI3DRendererBounder(Ref<SceneObject> gameObject)
      : _gameObject(std::move(gameObject)), _transform(_gameObject) {}

  Bounds LocalBounds() override;

 private:
  Ref<SceneObject> _gameObject;  // whose renderers are measured
  Ref<SceneObject> _transform;   // whose placement is set to rest and put back: the same object
};

/// Scales its object to an image's size, and keeps it in a cell of its own in the "UI3D" camera's
/// view.
class UI3DModel final : public Component, public IPackedRectangle {
 public:
  void Setup(Ref<IUI3DModelDelegate> del, Ref<IUI3DBounder> bounder);
  void Cleanup();

  bool ShouldAnimate() const { return _delegate && _delegate->ShouldAnimate(); }
  const Bounds& CachedLocalBounds() const { return _cachedLocalBounds; }
  /// In the world: the highest, the rightmost, the lowest and the leftmost.
  const std::array<Vector2, 4>& CachedBoundingPoints() const { return _cachedBoundingPoints; }
  Vector3 CachedWorldCenter() const { return _cachedWorldCenter; }
  /// From the centre of its cell to its object's pivot, which puts the model's box on the side of
  /// the cell that the image's alignment names, or in its middle.
  Vector2 GetAlignmentOffset();

  Core::IntVector2 Size() override;
  Core::IntVector2 Position() const override { return _position; }
  void SetPosition(Core::IntVector2 position) override { _position = position; }
  void SetCanvas(Ref<IPackingCanvas> canvas) override { _canvas = std::move(canvas); }
  void OnRepackingComplete() override;

  void OnDestroy() override { Cleanup(); }

 private:
  void AdjustScaleToFit(Vector2 imageSize);
  void RefreshPosition();
  void Measure();

  Ref<IUI3DModelDelegate> _delegate;
  Ref<IUI3DBounder> _bounder;
  Ref<UI3DCameraController> _cameraController;
  Bounds _cachedLocalBounds;
  std::array<Vector2, 4> _cachedBoundingPoints;
  Vector3 _cachedWorldCenter{0};
  Core::IntVector2 _position;
  Ref<IPackingCanvas> _canvas;
};

/// Completes a freshly loaded model with its decorations.
class IUI3DDecorationNodesGenerator : public virtual Object {
 public:
  virtual void GenerateNodes(SceneObject& targetObject, SceneObject& prefabParent,
                             Delegate<void()> completionCallback) = 0;
};

class NullUI3DDecorationNodesGenerator final : public IUI3DDecorationNodesGenerator {
 public:
  void GenerateNodes(SceneObject&, SceneObject&, Delegate<void()> completionCallback) override {
    completionCallback();
  }
};

class UI3DDecorationNodesGeneratorFactory final {
 public:
  UI3DDecorationNodesGeneratorFactory() = delete;

  /// The null generator until another is set.
  static Ref<IUI3DDecorationNodesGenerator> GetUIDecorationNodesGenerator();
  static void SetUIDecorationNodesGenerator(Ref<IUI3DDecorationNodesGenerator> generator);

 private:
  static inline Static<Ref<IUI3DDecorationNodesGenerator>> _uiDecorationNodeGeneratorInstance;
};
}  // namespace Tarnix::UI
