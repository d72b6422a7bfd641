#pragma once

#include "engine/scene/component.h"
#include "engine/ui/layout/layout.h"

namespace Tarnix {

/// Tells the layout group above what size to give its object, overriding what a text or an image
/// would ask for. A value of -1 is not set.
class LayoutElement final : public Behaviour, public ILayoutElement {
 public:
  static void Describe(Fields<LayoutElement>& fields);

  float MinWidth() const { return _minWidth; }
  void SetMinWidth(float width) { Set(_minWidth, width); }
  float MinHeight() const { return _minHeight; }
  void SetMinHeight(float height) { Set(_minHeight, height); }
  float PreferredWidth() const { return _width; }
  void SetPreferredWidth(float width) { Set(_width, width); }
  float PreferredHeight() const { return _height; }
  void SetPreferredHeight(float height) { Set(_height, height); }
  float FlexibleWidth() const { return _flexibleWidth; }
  void SetFlexibleWidth(float share) { Set(_flexibleWidth, share); }
  float FlexibleHeight() const { return _flexibleHeight; }
  void SetFlexibleHeight(float share) { Set(_flexibleHeight, share); }

  /// Whether the group leaves the object alone.
  bool IgnoresLayout() const { return _ignore; }
  void SetIgnoreLayout(bool ignore);

  LayoutSize Measure(int axis) override;
  int LayoutPriority() const override { return 1; }

  void OnEnable() override { Layout::MarkDirty(Owner()); }
  void OnDisable() override { Layout::MarkDirty(Owner()); }
  void OnFieldsChanged() override { Layout::MarkDirty(Owner()); }

 private:
  void Set(float& field, float value);

  float _minWidth = -1;
  float _minHeight = -1;
  float _width = -1;
  float _height = -1;
  float _flexibleWidth = -1;
  float _flexibleHeight = -1;
  bool _ignore = false;
};

}  // namespace Tarnix
