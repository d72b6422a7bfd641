/*
 * Recolours a text's vertices so that its glyphs run from one colour to another. ModifyMesh goes
 * by the mode: within each glyph a vertex takes its share from its corner, and across the whole
 * text from its place between the first and last vertex. Both passes skip vertices that no longer
 * have the graphic's own colour, unless told to overwrite.
 */
#include "ui/text/gradient.h"

#include "base/numbers.h"

namespace Tarnix::UI {
namespace {

/// How far towards `vertex2` each corner of a glyph lies, clockwise from the top left.
constexpr std::array<float, 4> CornerShares(GradientDir direction) {
  switch (direction) {
    case GradientDir::Horizontal:
      return {0, 1, 1, 0};
    case GradientDir::DiagonalLeftToRight:
      return {0, 0.5f, 1, 0.5f};
    case GradientDir::DiagonalRightToLeft:
      return {0.5f, 0, 0.5f, 1};
    default:
      return {0, 0, 1, 1};
  }
}

}  // namespace

void Gradient::Describe(Fields<Gradient>& fields) {
  fields.Optional("gradientMode", &Gradient::gradientMode);
  fields.Optional("gradientDir", &Gradient::gradientDir);
  fields.Optional("overwriteAllColor", &Gradient::overwriteAllColor);
  fields.Optional("vertex1", &Gradient::vertex1);
  fields.Optional("vertex2", &Gradient::vertex2);
}
REGISTER_TYPE(Gradient);

void Gradient::ModifyMesh(Geometry& geometry) {
  // Added to an object before its graphic, it finds the graphic once that fills the mesh.
  if (!targetGraphic) targetGraphic = GetGraphic();
  // ShadeWholeText reads the first and last vertex, so an empty mesh must stop here.
  if (geometry.vertices.empty() || !targetGraphic) return;

  const Color32 ownColor = Color32::From(targetGraphic->GetColor());
  if (gradientMode == GradientMode::Local) {
    ShadeEachGlyph(geometry, ownColor);
  } else {
    ShadeWholeText(geometry, ownColor);
  }
}

void Gradient::ShadeEachGlyph(Geometry& geometry, Color32 ownColor) const {
  const std::array<float, 4> shares = CornerShares(gradientDir);
  for (size_t i = 0; i < geometry.vertices.size(); ++i) {
    Color32& color = geometry.vertices[i].color;
    if (!overwriteAllColor && color != ownColor) continue;
    // Relies on four vertices to a glyph: vertex 5 is corner 1, half way on a diagonal. The old
    // colour is replaced, alpha included.
    color = Color32::From(Lerp(vertex1, vertex2, shares[i % shares.size()]));
  }
}

void Gradient::ShadeWholeText(Geometry& geometry, Color32 ownColor) {
  // Only one axis is measured, so a diagonal turns vertical, and the field stays so afterwards.
  if (gradientDir != GradientDir::Horizontal) gradientDir = GradientDir::Vertical;
  const int axis = gradientDir == GradientDir::Horizontal ? 0 : 1;
  const float first = geometry.vertices.front().position[axis];
  const float last = geometry.vertices.back().position[axis];

  for (Vertex& vertex : geometry.vertices) {
    if (!overwriteAllColor && vertex.color != ownColor) continue;
    // With the first vertex at y 10 and the last at -10, one at 5 gets 0.75, so three quarters of
    // vertex1. This multiplies the old colour.
    const Color shade = Lerp(vertex2, vertex1, InverseLerp(last, first, vertex.position[axis]));
    vertex.color = Color32::From(vertex.color.ToColor() * shade);
  }
}

}  // namespace Tarnix::UI
