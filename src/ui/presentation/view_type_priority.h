#pragma once

#include <type_traits>
#include <typeinfo>

#include "base/object.h"

/// The order of background dialogs, by the class of their controller; lower goes first. A feature
/// enters its class, or an interface, in that class's .cpp:
///
///     const ViewTypePriority::Entry<LevelUpViewController> kPriority{2};
namespace Tarnix::UI::ViewTypePriority {

inline constexpr int DEFAULT_PRIORITY = 1'000'000'000;

/// That of the controller's own class, else of an interface, else of a base class, else the
/// default.
int GetPriority(const Object* controller);

struct Row {
  const std::type_info* type;
  bool (*accepts)(const Object* controller);
  bool isInterface;
  int priority;
};

void Add(const Row& row);

template <class Controller>
struct Entry {
  explicit Entry(int priority) {
    Add({&typeid(Controller), [](const Object* controller) { return Is<Controller>(controller); },
         std::is_abstract_v<Controller>, priority});
  }
};

}  // namespace Tarnix::UI::ViewTypePriority
