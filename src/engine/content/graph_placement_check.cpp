/*
 * Compares the places where behaviours are declared to belong with the graphs themselves. For each
 * placement it loads the graph by name and searches it for a behaviour of the declared type,
 * adding a line of text when either is missing. The lines keep the order of the placements, and an
 * empty result means that all were found.
 */
#include "engine/content/graph_placement_check.h"

#include <algorithm>

#include "base/format.h"
#include "engine/animation/animator_graph.h"
#include "engine/content/resources.h"

namespace Tarnix {
namespace {

// The type must be the very same one: a behaviour of a derived class doesn't count.
bool Places(const AnimatorGraph& graph, const std::type_info& type) {
  return std::ranges::any_of(graph.behaviours, [&](const Ref<StateBehaviour>& behaviour) {
    if (!behaviour) return false;
    const StateBehaviour& placed = *behaviour;
    return typeid(placed) == type;
  });
}

// A file's path is the one that it was first compiled under, which a shared compiler cache can
// make another checkout's: what follows the last "src/" or "tests/" folder is kept.
std::string_view Relative(std::string_view file, std::string_view root) {
  if (root.empty()) return file;
  if (file.starts_with(root)) {
    file.remove_prefix(root.size());
    while (file.starts_with('/')) file.remove_prefix(1);
    return file;
  }
  for (std::string_view folder : {"/src/", "/tests/"}) {
    const size_t at = file.rfind(folder);
    // The added 1 drops the leading slash: "/other/src/a/b.cpp" becomes "src/a/b.cpp". "/src/" is
    // tried first, so it wins in a path that has both folders.
    if (at != std::string_view::npos) return file.substr(at + 1);
  }
  return file;
}

}  // namespace

std::vector<std::string> FindUnplacedBehaviours(std::span<const GraphPlacement> placements,
                                                std::string_view root) {
  std::vector<std::string> problems;
  for (const GraphPlacement& placement : placements) {
    const auto graph = Resources::Load<AnimatorGraph>(Format("{0}.graph", placement.graph));
    const std::string where = Format("{0}:{1}", Relative(placement.file, root), placement.line);
    if (!graph) {
      problems.push_back(Format("{0}: {1} belongs on the graph '{2}', which there is not", where,
                                placement.behaviour, placement.graph));
    } else if (!Places(*graph, *placement.type)) {
      problems.push_back(Format("{0}: no state of the graph '{1}' places {2}", where,
                                placement.graph, placement.behaviour));
    }
  }
  return problems;
}

}  // namespace Tarnix
