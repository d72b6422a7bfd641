#pragma once

#include <vector>

#include "base/color.h"
#include "engine/forward.h"
#include "engine/scene/component.h"

// Small effects on what a model looks like, set up in scenes and templates: scrolling texture
// coordinates, texture offsets picked by index, a random phase for a highlight sweep, a light that
// pulses between two colours, vertex positions kept in vertex colours, and meshes that grow
// coarser with the camera's distance.
namespace Tarnix::UI {

/// Scrolls the main texture of the renderers on an object and below it, wrapping into [0, 1).
class ScrollingUVs final : public Behaviour {
 public:
  static void Describe(Fields<ScrollingUVs>& fields);

  void Reset() { offset = origin; }
  Vector2 Offset() const { return offset; }

  void OnStart() override;
  // Its step runs each frame while it is enabled.
  void OnEnable() override;
  void OnDisable() override;

  Ref<SceneObject> objectToAnimate;
  Vector2 origin{0};
  Vector2 speed{0};
  bool modifySharedMaterial = false;

 private:
  void HandleUpdate();

  Vector2 offset{0};
  std::vector<Ref<Renderer>> _renderers;
  std::vector<Ref<Material>> _materials;
};

/// Sets the texture offset of one of two materials to one of a list of offsets, from animation or
/// interface events.
class CharUVOffset final : public Behaviour {
 public:
  static constexpr int kMtlOne = 0;
  static constexpr int kMtlTwo = 1;

  static void Describe(Fields<CharUVOffset>& fields);

  void OffsetUVFirstMtl(int offsetIndex);
  void OffsetUVSecondMtl(int offsetIndex);

  std::vector<Ref<Material>> materials;
  std::vector<Vector2> offsets;

 private:
  void Offset(int material, int offsetIndex, const char* missing);
};

/// Starts a renderer's or an image's highlight sweep at a random moment, so that sweeps on many
/// objects run out of step.
class HighlightSweepRandomTimeOffset final : public Behaviour {
 public:
  static void Describe(Fields<HighlightSweepRandomTimeOffset>& fields);

  float TimeOffset() const { return timeOffset; }
  void OnStart() override;

  Ref<Renderer> currentRenderer;
  Ref<Image> image;
  float minDelay = -0.2f;
  float maxDelay = 0.6f;

 private:
  float timeOffset = 0;
};

/// Pulses the light on its object between two colours, a step each frame, and sways it a little.
class FiddleWithLight final : public Behaviour {
 public:
  static constexpr float kStep = 0.008f;

  static void Describe(Fields<FiddleWithLight>& fields);

  float Interp() const { return interp; }
  bool Up() const { return up; }

  void OnWake() override;
  // Its step runs each frame while it is enabled.
  void OnEnable() override;
  void OnDisable() override;

  Color color1 = kWhite;
  Color color2 = kBlack;

 private:
  void HandleUpdate();

  Ref<Light> _light;
  float interp = 0;
  bool up = true;
};

/// Writes each vertex's position into its colour, on the mesh that its object draws.
class StoreVertPositions final : public Behaviour {
 public:
  void OnStart() override;
};

/// Switches its object's mesh and material by the main camera's distance: `distances` run from the
/// largest down, and beyond the first the last, coarsest mesh is drawn.
class CharacterLODController final : public Behaviour {
 public:
  static void Describe(Fields<CharacterLODController>& fields);

  void OnStart() override;
  // Its step runs each frame while it is enabled.
  void OnEnable() override;
  void OnDisable() override;

  std::vector<Ref<Mesh>> lodMeshes;
  std::vector<Ref<Material>> materials;
  std::vector<float> distances;

 private:
  void HandleUpdate();
  void Use(int level);

  Vector3 _lastCameraPosition{0};  // where the main camera stood in the last frame
  std::vector<float> _squaredDistances;
  /// The object's skinned renderer; a figure of one rigid piece has a plain one instead, which may
  /// stand below it on an object of its own that turns.
  Ref<SkinnedMeshRenderer> _skinned;
  Ref<MeshRenderer> _renderer;
};

}  // namespace Tarnix::UI
