#pragma once

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/ui/graphic.h"

// Effects that keep the characters of a canvas text moving, at the rate of the fixed step.

namespace Tarnix::UI {

/// A wave that runs along the text and lifts it by up to half its rectangle's height.
class TextSimpleWaveUi final : public MeshEffect {
 public:
  static void Describe(Fields<TextSimpleWaveUi>& fields);

  void ModifyMesh(Geometry& geometry) override { ModifyVertices(geometry.vertices); }
  /// Four corners to a character, in the text's order: top-left, top-right, bottom-right,
  /// bottom-left. Only the positions move.
  void ModifyVertices(std::vector<Vertex>& desiredVerts);
  void OnFixedStep() override { SetVerticesDirty(); }

  AnimationCurve curveForText = AnimationCurve::Linear();
  float Speed = 1;
};

/// Swings each character from its top edge, with an amplitude and a speed of its own.
class TextSwingUi final : public MeshEffect {
 public:
  static void Describe(Fields<TextSwingUi>& fields);

  void ModifyMesh(Geometry& geometry) override { ModifyVertices(geometry.vertices); }
  /// As the wave's.
  void ModifyVertices(std::vector<Vertex>& desiredVerts);
  void OnFixedStep() override { SetVerticesDirty(); }

  Vector2 AngleRange{2, 3};  // degrees
  Vector2 SpeedRange{1, 3};

 private:
  struct VertexAnim {
    float angleRange = 0;
    float speed = 0;
    float angle = 0;
  };

  std::vector<VertexAnim> _vertexAnim;  // drawn as characters first appear
};

// Templates may name these three; they do nothing.
class TextFadeTypewriterSdf final : public Behaviour {};
class TextSimpleWaveSdf final : public Behaviour {};
class TextSwingSdf final : public Behaviour {};

}  // namespace Tarnix::UI
