#pragma once

#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"

namespace Tarnix::UI {

/// Shows a page number as a row of toggles.
class PaginationIndicator final : public Behaviour {
 public:
  static void Describe(Fields<PaginationIndicator>& fields);

  int SelectedIndex() const { return _selectedIndex; }
  void SetSelectedIndex(int index);
  void RefreshNodes();

  void OnStart() override { RefreshNodes(); }

 private:
  std::vector<Ref<Toggle>> _toggles;
  int _selectedIndex = 0;
};

}  // namespace Tarnix::UI
