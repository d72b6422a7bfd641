/*
 * Holds six layout values that can be compared with a live element or written to it; they pass one
 * way, from the config to the element.
 */
#pragma once

#include "base/numbers.h"
#include "engine/ui/layout/layout_element.h"

namespace Tarnix::UI {

/// The settings of a layout element as plain data.
struct LayoutElementConfig {
  // The default of the six fields. `Configure` writes it like any other value, so a field left
  // unset replaces the element's own value with -1 rather than keeping it.
  static constexpr float kDisableParameter = -1;

  // Compares with a tolerance, as floats that went through arithmetic seldom match exactly; one
  // differing field is enough for false.
  bool Equals(const LayoutElement& element) const {
    return Approximately(minWidth, element.MinWidth()) &&
           Approximately(minHeight, element.MinHeight()) &&
           Approximately(preferredWidth, element.PreferredWidth()) &&
           Approximately(preferredHeight, element.PreferredHeight()) &&
           Approximately(flexibleWidth, element.FlexibleWidth()) &&
           Approximately(flexibleHeight, element.FlexibleHeight());
  }

  float minWidth = kDisableParameter;
  float minHeight = kDisableParameter;
  float preferredWidth = kDisableParameter;
  float preferredHeight = kDisableParameter;
  float flexibleWidth = kDisableParameter;
  float flexibleHeight = kDisableParameter;
};

namespace LayoutElementExtensions {

inline void Configure(LayoutElement& element, const LayoutElementConfig& config) {
  element.SetMinWidth(config.minWidth);
  element.SetMinHeight(config.minHeight);
  element.SetPreferredWidth(config.preferredWidth);
  element.SetPreferredHeight(config.preferredHeight);
  element.SetFlexibleWidth(config.flexibleWidth);
  element.SetFlexibleHeight(config.flexibleHeight);
}

}  // namespace LayoutElementExtensions
}  // namespace Tarnix::UI
