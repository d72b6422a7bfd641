#pragma once

#include <vector>

#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Lays the cells of its object's grid in as many rows (up to `maxRows`) as shows them largest
/// within its own rectangle, and scales the grid down when even so they don't fit. The room ends
/// `gap` short of the left edge of the leftmost of `clearOf` that shows. The object's pivot should
/// be at its left, so that the cells keep their start as they shrink.
class FitGridInRoom final : public Behaviour {
 public:
  static void Describe(Fields<FitGridInRoom>& fields);

  void OnLateFrame() override;

 private:
  std::vector<Ref<RectTransform>> _clearOf;
  float _gap = 0;
  int _maxRows = 1;
};

}  // namespace Tarnix::UI
