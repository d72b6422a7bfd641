#pragma once

#include "engine/ui/layout/fitters.h"

namespace Tarnix::UI {

/// Keeps its rectangle as wide as a share of its parent's width, less a margin, and never narrower
/// than `minimum`: for something that must cover a column whose width follows the screen's shape.
class WidthShareOfParent final : public Fitter {
 public:
  static void Describe(Fields<WidthShareOfParent>& fields);

  void ApplyLayout(int axis) override;
  void OnLateFrame() override;
  void OnParentChanged() override { Layout::MarkDirty(Owner()); }

 private:
  float ParentWidth() const;

  float _share = 1;
  float _margin = 0;
  float _minimum = 0;
  float _laidOutFor = -1;  // the parent's width at the last layout
};

}  // namespace Tarnix::UI
