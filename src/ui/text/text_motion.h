#pragma once

#include <vector>

#include "engine/animation/animation_curve.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_graphic.h"

// Effects that keep the characters of a canvas text moving, at the rate of the fixed step.

namespace Tarnix::UI {

/// A wave that runs along the text and lifts it by up to half its rectangle's height.
class TextSimpleWaveUi final : public MeshEffect {
 public:
  static void Describe(Fields<TextSimpleWaveUi>& fields);

  void ModifyMesh(Geometry& geometry) override { ModifyVertices(geometry.vertices); }
  /// Four corners to each character that shows, in the text's order: top-left, top-right,
  /// bottom-right, bottom-left. Each is lifted from where the layout put it; only the positions
  /// move. Without its text, or with nothing laid out, it leaves them.
  void ModifyVertices(std::vector<Vertex>& desiredVerts);
  void OnFixedStep() override { SetVerticesDirty(); }
  void OnWake() override;

  AnimationCurve curveForText = AnimationCurve::Linear();
  float Speed = 1;

 private:
  Ref<RectTransform> rectTrans;
  Ref<TextGraphic> cacheText;
  /// The layout's own corners, four to a laid-out character, which it refreshes as it lays the text
  /// out again. It lives with the text.
  const std::vector<Vector3>* _cacheVertices = nullptr;
};

/// Swings each character from its top edge, with an amplitude and a speed of its own.
class TextSwingUi final : public MeshEffect {
 public:
  static void Describe(Fields<TextSwingUi>& fields);

  void ModifyMesh(Geometry& geometry) override { ModifyVertices(geometry.vertices); }
  /// As the wave's.
  void ModifyVertices(std::vector<Vertex>& desiredVerts);
  void OnFixedStep() override { SetVerticesDirty(); }
  void OnWake() override;

  /// Draws every character's swing, once for the component's life.
  void OnStart() override;

  /// The characters that swing; those after them stay still.
  static constexpr size_t kMaxCharacters = 1024;

  Vector2 AngleRange{2, 3};  // degrees
  Vector2 SpeedRange{1, 3};

 private:
  struct VertexAnim {
    float angleRange = 0;  // degrees
    float angle = 0;       // drawn by the last pass
    float speed = 0;
  };

  Ref<TextGraphic> cacheText;
  std::vector<VertexAnim> vertexAnim;  // one a character, from the start
};

// Templates may name these three; they do nothing.
class TextFadeTypewriterSdf final : public Behaviour {};
class TextSimpleWaveSdf final : public Behaviour {};
class TextSwingSdf final : public Behaviour {};

}  // namespace Tarnix::UI
