#pragma once

#include <string>
#include <string_view>

#include "base/geometry.h"
#include "base/multicast.h"
#include "base/ordered_map.h"
#include "engine/graphics/drawable.h"
#include "engine/graphics/material.h"
#include "engine/scene/component.h"

namespace Tarnix {

/// Base of what is drawn in the world rather than on a canvas. Every camera that sees the object's
/// layer shows it, sorted by sorting layer, sorting order and then distance. A subclass that
/// overrides `OnEnable` or `OnDisable` calls these too.
class Renderer : public Behaviour, public Drawable {
 public:
  static void Describe(Fields<Renderer>& fields);

  int SortingLayer() const { return _sortingLayer.value; }
  void SetSortingLayer(int layer) { _sortingLayer.value = layer; }
  std::string_view SortingLayerName() const { return SortingLayers::NameOf(_sortingLayer.value); }
  /// An unknown name gives the default layer.
  void SetSortingLayerName(std::string_view name);
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  /// The material as assigned, which others may use too. Empty draws with the default shader.
  const Ref<Material>& SharedMaterial() const { return _material; }
  void SetSharedMaterial(Ref<Material> material);

  /// This renderer's own material: on first use a copy of the shared one, which it replaces.
  const Ref<Material>& GetMaterial();
  void SetMaterial(Ref<Material> material) { SetSharedMaterial(std::move(material)); }

  /// Floats that this renderer's shader reads in place of its material's own, so that renderers
  /// sharing one material, and with it one colour, can still differ in them.
  const OrderedMap<std::string, float>& FloatOverrides() const { return _floatOverrides; }
  void SetFloatOverride(std::string_view name, float value);

  virtual Bounds LocalBounds() = 0;
  Bounds WorldBounds();

  /// Whether some enabled camera has it in view.
  bool IsVisible();

  /// Raised after drawing, when the renderer came into the view of some camera that sees its
  /// layer, and when it has left the view of all of them (or was switched off). Only renderers
  /// that someone has asked for one of these are watched; the first frame after asking tells the
  /// state it finds as a change from unseen.
  Multicast<void()>& OnBecameVisible();
  Multicast<void()>& OnBecameInvisible();

  std::optional<DrawOrder> OrderFor(const Camera* camera) override;
  std::optional<Group> GroupFor(const Camera* camera) override;

  void OnEnable() override { SetListed(true); }
  void OnDisable() override { SetListed(false); }

 private:
  friend struct VisibilityWatch;

  void Watch();

  Ref<Material> _material;
  bool _ownsMaterial = false;
  OrderedMap<std::string, float> _floatOverrides;
  SortingLayers::Field _sortingLayer;
  int _sortingOrder = 0;
  Multicast<void()> _becameVisible;
  Multicast<void()> _becameInvisible;
  bool _watched = false;
  bool _seen = false;
};

/// Makes the renderers on and below its object sort as one, at its own layer and order. Of nested
/// groups only the outermost counts.
class SortingGroup final : public Behaviour {
 public:
  static void Describe(Fields<SortingGroup>& fields);

  int SortingLayer() const { return _sortingLayer.value; }
  void SetSortingLayer(int layer) { _sortingLayer.value = layer; }
  int SortingOrder() const { return _sortingOrder; }
  void SetSortingOrder(int order) { _sortingOrder = order; }

  /// The group that the object's renderers belong to, if any.
  static SortingGroup* Around(const SceneObject& object);

 private:
  void OnEnable() override;
  void OnDisable() override;

  SortingLayers::Field _sortingLayer;
  int _sortingOrder = 0;
};

}  // namespace Tarnix
