#pragma once

#include <optional>
#include <span>
#include <vector>

#include "base/multicast.h"
#include "engine/graphics/drawable.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"
#include "engine/ui/canvas_contents.h"

namespace Tarnix {

enum class RenderMode {
  Overlay,  ///< Over all cameras; world units are screen pixels.
  Camera,   ///< Fills its camera's view. Without a camera it is an overlay.
  World,    ///< Placed and scaled like any other object.
};

/// Draws the graphics on and below its object, parents first. The outermost canvas, the root,
/// decides the mode and the camera, and sizes its own rectangle to the screen unless it is in the
/// world. A nested one is drawn in its place among the rest unless it overrides sorting. Disabling
/// a canvas hides everything below it; a camera sees a graphic by the layer of its nearest canvas.
class Canvas final : public Behaviour, public Drawable {
 public:
  static void Describe(Fields<Canvas>& fields);

  /// Fits the root canvases to the screen and settles all layout. The engine does so in every
  /// frame, before drawing.
  static void ForceUpdate();
  /// Raised once a frame, before that update.
  static Multicast<void()>& WillRender();
  /// Those that are active and enabled.
  static std::span<Canvas* const> All();

  bool IsRoot() const { return !ParentCanvas(); }
  Canvas& Root();

  RenderMode GetRenderMode();
  void SetRenderMode(RenderMode mode);
  /// The root's camera; empty for an overlay.
  Ref<Camera> WorldCamera();
  void SetWorldCamera(Ref<Camera> camera);
  /// The camera that pointers look through: a world canvas without one takes the main camera.
  Ref<Camera> EventCamera();
  float PlaneDistance() { return Root()._planeDistance; }
  void SetPlaneDistance(float distance);
  /// Screen pixels to one of its units.
  float ScaleFactor() { return Root()._scaleFactor; }

  bool OverridesSorting() const { return _overrideSorting; }
  void SetOverrideSorting(bool overrides);
  // These read the canvas that this one is sorted with, and write its own.
  int SortingLayer() { return SortedWith()._sortingLayer.value; }
  void SetSortingLayer(int layer) { _sortingLayer.value = layer; }
  int SortingOrder() { return SortedWith()._sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  /// What this canvas draws, up to date. Empty for one that is drawn as part of another.
  const CanvasContents& Contents();

  std::optional<DrawOrder> OrderFor(const Camera* camera) override;
  void Draw(DrawList& list) override;

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnParentChanged() override { UpdateNesting(); }

 private:
  friend class CanvasContents;

  /// What the object had before it was fitted to the screen.
  struct Placement {
    Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
    float depth;
    Quaternion rotation;
    Vector3 scale;
  };

  Canvas* FindParentCanvas() const;
  Canvas* ParentCanvas() const;
  Canvas& SortedWith();
  void FitToScreen();
  void RestorePlacement();
  /// Tells the graphics below when it changes.
  void SetScaleFactor(float factor);
  void UpdateNesting();

  RenderMode _mode = RenderMode::Overlay;
  Ref<Camera> _camera;
  std::string _cameraTag;  // finds the camera, for a template that cannot point at one
  float _planeDistance = 10;
  bool _overrideSorting = false;
  SortingLayers::Field _sortingLayer;
  int _sortingOrder = 0;

  Ref<Canvas> _parentCanvas;
  bool _knowsParent = false;
  float _scaleFactor = 1;
  std::optional<Placement> _ownPlacement;
  CanvasContents _contents;
  std::optional<uint32_t> _collectedVersion;  // of a root's tree
};

/// Scales the root canvas on its object, so that a screen of any size shows what was designed for
/// the reference size.
class CanvasScaler final : public Behaviour {
 public:
  enum class Mode {
    Expand,  ///< The canvas is never smaller than the reference.
    Shrink,  ///< Never larger.
    Match,   ///< Its width (`match` 0) or its height (1) is the reference's.
  };

  static void Describe(Fields<CanvasScaler>& fields);

  Vector2 ReferenceResolution() const { return _reference; }
  void SetReferenceResolution(Vector2 size) { _reference = size; }
  float MatchWidthOrHeight() const { return _match; }
  void SetMatchWidthOrHeight(float match);

  float ScaleFactorFor(Vector2 screenSize) const;

 private:
  Vector2 _reference{1280, 720};
  Mode _mode = Mode::Expand;
  float _match = 0;
};

}  // namespace Tarnix
