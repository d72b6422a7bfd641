#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/ordered_map.h"
#include "base/static.h"
#include "client/context/game_context_model.h"
#include "engine/forward.h"
#include "protocol/messages/dormant/board/decoration_node.gen.h"
#include "protocol/messages/dormant/board/record_interfaces.h"
#include "ui/forward.h"

// Marker objects inside an art template name the decoration that goes there:
// "decoration_node__exact__12" is node 12, "decoration_node__type__lamp" a random lamp, and
// "decoration_node__type__lamp__userdefined__3" the lamp that the player chose for slot 3. ":"
// is the older separator, read as "__".
namespace Tarnix::DecorationNodes {

enum class NodeSpecifierType { EXACT = 0, TYPE = 1, USER_DEFINED = 2 };

struct DecorationNodeSpecifier {
  NodeSpecifierType specifierType = NodeSpecifierType::EXACT;
  int nodeId = -1;
  std::optional<std::string> nodeType;
  int nodeIndex = -1;
  /// The marker.
  Ref<SceneObject> parentTransform;
};

/// A game's decorations.
class IDecorationNodeDataSource : public virtual Object {
 public:
  virtual Ref<IDecorationNodeMessage> GetDecorationNodeMessageForNodeId(int nodeId) const = 0;
  virtual std::optional<int> GetRandomNodeIdForNodeType(
      const std::string& nodeType, std::optional<uint64_t> randomSeed) const = 0;
};

/// The player's choices, by slot.
class IUserDefinedNodesDataSource : public virtual Object {
 public:
  virtual std::optional<int> GetNodeIdForUserDefinedNodeAtIndex(int nodeIndex) const = 0;
  virtual void SetNodeIdForUserDefinedNodeAtIndex(int nodeIndex, int nodeId) = 0;
};

namespace DecorationNodesParser {
/// Depth first, a marker's own markers before it; none when there is no marker.
std::optional<std::vector<DecorationNodeSpecifier>> ParseNodes(SceneObject& target);
/// None for a name that is no marker.
std::optional<DecorationNodeSpecifier> ParseName(const std::string& name);
}  // namespace DecorationNodesParser

using NodeLoadedCallback =
    std::function<void(const Ref<SceneObject>& loaded, const DecorationNodeSpecifier& specifier)>;

/// Chooses each marker's decoration and loads its template.
class DecorationNodeFactory : public virtual Object {
 public:
  static Ref<DecorationNodeFactory> GetDecorationNodeFactory();
  static void SetDecorationNodeFactory(Ref<DecorationNodeFactory> factory);

  /// True when the callback has heard, or will hear, of the loaded decoration.
  virtual bool CreateDecorationNodeFromSpecifier(
      const DecorationNodeSpecifier& nodeSpecifier, std::optional<uint64_t> randomSeed,
      const Ref<IDecorationNodeDataSource>& decorationNodeDataSource,
      const Ref<IUserDefinedNodesDataSource>& userDefinedNodesDataSource,
      const Ref<SceneObject>& prefabParent, NodeLoadedCallback callback);

 private:
  static inline Static<Ref<DecorationNodeFactory>> _instance;
};

/// Puts the decorations that a target's markers name in place.
class DecorationNodesLoader final : public Object {
 public:
  struct DecorationNodesLoaderConfig {
    Ref<SceneObject> targetGO;
    std::optional<uint64_t> randomSeed;
    Ref<IDecorationNodeDataSource> decorationNodeDataSource;
    Ref<IUserDefinedNodesDataSource> userDefinedNodesDataSource;
  };

  DecorationNodesLoader(DecorationNodesLoaderConfig config, Ref<SceneObject> prefabParent)
      : Config(std::move(config)), _prefabParent(std::move(prefabParent)) {}

  DecorationNodesLoaderConfig Config;

  const OrderedMap<std::string, std::vector<Ref<SceneObject>>>& NodesByNodeType() const {
    return _nodesByNodeType;
  }
  /// The callback runs once, when every decoration is in.
  void GenerateNodes(std::function<void()> allNodesLoadedCallback);
  /// Keeps the player's choice and puts every decoration again, but for those whose markers went,
  /// which stay as they stand.
  void SetUserDefinedNodeAtIndex(int nodeIndex, int nodeId);
  void SetupBillboards(const Ref<Camera>& camera);
  void RegisterFaceDirection(std::optional<Vector3> overrideDirection = std::nullopt);
  void UnregisterFaceDirection(std::optional<Vector3> overrideDirection = std::nullopt);
  unsigned PendingLoads() const { return _asyncNodeLoadCount; }

 private:
  void NodeLoaded(const Ref<SceneObject>& loaded, const DecorationNodeSpecifier& specifier,
                  unsigned generation);
  void Complete();
  void ForgetNodesUnder(const SceneObject& marker);

  Ref<SceneObject> _prefabParent;
  unsigned _asyncNodeLoadCount = 0;
  /// Moves on each time a change of the player's choice takes every decoration away.
  unsigned _generation = 0;
  std::function<void()> _allNodesLoadedCallback;

 public:
  /// The key of the decorations that no type names.
  static constexpr char kNodeTypeKeyExact[] = "EXACT";

 private:
  // The sets of what the decorations carry, each collected once, as a set would hold it; held
  // weakly, as they are the scene's and go with their decorations.
  std::vector<Weak<UI::Billboard>> _billboards;
  std::vector<Weak<UI::FaceDirection>> _faceDirections;
  OrderedMap<std::string, std::vector<Ref<SceneObject>>> _nodesByNodeType;
  /// The decorations whose markers went once they were in, each under its type's key: no marker
  /// is left to put them again.
  std::vector<std::pair<std::string, Ref<SceneObject>>> _withoutMarker;
};

/// The decoration types that the server defines, with the weights of their nodes.
class DecorationNodeTypeList final
    : public Core::GameContextModel<DecorationNodeTypeListMessage, DecorationNodeTypeList> {
 public:
  /// Weighted; the same seed gives the same node.
  std::optional<int> GetRandomNodeIdForNodeType(const std::string& nodeType,
                                                std::optional<uint64_t> randSeed) const;
};

/// The decorations that the server defines, as records of the class that the game chose.
template <class T, class S>
class DecorationNodeList : public Core::GameContextModel<DecorationNodeListMessage, S> {
 public:
  Ref<T> GetDecorationNodeMessageByNodeId(int nodeId) const {
    if (!this->Data()) return nullptr;
    const Ref<ProtobufMessage>* node = this->Data()->data.Find(nodeId);
    return node ? As<T>(*node) : nullptr;
  }
};

}  // namespace Tarnix::DecorationNodes
