#pragma once

#include "engine/scene/component.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {

/// Base of what sizes its own rectangle. It runs before a group on the same object.
class Fitter : public Behaviour, public ILayoutController {
 public:
  void OnEnable() override { Layout::MarkDirty(Owner()); }
  void OnDisable() override { Layout::MarkDirty(Owner()); }
  void OnFieldsChanged() override { Layout::MarkDirty(Owner()); }
  void OnRectChanged() override { Layout::MarkResized(Owner()); }
};

/// Gives its rectangle the size that the object's text, image or layout group wants.
class ContentSizeFitter final : public Fitter {
 public:
  enum class Fit { None, Min, Preferred };

  static void Describe(Fields<ContentSizeFitter>& fields);

  Fit FitAlong(int axis) const { return axis == kHorizontal ? _width : _height; }
  void SetFitAlong(int axis, Fit fit);

  void ApplyLayout(int axis) override;

 private:
  Fit _width = Fit::None;
  Fit _height = Fit::None;
};

/// Keeps its rectangle at a ratio of width to height.
class AspectRatioFitter final : public Fitter {
 public:
  enum class Mode { FitInParent, CoverParent, WidthControlsHeight, HeightControlsWidth };

  static void Describe(Fields<AspectRatioFitter>& fields);

  float AspectRatio() const { return _ratio; }
  void SetAspectRatio(float ratio);
  void SetMode(Mode mode);

  void ApplyLayout(int axis) override;
  void OnParentChanged() override { Layout::MarkDirty(Owner()); }

 private:
  Mode _mode = Mode::FitInParent;
  float _ratio = 1;
};

}  // namespace Tarnix
