#pragma once

#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::DecorationNodes {
class DecorationNodesLoader;
}  // namespace Tarnix::DecorationNodes

// The decorations scene (glimmerhall --scene decorations): a garden whose marker objects name the
// decorations that stand at them, from fixture data: an exact one, one drawn by weight (the same
// each time from the scene's seed), and one that the player chooses for a numbered slot, which a
// button changes.
namespace Tarnix::CellBoard {

class DecorationsScene final : public Behaviour {
 public:
  /// A decoration that a marker may name: its id and template.
  struct NodeData {
    static void Describe(Fields<NodeData>& fields);
    int id = 0;
    std::string name;
    std::string art;
  };

  /// A node of a type, and its weight among that type's nodes.
  struct TypeEntryData {
    static void Describe(Fields<TypeEntryData>& fields);
    std::string type;
    int node = 0;
    int weight = 1;
  };

  static void Describe(Fields<DecorationsScene>& fields);

  void OnStart() override;

  /// Gives the player's slot the next of its choices, and puts every decoration again.
  void ChangeChoice();

 private:
  void ShowStatus();
  const NodeData* FindNode(int id) const;

  Ref<SceneObject> _garden;
  Ref<SceneObject> _loading;
  Ref<UI::FontController> _statusLabel;
  /// 0 draws afresh each time.
  int _seed = 0;
  std::vector<NodeData> _nodes;
  std::vector<TypeEntryData> _types;
  int _slot = 1;
  std::vector<int> _slotChoices;
  size_t _choice = 0;
  Ref<DecorationNodes::DecorationNodesLoader> _loader;
  Time::OncePerFrame _changePresses;
};

}  // namespace Tarnix::CellBoard
