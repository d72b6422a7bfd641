#pragma once

#include "base/object.h"

namespace Tarnix {

class SceneObject;

/// An axis is 0 for x and 1 for y, as it indexes a vector.
inline constexpr int kHorizontal = 0;
inline constexpr int kVertical = 1;

/// The room that something wants along one axis. A negative value has no opinion.
struct LayoutSize {
  float min = -1;
  float preferred = -1;
  float flexible = -1;  // its share of what is left over
};

/// A behaviour that has a say in its object's size: a text, an image, a layout group.
class ILayoutElement : public virtual Object {
 public:
  /// All widths are settled before any height is asked for.
  virtual LayoutSize Measure(int axis) = 0;
  /// Of the elements of one object the highest priority counts, and among equals the largest value.
  virtual int LayoutPriority() const { return 0; }
};

/// A behaviour that sizes or places rectangles: a fitter its own, a group its children's.
class ILayoutController : public virtual Object {
 public:
  virtual void ApplyLayout(int axis) = 0;
};

/// Layout is lazy: changes mark it, and the engine settles it after the late frame.
namespace Layout {

/// Says that the size the object wants has changed, or what it arranges.
void MarkDirty(SceneObject& object);
/// Says that its rectangle has changed, which is no news if its own layout pass is doing that.
void MarkResized(SceneObject& object);

/// Lays out the object and the groups below it now.
void Rebuild(SceneObject& object);
/// Lays out everything that is marked.
void Settle();
bool IsRebuilding();

/// What the object's enabled elements want together; no value is negative.
LayoutSize Measure(const SceneObject& object, int axis);

}  // namespace Layout
}  // namespace Tarnix
