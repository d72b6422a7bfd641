#pragma once

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Keeps its object just left of the first shown item of a row, `gap` apart, at its own height:
/// for a picture that a row of however many items comes out of, wherever the row's alignment puts
/// its first item.
class StandBesideRow final : public Behaviour {
 public:
  static void Describe(Fields<StandBesideRow>& fields);

  void OnLateFrame() override;

 private:
  Ref<RectTransform> _row;
  float _gap = 0;
};

}  // namespace Tarnix::UI
