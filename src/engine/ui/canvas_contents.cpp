/*
 * Flattens the active objects below a root canvas into lists of items and replays such a list into
 * a DrawList. Collect empties the lists of its last pass, then Visit walks the tree depth first,
 * handing settings down by value and writing Begin and End items around the children. A canvas
 * that overrides sorting gets its own list; others write into that of the canvas above. Draw keeps
 * a stack of looks, so it relies on the pairs being balanced. Items hold plain pointers, so their
 * components must be alive when a list is read.
 */
#include "engine/ui/canvas_contents.h"

#include <unordered_map>

#include "base/static.h"
#include "engine/graphics/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/graphic_raycaster.h"
#include "engine/ui/mask.h"
#include "engine/ui/selectable.h"

namespace Tarnix {
namespace {

using Kind = CanvasContents::Item::Kind;

enum class Role { None, Canvas, Raycaster, Group, Graphic, Mask, RectMask, Control };

Role FindRole(Component& component) {
  if (Is<Canvas>(&component)) return Role::Canvas;
  if (Is<GraphicRaycaster>(&component)) return Role::Raycaster;
  if (Is<CanvasGroup>(&component)) return Role::Group;
  if (Is<Graphic>(&component)) return Role::Graphic;
  if (Is<Mask>(&component)) return Role::Mask;
  if (Is<RectMask>(&component)) return Role::RectMask;
  if (Is<Selectable>(&component)) return Role::Control;
  return Role::None;
}

Static<std::unordered_map<const TypeInfo*, Role>> roles;

/// Remembered by class: a canvas on which anything moves is collected in every frame.
Role RoleOf(Component& component) {
  const auto [entry, isNew] = roles->try_emplace(&component.Type());
  if (isNew) entry->second = FindRole(component);
  return entry->second;
}

template <class T>
T* IfEnabled(Component* component) {
  T* behaviour = static_cast<T*>(component);
  return behaviour->IsEnabled() ? behaviour : nullptr;
}

/// The components of one object that matter to its canvas.
struct Parts {
  explicit Parts(const SceneObject& object);

