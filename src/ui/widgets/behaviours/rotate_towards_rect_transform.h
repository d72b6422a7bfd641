/*
 * Declares a behaviour that follows a target, which may be authored or set from code and may be
 * absent.
 */
#pragma once

#include "engine/scene/component.h"
#include "protocol/messages/live_ops/placement.gen.h"

namespace Tarnix::UI {

/// Keeps one side of its object facing a rectangle.
class RotateTowardsRectTransform final : public Behaviour {
 public:
  static void Describe(Fields<RotateTowardsRectTransform>& fields);

  const Ref<RectTransform>& Target() const { return _target; }
  void SetTarget(Ref<RectTransform> target) { _target = std::move(target); }

  void OnFrame() override;

 private:
  // Degrees added so that the chosen side, not the right one, faces the target.
  float TurnFromRight() const;

  Core::Direction _forward = Core::Direction::Right;
  Ref<RectTransform> _target;
};

}  // namespace Tarnix::UI
