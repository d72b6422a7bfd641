#pragma once

#include "engine/graphics/draw_list.h"
#include "engine/graphics/material.h"
#include "engine/scene/component.h"
#include "engine/scene/rect_transform.h"

namespace Tarnix {

class Canvas;

/// Base of what a canvas draws and a pointer can hit. It keeps its geometry, and fills it again
/// when next drawn after `SetVerticesDirty`. A subclass that overrides a hook calls this one's too.
class Graphic : public Behaviour {
 public:
  static void Describe(Fields<Graphic>& fields);

  Color GetColor() const { return _color; }
  void SetColor(Color color);
  void SetAlpha(float alpha) { SetColor(_color.WithAlpha(alpha)); }

  /// Empty draws with the default shader.
  const Ref<Material>& GetMaterial() const { return _material; }
  void SetMaterial(Ref<Material> material) { _material = std::move(material); }

  /// Whether it stops pointers, for itself and the handlers above it.
  bool IsRaycastTarget() const { return _raycastTarget; }
  void SetRaycastTarget(bool target) { _raycastTarget = target; }
  /// The rectangle, widened by the authored `hitPadding`.
  Rect HitRect() const;

  /// The nearest canvas, here or above.
  Ref<Canvas> GetCanvas() const;

  void SetVerticesDirty() { _verticesDirty = true; }
  bool AreVerticesDirty() const { return _verticesDirty; }
  /// For when the size that it would like has changed.
  void SetLayoutDirty();

  /// In the object's own space, up to date and with the mesh effects applied.
  const Geometry& GetGeometry();
  /// How many times its geometry has been made, so that a tool can tell what a frame rebuilt.
  uint32_t Rebuilds() const { return _rebuilds; }

  /// Its texture and material. The colour, and the tints of what is above it, multiply the tint.
  virtual Paint GetPaint();
  /// `tint` is what groups and pressed controls above it ask for.
  virtual void Draw(DrawList& list, const Matrix4& localToWorld, Color tint);

  void OnWake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnRectChanged() override;
  void OnFieldsChanged() override;
  /// The root canvas above now takes a different number of screen pixels to a unit.
  virtual void OnCanvasScaled() {}

 protected:
  /// Fills the empty `geometry`, leaving `GetColor` out of it. The base covers its rectangle.
  virtual void OnPopulateMesh(Geometry& geometry);
  /// A subclass that answers true puts `GetColor` in its vertices itself, and is filled again when
  /// that changes.
  virtual bool PopulatesColor() const { return false; }

 private:
  Color _color = kWhite;
  Ref<Material> _material;
  bool _additive = false;
  bool _raycastTarget = true;
  Vector2 _hitPadding{0};

  Geometry _geometry;
  uint32_t _rebuilds = 0;
  bool _verticesDirty = true;
  bool _colorIsInVertices = false;
};

/// Takes pointers over its rectangle and draws nothing.
class HitArea final : public Graphic {
 protected:
  void OnPopulateMesh(Geometry&) override {}
};

/// Changes the geometry of the graphic on its object, each time that is filled. Effects apply in
/// component order, to vertices that have the graphic's colour.
class MeshEffect : public Behaviour {
 public:
  virtual void ModifyMesh(Geometry& geometry) = 0;

  Ref<Graphic> GetGraphic() const { return GetComponent<Graphic>(); }
  /// Has the graphic filled again.
  void SetVerticesDirty();

  void OnEnable() override { SetVerticesDirty(); }
  void OnDisable() override { SetVerticesDirty(); }
  void OnFieldsChanged() override { SetVerticesDirty(); }
};

}  // namespace Tarnix
