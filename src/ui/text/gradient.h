#pragma once

#include "engine/ui/graphic.h"

namespace Tarnix::UI {

enum class GradientMode {
  Global,  ///< Across the whole text.
  Local,   ///< Across each glyph.
};

enum class GradientDir { Vertical, Horizontal, DiagonalLeftToRight, DiagonalRightToLeft };

/// Shades the glyphs of a text from `vertex1`, at the top or left, to `vertex2`.
class Gradient final : public MeshEffect {
 public:
  static void Describe(Fields<Gradient>& fields);

  void ModifyMesh(Geometry& geometry) override;
  void OnWake() override { targetGraphic = GetGraphic(); }

  GradientMode gradientMode = GradientMode::Global;
  GradientDir gradientDir = GradientDir::Vertical;
  bool overwriteAllColor = false;  // otherwise what tags have coloured is left alone
  Color vertex1 = kWhite;
  Color vertex2 = kBlack;
  /// The graphic of its object, whose own colour marks the vertices that it shades.
  Ref<Graphic> targetGraphic;

 private:
  void ShadeEachGlyph(Geometry& geometry, Color32 ownColor) const;
  void ShadeWholeText(Geometry& geometry, Color32 ownColor);
};

}  // namespace Tarnix::UI
