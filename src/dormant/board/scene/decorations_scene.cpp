/*
 * Turns the scene's fixture lists into the messages that the decoration models hold, then has a
 * loader fill the garden from them. OnStart builds the chain in order: the two models on this
 * object, their messages, the slot's first choice, and last the loader, which gets one data source
 * in both of its roles. Later presses go through ChangeChoice, which steps to the next choice and
 * hands it to the loader. The status label is written when the loader calls back and after each
 * change.
 */
#include "dormant/board/scene/decorations_scene.h"

#include "base/format.h"
#include "base/ordered_map.h"
#include "dormant/board/items/decoration_nodes.h"
#include "engine/authoring/fields.h"
#include "engine/scene/scene_object.h"
#include "ui/text/font_controller.h"

namespace Tarnix::CellBoard {
namespace {

using namespace DecorationNodes;

/// The scene's decorations, as a game's server would list them.
class SceneDecorationNodeList final
    : public DecorationNodeList<DecorationNodeMessage, SceneDecorationNodeList> {};

/// What the markers are told: the scene's own lists, and the player's choices by slot.
class SceneDecorations final : public IDecorationNodeDataSource,
                               public IUserDefinedNodesDataSource {
 public:
  Ref<IDecorationNodeMessage> GetDecorationNodeMessageForNodeId(int nodeId) const override {
    return nodes->GetDecorationNodeMessageByNodeId(nodeId);
  }
  std::optional<int> GetRandomNodeIdForNodeType(const std::string& nodeType,
                                                std::optional<uint64_t> randomSeed) const override {
    return types->GetRandomNodeIdForNodeType(nodeType, randomSeed);
  }
  // Looks the slot up without adding it, so a slot with no choice yet gives no value instead of a
  // node id of 0.
  std::optional<int> GetNodeIdForUserDefinedNodeAtIndex(int nodeIndex) const override {
    const int* chosen = choices.Find(nodeIndex);
    return chosen ? std::optional<int>(*chosen) : std::nullopt;
  }
  void SetNodeIdForUserDefinedNodeAtIndex(int nodeIndex, int nodeId) override {
    choices[nodeIndex] = nodeId;
  }

  // Both lists are null until OnStart sets them, and the lookups above use them unchecked, so they
  // must be in place before the loader is given this source.
  Ref<SceneDecorationNodeList> nodes;
  Ref<DecorationNodeTypeList> types;
  OrderedMap<int, int> choices;
};

}  // namespace

REGISTER_TYPE(DecorationsScene);

void DecorationsScene::NodeData::Describe(Fields<NodeData>& fields) {
  fields.Required("id", &NodeData::id);
  fields.Required("name", &NodeData::name);
  fields.Required("art", &NodeData::art);
}

void DecorationsScene::TypeEntryData::Describe(Fields<TypeEntryData>& fields) {
  fields.Required("type", &TypeEntryData::type);
  fields.Required("node", &TypeEntryData::node);
  fields.Optional("weight", &TypeEntryData::weight);
}

void DecorationsScene::Describe(Fields<DecorationsScene>& fields) {
  fields.Required("garden", &DecorationsScene::_garden);
  fields.Required("loading", &DecorationsScene::_loading);
  fields.Optional("statusLabel", &DecorationsScene::_statusLabel);
  fields.Optional("seed", &DecorationsScene::_seed);
  fields.Required("nodes", &DecorationsScene::_nodes);
  fields.Optional("types", &DecorationsScene::_types);
  fields.Optional("slot", &DecorationsScene::_slot);
  fields.Optional("slotChoices", &DecorationsScene::_slotChoices);
  fields.Method("ChangeChoice", &DecorationsScene::ChangeChoice);
}

void DecorationsScene::OnStart() {
  // The lists are models of this object, as a game's would be of its own.
  const auto decorations = New<SceneDecorations>();
  decorations->nodes = Owner().AddComponent<SceneDecorationNodeList>();
  decorations->types = Owner().AddComponent<DecorationNodeTypeList>();
  auto nodes = New<DecorationNodeListMessage>();
  for (const NodeData& data : _nodes) {
    auto node = New<DecorationNodeMessage>();
    node->nodeId = data.id;
    node->prefabName = data.art;
    nodes->data[data.id] = node;
  }
  decorations->nodes->SetData(nodes);
  auto types = New<DecorationNodeTypeListMessage>();
  for (const TypeEntryData& data : _types) {
    // A reference into the map: the first row of a type fills the entry itself, and later rows of
    // that type add to the same message.
    Ref<DecorationNodeTypeMessage>& type = types->data[data.type];
    if (!type) type = New<DecorationNodeTypeMessage>();
    auto entry = New<DecorationNodeTypeEntryMessage>();
    entry->nodeId = data.node;
    // Raised to 0 before the cast, since a weight of -1 would otherwise wrap round to 4294967295.
    entry->weight = static_cast<uint32_t>(std::max(data.weight, 0));
    type->DecorationNodeTypeEntries().push_back(entry);
  }
  decorations->types->SetData(types);
  // Stored before GenerateNodes runs, so that the slot already has its node; the front choice
  // agrees with _choice, which starts at 0.
  if (!_slotChoices.empty()) decorations->choices[_slot] = _slotChoices.front();

  // A seed of 0 or less is passed as none.
  _loader = New<DecorationNodesLoader>(
      DecorationNodesLoader::DecorationNodesLoaderConfig{
          _garden, _seed > 0 ? std::optional<uint64_t>(_seed) : std::nullopt, decorations,
          decorations},
      _loading);
  // Held weakly, so a callback that comes after the scene is gone does nothing.
  _loader->GenerateNodes([self = Weak<DecorationsScene>(this)] {
    if (const auto scene = self.Lock()) scene->ShowStatus();
  });
}

void DecorationsScene::ChangeChoice() {
  // Two fingers in one frame choose the next decoration, not the one after it.
  if (!_changePresses.First()) return;
  if (!_loader || _slotChoices.empty()) return;
  // Wraps round at the end: with three choices, 2 goes to 0. The check above for an empty list
  // also keeps this from dividing by zero.
  _choice = (_choice + 1) % _slotChoices.size();
  _loader->SetUserDefinedNodeAtIndex(_slot, _slotChoices[_choice]);
  ShowStatus();
}

// Names the current choice, or falls back to the general sentence when there are no choices or the
// chosen id is not among the nodes.
void DecorationsScene::ShowStatus() {
  if (!_statusLabel || !_loader) return;
  const NodeData* chosen = _slotChoices.empty() ? nullptr : FindNode(_slotChoices[_choice]);
  _statusLabel->SetText(chosen ? Format("By the cottage: {0}, of your choosing.", chosen->name)
                               : std::string("Every decoration is in place."));
}

const DecorationsScene::NodeData* DecorationsScene::FindNode(int id) const {
  for (const NodeData& node : _nodes) {
    if (node.id == id) return &node;
  }
  return nullptr;
}

}  // namespace Tarnix::CellBoard
