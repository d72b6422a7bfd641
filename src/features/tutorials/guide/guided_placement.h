#pragma once

#include <optional>

#include "base/geometry.h"
#include "engine/scene/component.h"
#include "engine/ui/layout/layout_group.h"

namespace Tarnix::Tutorials {

/// On a part of a screen that makes room for the tutorials' guide, who speaks over that screen
/// while a tutorial plays: then the part stands at `guidedPosition` and, when it lays out a row,
/// aligns the row as `guidedAlign` says; otherwise it keeps its own place and alignment. Each time
/// it is shown it asks again.
class GuidedPlacement final : public Behaviour {
 public:
  static void Describe(Fields<GuidedPlacement>& fields);

  void OnEnable() override;

 private:
  Vector2 _guidedPosition{0};
  std::optional<ChildAlignment> _guidedAlign;

  /// Its own place and alignment, as the screen laid it out before the first change.
  std::optional<Vector2> _ownPosition;
  std::optional<ChildAlignment> _ownAlign;
};

}  // namespace Tarnix::Tutorials
