#pragma once

#include <span>
#include <string_view>
#include <typeinfo>

#include "engine/authoring/fields.h"

namespace Tarnix {

/// A state behaviour that only works where one graph carries it, as the daily bonus works only on
/// the application's graph. The class says so where it is registered, and building the content
/// fails when no state, machine or layer of that graph places it (`FindUnplacedBehaviours`,
/// engine/content/graph_placement_check.h).
///
///     REGISTER_STATE_BEHAVIOUR(HandleDailyBonusStateMachineBehaviour, "application");
struct GraphPlacement {
  /// All that the program registered, in no particular order.
  static std::span<const GraphPlacement> All();
  static bool Add(const GraphPlacement& placement);

  const std::type_info* type = nullptr;
  std::string_view behaviour;  // the class's name, as content writes it
  std::string_view graph;      // the graph's asset name
  std::string_view file;
  int line = 0;
};

}  // namespace Tarnix

/// `REGISTER_TYPE`, and the graph that must place the class. It goes in the class's .cpp.
#define REGISTER_STATE_BEHAVIOUR(Class, graphName)           \
  REGISTER_TYPE(Class);                                      \
  [[maybe_unused]] static const bool kPlaced##Class =        \
      ::Tarnix::GraphPlacement::Add({.type = &typeid(Class), \
                                     .behaviour = #Class,    \
                                     .graph = graphName,     \
                                     .file = __FILE__,       \
                                     .line = __LINE__})
