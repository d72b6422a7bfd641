/*
 * Ranks a controller by its class: each lookup first merges the app's new rows into the shared
 * table, then scans that for the best match.
 */
#include "ui/presentation/view_type_priority.h"

#include <algorithm>

namespace Tarnix::UI {

void ViewTypePriority::TakeInAppPriorities() {
  for (; _appPrioritiesTakenIn < _appPriorities.size(); ++_appPrioritiesTakenIn) {
    const Row& row = _appPriorities[_appPrioritiesTakenIn];
    const auto same = [&](const Row& shared) { return *shared.type == *row.type; };
    if (const auto found = std::ranges::find_if(_sharedPriorities, same);
        found != _sharedPriorities.end()) {
      *found = row;
    } else {
      _sharedPriorities.push_back(row);
    }
  }
}

int ViewTypePriority::GetPriority(const Object* controller) {
  TakeInAppPriorities();
  if (!controller) return DEFAULT_PRIORITY;

  const Row* best = nullptr;
  for (const Row& row : _sharedPriorities) {
    // The exact class wins at once, even over an interface row accepted earlier.
    if (*row.type == typeid(*controller)) return row.priority;
    if (!row.accepts(controller)) continue;
    // Among rows of equal kind the earliest stays; an interface displaces a base class, never the
    // reverse.
    if (!best || (row.isInterface && !best->isInterface)) best = &row;
  }
  return best ? best->priority : DEFAULT_PRIORITY;
}

}  // namespace Tarnix::UI
