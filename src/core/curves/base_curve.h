#pragma once

#include "engine/scene/component.h"

namespace Tarnix::Core {

/// Something that leads from a source to a target.
template <class T>
class ITargetable : public virtual Object {
 public:
  virtual T Source() const = 0;
  virtual void SetSource(T source) = 0;
  virtual T Target() const = 0;
  virtual void SetTarget(T target) = 0;
};

/// A path for things to move along; `t` runs from 0 to 1.
class BaseCurve : public Behaviour, public ITargetable<Vector3> {
 public:
  virtual Vector3 GetPoint(float t) const = 0;
  virtual Vector3 GetFirstDerivative(float t) const = 0;
};

}  // namespace Tarnix::Core
