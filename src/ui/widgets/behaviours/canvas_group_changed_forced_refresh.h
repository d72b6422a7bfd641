#pragma once

#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Makes controls look as their canvas groups say whenever it is enabled; by default its own.
class CanvasGroupChangedForcedRefresh final : public Behaviour {
 public:
  static void Describe(Fields<CanvasGroupChangedForcedRefresh>& fields);

  void OnWake() override;
  void OnEnable() override;

 private:
  using CanvasGroupChanged = void (Selectable::*)();

  std::vector<Ref<Selectable>> _selectables;
  /// The selectables' notice of a change of their canvas groups, looked up on first use.
  CanvasGroupChanged _onCanvasGroupChanged = nullptr;
};

}  // namespace Tarnix::UI
