#pragma once

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tools/content_builder/source/scope.h"
#include "tools/content_builder/source/source_tree.h"

namespace Tarnix::Builder {

/// Spells out the shorthands of authored files (inheritance, styles, parameters, repeats, anchors)
/// so that the game reads plain trees. A mistake costs only the key or the object that has it.
class Expander {
 public:
  Expander(const SourceTree& sources, Problems& problems);

  /// A template or a scene, as {name, active, layer, tag, rect, position, rotation, scale,
  /// components: {class: fields}, children: [objects]}.
  Node ExpandObjects(const SourceFile& file);
  /// Any other YAML asset.
  Node ExpandDocument(const SourceFile& file);

 private:
  /// One of the things said about an object, by a base, a style or an override. An object is its
  /// contributions laid over each other, each read with the variables of the place that wrote it.
  struct Contribution {
    const Node* node;
    const Scope* scope;
    std::vector<const Node*> lineage;  // the files and styles through which it was reached
  };

  struct Draft {
    std::string name;
    std::vector<Contribution> contributions;
    std::array<double, 2> offset{};  // of a repeated child
  };

  struct Inherited {
    bool isRectangle = false;
    const Node* layer = nullptr;
  };

  Node ExpandObject(const Draft& draft, Scope& parameters, const Inherited& parent);

  std::vector<Contribution> WithBases(const std::vector<Contribution>& contributions,
                                      Scope& parameters, const std::string& kind);
  std::vector<Contribution> WithStyles(const std::vector<Contribution>& contributions,
                                       Scope& parameters);
  void BindParameters(const std::vector<Contribution>& contributions, Scope& parameters);
  Node MergeOwnKeys(const std::vector<Contribution>& contributions, const Scope& parameters);

  std::vector<Draft> DraftChildren(const std::vector<Contribution>& contributions);
  void DraftEntry(const Node& entry, const Contribution& owner, std::vector<Draft>& children);
  void DraftDescendant(const Node& entry, const Contribution& owner, std::vector<Draft>& children);
  void DraftChild(const std::string& name, Contribution child, std::array<double, 2> offset,
                  std::vector<Draft>& children);
  void Reorder(const Contribution& child, const std::string& name, std::vector<Draft>& children);

  Scope& NewScope();

  const SourceTree& _sources;
  Problems& _problems;
  std::map<std::string, const Node*> _styles;
  // What contributions point at, besides the sources.
  std::vector<std::unique_ptr<Scope>> _scopes;
  std::deque<Node> _pathSteps;
};

}  // namespace Tarnix::Builder
