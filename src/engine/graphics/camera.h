#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"
#include "engine/scene/component.h"
#include "engine/scene/layers.h"

namespace Tarnix {

class RenderTexture;
struct Shader;

enum class ClearMode {
  SolidColor,
  Depth,  // keeps the picture of the cameras before it
  Nothing,
};

/// Looks along its object's z axis and draws the layers of its culling mask, each frame while it
/// is enabled. Cameras draw in ascending depth. Screen points are in pixels and viewport points
/// from 0 to 1, both from the bottom-left corner, with z the distance in front of the camera.
class Camera final : public Behaviour {
 public:
  static void Describe(Fields<Camera>& fields);

  /// The first enabled camera whose object is tagged "MainCamera", if any.
  static Ref<Camera> Main();
  /// The enabled cameras, in drawing order.
  static std::vector<Ref<Camera>> All();

  bool IsOrthographic() const { return _orthographic; }
  void SetOrthographic(bool orthographic) { _orthographic = orthographic; }
  /// Half the height of the view, in world units.
  float OrthographicSize() const { return _orthographicSize; }
  void SetOrthographicSize(float size) { _orthographicSize = size; }
  /// Vertical, in degrees.
  float FieldOfView() const { return _fieldOfView; }
  void SetFieldOfView(float degrees) { _fieldOfView = degrees; }
  float NearClip() const { return _nearClip; }
  void SetNearClip(float distance) { _nearClip = distance; }
  float FarClip() const { return _farClip; }
  void SetFarClip(float distance) { _farClip = distance; }

  /// Width over height: that of the target, unless one has been set.
  float Aspect() const;
  void SetAspect(std::optional<float> aspect) { _aspect = aspect; }

  float Depth() const { return _depth; }
  void SetDepth(float depth) { _depth = depth; }
  ClearMode GetClearMode() const { return _clearMode; }
  void SetClearMode(ClearMode mode) { _clearMode = mode; }
  Color BackgroundColor() const { return _backgroundColor; }
  void SetBackgroundColor(Color color) { _backgroundColor = color; }

  LayerMask CullingMask() const { return _cullingMask; }
  void SetCullingMask(LayerMask mask) { _cullingMask = mask; }
  bool Sees(int layer) const { return _cullingMask.Contains(layer); }

  /// Empty for the screen.
  const Ref<RenderTexture>& TargetTexture() const { return _targetTexture; }
  void SetTargetTexture(Ref<RenderTexture> texture) { _targetTexture = std::move(texture); }
  int PixelWidth() const;
  int PixelHeight() const;

  /// Draws everything with this shader, for diagnostics; null ends that.
  const Shader* ReplacementShader() const { return _replacementShader; }
  void SetReplacementShader(const Shader* shader) { _replacementShader = shader; }

  /// Draws into the target now, enabled or not.
  void Render();

  Matrix4 WorldToView() const;
  Matrix4 Projection() const;
  Matrix4 WorldToClip() const { return Projection() * WorldToView(); }

  /// The width and height that the view covers at that distance, in world units.
  Vector2 ViewSizeAt(float distance) const;
  /// How far in front of the camera the point lies.
  float DistanceTo(Vector3 worldPoint) const;

  Vector3 WorldToViewportPoint(Vector3 point) const;
  Vector3 ViewportToWorldPoint(Vector3 point) const;
  Vector3 WorldToScreenPoint(Vector3 point) const;
  Vector3 ScreenToWorldPoint(Vector3 point) const;
  Vector3 ScreenToViewportPoint(Vector3 point) const;
  Vector3 ViewportToScreenPoint(Vector3 point) const;
  /// From the near clip plane through the point.
  Ray ViewportPointToRay(Vector2 point) const;
  Ray ScreenPointToRay(Vector2 point) const;

  /// The six sides of the view, each facing in, as of now.
  using Planes = std::array<Vector4, 6>;
  Planes FrustumPlanes() const;
  /// Whether any of the box may lie in the view.
  bool IsInView(const Bounds& worldBounds) const { return IsInside(FrustumPlanes(), worldBounds); }
  /// Whether any of the box may lie within the planes.
  static bool IsInside(const Planes& planes, const Bounds& worldBounds);

 private:
  friend class FrameRenderer;

  /// The enabled cameras, put in drawing order.
  static std::span<Camera* const> Sorted();

  void OnEnable() override;
  void OnDisable() override;

  bool _orthographic = true;
  float _orthographicSize = 5;
  float _fieldOfView = 60;
  float _nearClip = 0.3f;
  float _farClip = 1000;
  std::optional<float> _aspect;
  float _depth = 0;
  ClearMode _clearMode = ClearMode::SolidColor;
  Color _backgroundColor = kBlack;
  LayerMask _cullingMask = LayerMask::All();
  Ref<RenderTexture> _targetTexture;
  const Shader* _replacementShader = nullptr;
};

}  // namespace Tarnix