  // Kept when disabled, because Enter has to see a disabled canvas to leave out its whole subtree.
  Canvas* canvas = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  // These are null when disabled.
  CanvasGroup* group = nullptr;
  Graphic* graphic = nullptr;
  Mask* mask = nullptr;
  RectMask* clip = nullptr;
  Selectable* control = nullptr;
};

Parts::Parts(const SceneObject& object) {
  if (!object.GetRectTransform()) return;
  for (Component* component : object.Components()) {
    switch (RoleOf(*component)) {
      case Role::None:
        break;
      case Role::Canvas:
        canvas = static_cast<Canvas*>(component);
        break;
      case Role::Raycaster:
        raycaster = static_cast<GraphicRaycaster*>(component);
        break;
      case Role::Group:
        group = IfEnabled<CanvasGroup>(component);
        break;
      case Role::Graphic:
        if (!graphic) graphic = IfEnabled<Graphic>(component);
        break;
      case Role::Mask:
        mask = IfEnabled<Mask>(component);
        break;
      case Role::RectMask:
        clip = IfEnabled<RectMask>(component);
        break;
      case Role::Control:
        control = IfEnabled<Selectable>(component);
        break;
    }
  }
}

}  // namespace

/// What an object gets from those above it.
struct CanvasContents::Inherited {
  CanvasContents* root = nullptr;
  CanvasContents* target = nullptr;
  GraphicRaycaster* raycaster = nullptr;
  float alpha = 1;
  bool blocksRaycasts = true;
  // That of the nearest canvas's object, not of the object being visited.
  int layer = 0;
};

Graphic* CanvasContents::Item::GetGraphic() const {
  return kind == Kind::Graphic ? static_cast<Graphic*>(source) : nullptr;
}

// Leaves _filled alone, as Collect calls this on the root's own contents while looping over that
// vector.
void CanvasContents::Clear() {
  _items.clear();
  _layers = {};
}

void CanvasContents::Collect(Canvas& root) {
  CanvasContents& contents = root._contents;
  for (const Ref<Canvas>& canvas : contents._filled) {
    if (!canvas) continue;
    // Covers canvases that this pass may not reach, such as one since disabled, which would
    // otherwise keep old items.
    canvas->_contents.Clear();
    // One that has moved to another root must be collected there again.
    if (&canvas->Root() != &root) canvas->Root()._collectedVersion.reset();
  }
  contents._filled.clear();
  // Counts the root's object; Visit adds the children. A root with 3 children, one of which has 2,
  // gives 1 + 3 + 2 = 6.
  contents._walked = 1;
  if (root.Owner().IsActiveInHierarchy()) Visit(root.Owner(), {.root = &contents});
}

bool CanvasContents::Enter(Canvas& canvas, Inherited& inherited) {
  if (!canvas.IsEnabled()) return false;
  inherited.layer = canvas.Owner().Layer();
  // The first canvas becomes the target even if it doesn't override sorting. A later one that
  // doesn't just changes the layer.
  if (!inherited.target || canvas.OverridesSorting()) {
    inherited.target = &canvas._contents;
    // It may still hold items collected under another root, which the loop in Collect doesn't
    // reach.
    inherited.target->Clear();
    inherited.root->_filled.push_back(&canvas);
  }
  return true;
}

void CanvasContents::Visit(SceneObject& object, Inherited inherited) {
  const Parts parts(object);
  if (parts.canvas && !Enter(*parts.canvas, inherited)) return;
  if (!inherited.target) return;
  if (parts.raycaster) inherited.raycaster = parts.raycaster;
  if (const CanvasGroup* group = parts.group) {
    const bool alone = group->IgnoresParentGroups();
    // An alpha of 0.5 below a group of 0.5 gives 0.25, or stays 0.5 if this group ignores its
    // parents.
    inherited.alpha = group->Alpha() * (alone ? 1 : inherited.alpha);
    inherited.blocksRaycasts = group->BlocksRaycasts() && (alone || inherited.blocksRaycasts);
  }

  CanvasContents& target = *inherited.target;
  const auto add = [&](Kind kind, Behaviour* source, float alpha = 1) {
    GraphicRaycaster* raycaster = inherited.blocksRaycasts ? inherited.raycaster : nullptr;
    target._items.push_back({kind, source, raycaster, alpha * inherited.alpha, inherited.layer});
  };
  // The graphic supplies the mask's shape, so a mask without an enabled one does nothing.
  const bool masks = parts.mask && parts.graphic;

  // The control opens first so that its look covers its own graphic. The graphic comes before its
  // mask and clip, which thus cut the children alone.
  if (parts.control) add(Kind::BeginControl, parts.control);
  if (parts.graphic) {
    // A hidden mask graphic still gets an item, with alpha 0 and its raycaster; Draw skips it.
    add(Kind::Graphic, parts.graphic, masks && !parts.mask->ShowsGraphic() ? 0 : 1);
    target._layers.bits |= LayerMask::Only(inherited.layer).bits;
  }
  if (masks) add(Kind::BeginMask, parts.graphic);
  if (parts.clip) add(Kind::BeginClip, parts.clip);

  const std::span<SceneObject* const> children = object.ActiveChildren();
  inherited.root->_walked += children.size();
  for (SceneObject* child : children) Visit(*child, inherited);

  if (parts.clip) add(Kind::EndClip, parts.clip);
  if (masks) add(Kind::EndMask, parts.graphic);
  if (parts.control) add(Kind::EndControl, parts.control);
}

// A world point p ends up at p * scale + offset.
Matrix4 CanvasContents::Look::Place(const SceneObject& object) const {
  Matrix4 matrix = object.LocalToWorld();
  if (scale == 1) return matrix;
  for (int column = 0; column < 4; ++column) matrix[column] *= Vector4(Vector3(scale), 1);
  matrix[3] += Vector4(offset, 0);
  return matrix;
}

CanvasContents::Look CanvasContents::Look::Within(const Selectable& control) const {
  Look look{tint * control.DrawnTint(), scale, offset};
  // Shrinks about the control's center c: p becomes p * dip + c * (1 - dip), and then the outer
  // look applies. With no outer look, a dip of 0.9 and c.x = 100, the offset is 10, so 100 stays
  // at 100 and 200 moves to 190.
  if (const float dip = control.DrawnScale(); dip != 1) {
    const Vector2 center = control.GetRectTransform().GetRect().Center();
    look.offset += control.Owner().TransformPoint({center, 0}) * (1 - dip) * scale;
    look.scale *= dip;
  }
  return look;
}

void CanvasContents::Draw(DrawList& list) {
  const Camera* camera = list.GetCamera();
  _looks.assign(1, Look());
  for (size_t i = 0; i < _items.size(); ++i) {
    const Item item = _items[i];
    const Look look = _looks.back();
    const SceneObject& object = item.source->Owner();
    switch (item.kind) {
      case Kind::Graphic:
        // Begin and End items are handled whatever the alpha or layer, which keeps pushes and pops
        // paired. Without a camera the layer isn't tested.
        if (item.alpha <= 0 || (camera && !camera->Sees(item.layer))) break;
        item.GetGraphic()->Draw(list, look.Place(object),
                                look.tint.WithAlpha(look.tint.a * item.alpha));
        break;
      case Kind::BeginClip:
        list.PushClip(object.GetRectTransform()->GetRect(), look.Place(object));
        break;
      case Kind::EndClip:
        list.PopClip();
        break;
      case Kind::BeginMask: {
        // Visit stored the graphic, not the mask, as the source of this item, so the cast fits.
        auto& shape = static_cast<Graphic&>(*item.source);
        list.PushMask(shape.GetGeometry(), look.Place(object), shape.GetPaint().texture);
        break;
      }
      case Kind::EndMask:
        list.PopMask();
        break;
      case Kind::BeginControl:
        _looks.push_back(look.Within(static_cast<Selectable&>(*item.source)));
        break;
      case Kind::EndControl:
        _looks.pop_back();
        break;
    }
  }
}

}  // namespace Tarnix
