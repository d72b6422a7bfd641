#include "ui/presentation/view_type_priority.h"

#include <vector>

namespace Tarnix::UI::ViewTypePriority {
namespace {

/// Filled before `main`, and constant afterwards.
std::vector<Row>& Rows() {
  static std::vector<Row> rows;
  return rows;
}

}  // namespace

void Add(const Row& row) {
  Rows().push_back(row);
}

int GetPriority(const Object* controller) {
  if (!controller) return DEFAULT_PRIORITY;

  const Row* best = nullptr;
  for (const Row& row : Rows()) {
    if (*row.type == typeid(*controller)) return row.priority;
    if (!row.accepts(controller)) continue;
    if (!best || (row.isInterface && !best->isInterface)) best = &row;
  }
  return best ? best->priority : DEFAULT_PRIORITY;
}

}  // namespace Tarnix::UI::ViewTypePriority
