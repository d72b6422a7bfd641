#pragma once

#include <initializer_list>

#include "engine/ui/graphic.h"

namespace Tarnix {

/// Draws a copy of the graphic behind it, shifted and in one colour.
class Shadow : public MeshEffect {
 public:
  static void Describe(Fields<Shadow>& fields);

  Color EffectColor() const { return _color; }
  void SetEffectColor(Color color);
  Vector2 EffectDistance() const { return _distance; }
  void SetEffectDistance(Vector2 distance);

  void ModifyMesh(Geometry& geometry) override;

 protected:
  void AddCopiesBehind(Geometry& geometry, std::initializer_list<Vector2> offsets) const;

 private:
  Color _color{0, 0, 0, 0.5f};
  Vector2 _distance{1, -1};
};

/// A shadow in all four diagonal directions.
class Outline final : public Shadow {
 public:
  void ModifyMesh(Geometry& geometry) override;
};

}  // namespace Tarnix
