/*
 * Switches on the toggle at the selected index and the others off, at the start and whenever the
 * index is set.
 */
#include "ui/widgets/pagination_indicator.h"

#include "base/lists.h"
#include "engine/ui/controls/toggle.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::UI {

REGISTER_TYPE(PaginationIndicator);

void PaginationIndicator::Describe(Fields<PaginationIndicator>& fields) {
  fields.Required("toggles", &PaginationIndicator::_toggles);
  fields.Optional("selectedIndex", &PaginationIndicator::_selectedIndex);
}

void PaginationIndicator::SetSelectedIndex(int index) {
  _selectedIndex = index;
  RefreshNodes();
}

void PaginationIndicator::RefreshNodes() {
  for (int index = 0; index < Count(_toggles); ++index) {
    // An index outside the row, such as -1, matches no toggle and switches them all off.
    ToggleExtensions::SetIsOn(*_toggles[index], index == _selectedIndex);
  }
}

}  // namespace Tarnix::UI
