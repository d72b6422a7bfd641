#pragma once

#include <type_traits>
#include <typeinfo>
#include <vector>

#include "base/object.h"

/// The order of background dialogs, by the class of their controller; lower goes first. A feature
/// enters its class, or an interface, in that class's .cpp:
///
///     const ViewTypePriority::Entry<LevelUpViewController> kPriority{2};
namespace Tarnix::UI {

class ViewTypePriority final {
 public:
  static constexpr int DEFAULT_PRIORITY = 1'000'000'000;

  /// That of the controller's own class, else of an interface, else of a base class, else the
  /// default.
  static int GetPriority(const Object* controller);

  struct Row {
    const std::type_info* type;
    bool (*accepts)(const Object* controller);
    bool isInterface;
    int priority;
  };

  /// The game's place for a class: it replaces the framework's for the same class.
  template <class Controller>
  struct Entry {
    explicit Entry(int priority) { _appPriorities.push_back(RowOf<Controller>(priority)); }
  };
  /// The framework's place for a class.
  template <class Controller>
  struct SharedEntry {
    explicit SharedEntry(int priority) { _sharedPriorities.push_back(RowOf<Controller>(priority)); }
  };

 private:
  template <class Controller>
  static Row RowOf(int priority) {
    return {&typeid(Controller),
            [](const Object* controller) { return Is<Controller>(controller); },
            std::is_abstract_v<Controller>, priority};
  }
  /// Copies the game's rows that aren't in yet into the framework's, each in place of the row of
  /// its class, if there is one.
  static void TakeInAppPriorities();

  // Filled before `main`, as each file's entries are made, and so made without code.
  static inline constinit std::vector<Row> _appPriorities;
  /// The framework's rows and then the game's: the only table that a lookup reads.
  static inline constinit std::vector<Row> _sharedPriorities;
  static inline size_t _appPrioritiesTakenIn = 0;
};

}  // namespace Tarnix::UI
