#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/color.h"
#include "base/geometry.h"
#include "base/object.h"
#include "engine/scene/layers.h"

namespace Tarnix {

class Behaviour;
class Canvas;
class DrawList;
class Graphic;
class GraphicRaycaster;
class SceneObject;
class Selectable;

/// A canvas's tree flattened into drawing order. The root collects it for all its canvases, and
/// only after something below it has changed; it is good until the next change.
class CanvasContents {
 public:
  struct Item {
    enum class Kind : uint8_t {
      Graphic,
      BeginClip,
      EndClip,
      BeginMask,
      EndMask,
      BeginControl,
      EndControl,
    };

    /// Null unless the item is one.
    Graphic* GetGraphic() const;

    Kind kind = Kind::Graphic;
    Behaviour* source = nullptr;
    GraphicRaycaster* raycaster = nullptr;  // null when the groups above let pointers through
    float alpha = 1;                        // of the groups above
    int layer = 0;
  };

  static void Collect(Canvas& root);

  std::span<const Item> Items() const { return _items; }
  /// The layers that its graphics are seen on.
  LayerMask UsedLayers() const { return _layers; }
  /// Of a root: how many objects its last collection looked at.
  size_t Walked() const { return _walked; }

  void Draw(DrawList& list);
  void Clear();

 private:
  struct Inherited;

  /// How the pressed or disabled controls above change what is drawn: a tint, and a scale and an
  /// offset in world space.
  struct Look {
    Matrix4 Place(const SceneObject& object) const;
    Look Within(const Selectable& control) const;

    Color tint = kWhite;
    float scale = 1;
    Vector3 offset{0};
  };

  static void Visit(SceneObject& object, Inherited inherited);
  static bool Enter(Canvas& canvas, Inherited& inherited);

  std::vector<Item> _items;
  LayerMask _layers;
  std::vector<Look> _looks;
  std::vector<Ref<Canvas>> _filled;  // of a root: the canvases that its last pass filled
  size_t _walked = 0;
};

}  // namespace Tarnix
