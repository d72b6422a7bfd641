#include "dormant/board/items/decoration_nodes.h"

#include <algorithm>
#include <charconv>
#include <memory>

#include "assets/templates/prefab_loader.h"
#include "base/strings.h"
#include "client/context/shared_constants.h"
#include "core/scene/game_object_extensions.h"
#include "engine/graphics/camera.h"
#include "engine/graphics/renderer.h"
#include "engine/runtime/random.h"
#include "ui/visuals/objects/billboards.h"

namespace Tarnix::DecorationNodes {
namespace {

constexpr std::string_view kMarkerPrefix = "decoration_node";

std::vector<std::string> PartsOf(std::string name) {
  for (size_t at = name.find(':'); at != std::string::npos; at = name.find(':', at + 2)) {
    name.replace(at, 1, "__");
  }
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    const size_t end = name.find("__", start);
    const std::string part = name.substr(start, end == std::string::npos ? end : end - start);
    if (!part.empty()) parts.push_back(part);
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return parts;
}

/// A marker whose number isn't a decimal integer is no marker.
std::optional<int> Number(const std::string& text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

/// Whether a player's slot lies within the marker: taking the marker away would take the slot.
bool HoldsAPlayersSlot(SceneObject& marker) {
  const auto within = DecorationNodesParser::ParseNodes(marker);
  return within && std::ranges::any_of(*within, [](const DecorationNodeSpecifier& each) {
           return each.specifierType == NodeSpecifierType::USER_DEFINED;
         });
}

void Collect(SceneObject& object, std::vector<DecorationNodeSpecifier>& found) {
  for (const Ref<SceneObject>& child : object.CopyOfChildren()) {
    // Decorations taken away stand until the frame ends, with markers of their own art.
    if (child->IsDoomed()) continue;
    Collect(*child, found);
    if (auto specifier = DecorationNodesParser::ParseName(child->Name())) {
      specifier->parentTransform = child;
      found.push_back(std::move(*specifier));
    }
  }
}

}  // namespace

std::optional<DecorationNodeSpecifier> DecorationNodesParser::ParseName(const std::string& name) {
  if (!name.starts_with(kMarkerPrefix)) return std::nullopt;
  const std::vector<std::string> parts = PartsOf(name);
  if (parts.size() < 3 || parts[0] != kMarkerPrefix) return std::nullopt;
  DecorationNodeSpecifier specifier;
  const bool userDefined = parts.size() == 5 && parts[3] == "userdefined";
  if (userDefined) {
    const auto index = Number(parts[4]);
    if (!index) return std::nullopt;
    specifier.nodeIndex = *index;
  }
  if (parts[1] == "type") {
    if (parts[2].empty()) return std::nullopt;
    specifier.specifierType =
        userDefined ? NodeSpecifierType::USER_DEFINED : NodeSpecifierType::TYPE;
    specifier.nodeType = parts[2];
    return specifier;
  }
  if (parts[1] == "exact") {
    const auto id = Number(parts[2]);
    if (!id) return std::nullopt;
    specifier.specifierType =
        userDefined ? NodeSpecifierType::USER_DEFINED : NodeSpecifierType::EXACT;
    specifier.nodeId = *id;
    return specifier;
  }
  return std::nullopt;
}

std::optional<std::vector<DecorationNodeSpecifier>> DecorationNodesParser::ParseNodes(
    SceneObject& target) {
  std::vector<DecorationNodeSpecifier> found;
  Collect(target, found);
  if (found.empty()) return std::nullopt;
  return found;
}

Ref<DecorationNodeFactory> DecorationNodeFactory::GetDecorationNodeFactory() {
  if (!*_instance) *_instance = New<DecorationNodeFactory>();
  return *_instance;
}

void DecorationNodeFactory::SetDecorationNodeFactory(Ref<DecorationNodeFactory> newFactory) {
  *_instance = std::move(newFactory);
}

bool DecorationNodeFactory::CreateDecorationNodeFromSpecifier(
    const DecorationNodeSpecifier& nodeSpecifier, std::optional<uint64_t> randomSeed,
    const Ref<IDecorationNodeDataSource>& decorationNodeDataSource,
    const Ref<IUserDefinedNodesDataSource>& userDefinedNodesDataSource,
    const Ref<SceneObject>& prefabParent, NodeLoadedCallback callback) {
  if (!callback) callback = [](const Ref<SceneObject>&, const DecorationNodeSpecifier&) {};
  if (!decorationNodeDataSource) return false;
  std::optional<int> nodeId;
  switch (nodeSpecifier.specifierType) {
    case NodeSpecifierType::EXACT:
      nodeId = nodeSpecifier.nodeId;
      break;
    case NodeSpecifierType::TYPE:
      nodeId = decorationNodeDataSource->GetRandomNodeIdForNodeType(
          nodeSpecifier.nodeType.value_or(""), randomSeed);
      break;
    case NodeSpecifierType::USER_DEFINED:
      if (!userDefinedNodesDataSource) return false;
      nodeId =
          userDefinedNodesDataSource->GetNodeIdForUserDefinedNodeAtIndex(nodeSpecifier.nodeIndex);
      break;
  }
  if (!nodeId) return false;
  const Ref<IDecorationNodeMessage> node =
      decorationNodeDataSource->GetDecorationNodeMessageForNodeId(*nodeId);
  if (!node || node->BaseDecorationNodeMessage().prefabName.empty()) return false;
  // The template loader refuses a load without a live parent and then never hands anything over,
  // so the caller's count of loads to come must not wait for it.
  if (!prefabParent || prefabParent->IsDoomed()) return false;
  // The caller hears of the decoration once, now or later. A template that fails to load comes as
  // an empty object, which is taken away and handed over as none, so that nothing bare stands at
  // the marker; a load whose parent went makes nothing at all and tells only its failure, which is
  // then handed over as none in its place.
  const DecorationNodeSpecifier specifier = nodeSpecifier;
  const auto failed = std::make_shared<bool>(false);
  Core::PrefabLoader::InstantiateOnObject(
      prefabParent, node->BaseDecorationNodeMessage().prefabName,
      Closure([callback, specifier, failed](const Ref<SceneObject>& loaded) {
        if (!*failed) {
          callback(loaded, specifier);
          return;
        }
        if (loaded) Destroy(*loaded);
        callback(nullptr, specifier);
      }),
      Closure([callback, specifier, failed, prefabParent] {
        if (prefabParent && !prefabParent->IsDoomed()) {
          *failed = true;
          return;
        }
        callback(nullptr, specifier);
      }));
  return true;
}

void DecorationNodesLoader::GenerateNodes(std::function<void()> allNodesLoadedCallback) {
  // Generating again while nodes are still on their way, as a change of the player's choice does,
  // keeps whoever waits for them: they hear once this loading is in, rather than never.
  if (auto waiting = std::exchange(_allNodesLoadedCallback, nullptr);
      waiting && allNodesLoadedCallback) {
    _allNodesLoadedCallback = [waiting = std::move(waiting),
                               later = std::move(allNodesLoadedCallback)] {
      waiting();
      later();
    };
  } else {
    _allNodesLoadedCallback = waiting ? std::move(waiting) : std::move(allNodesLoadedCallback);
  }
  _billboards.clear();
  _faceDirections.clear();
  _nodesByNodeType.Clear();
  std::erase_if(_withoutMarker,
                [](const auto& each) { return !each.second || each.second->IsDoomed(); });
  for (const auto& [type, node] : _withoutMarker) _nodesByNodeType[type].push_back(node);
  if (Config.targetGO) {
    if (const auto specifiers = DecorationNodesParser::ParseNodes(*Config.targetGO)) {
      _asyncNodeLoadCount += static_cast<unsigned>(specifiers->size());
      const auto nodeFactory = DecorationNodeFactory::GetDecorationNodeFactory();
      const Weak<DecorationNodesLoader> self(this);
      const unsigned generation = _generation;
      for (const DecorationNodeSpecifier& specifier : *specifiers) {
        const bool started = nodeFactory->CreateDecorationNodeFromSpecifier(
            specifier, Config.randomSeed, Config.decorationNodeDataSource,
            Config.userDefinedNodesDataSource, _prefabParent,
            [self, generation](const Ref<SceneObject>& loaded,
                               const DecorationNodeSpecifier& node) {
              if (const auto loader = self.Lock()) {
                loader->NodeLoaded(loaded, node, generation);
              } else if (loaded) {
                Destroy(*loaded);
              }
            });
        if (!started && _asyncNodeLoadCount > 0) --_asyncNodeLoadCount;
      }
    }
  }
  if (_asyncNodeLoadCount == 0) Complete();
}

void DecorationNodesLoader::NodeLoaded(const Ref<SceneObject>& loaded,
                                       const DecorationNodeSpecifier& specifier,
                                       unsigned generation) {
  if (_asyncNodeLoadCount > 0) --_asyncNodeLoadCount;
  if (generation != _generation) {
    // Asked for before a change of the player's choice took every decoration away: it would
    // stand beside the one put there since.
    if (loaded) Destroy(*loaded);
    if (_asyncNodeLoadCount == 0) Complete();
    return;
  }
  // A target destroyed in this frame still answers until its end; its markers go with it.
  if (!Config.targetGO || Config.targetGO->IsDoomed()) {
    if (loaded) Destroy(*loaded);
    return;
  }
  if (loaded && (!specifier.parentTransform || specifier.parentTransform->IsDoomed())) {
    // An outer marker that went once its own decoration was in took this one with it; the
    // decoration would otherwise stand at the scene's root.
    Destroy(*loaded);
  } else if (loaded) {
    Ref<SceneObject> parent = specifier.parentTransform;
    // The marker of a player's slot stays, and so does one that holds a slot: a new choice puts
    // everything again from the markers, and would find nothing there, taking the slot's
    // decoration away for good.
    const bool markerMayGo =
        Core::SharedConstants::Instance()->DestroyDecorationNodeSpecifierAfterNodeLoaded() &&
        specifier.specifierType != NodeSpecifierType::USER_DEFINED && parent && parent->Parent() &&
        !parent->GetComponent<Renderer>() && !HoldsAPlayersSlot(*parent);
    if (markerMayGo) {
      const Ref<SceneObject> marker = parent;
      parent = marker->Parent();
      ForgetNodesUnder(*marker);
      Destroy(*marker);
    }
    loaded->SetParent(parent, Keep::Local);
    loaded->SetLocalPosition(Vector3(0));
    loaded->SetLocalRotation(Quaternion());
    Core::GameObjectExtensions::SetLayerRecursively(*loaded, Config.targetGO->Layer());
    const std::string type = specifier.nodeType.value_or("");
    const std::string key = type.empty() ? kNodeTypeKeyExact : type;
    _nodesByNodeType[key].push_back(loaded);
    if (markerMayGo) _withoutMarker.emplace_back(key, loaded);
  }
  if (_asyncNodeLoadCount == 0) Complete();
}

void DecorationNodesLoader::ForgetNodesUnder(const SceneObject& marker) {
  // The decoration of a marker inside this one came first and goes with it.
  const auto under = [&marker](const Ref<SceneObject>& node) {
    return node && node->IsWithin(marker);
  };
  for (auto& [type, nodes] : _nodesByNodeType) std::erase_if(nodes, under);
  std::vector<std::string> emptied;
  for (const auto& [type, nodes] : _nodesByNodeType) {
    if (nodes.empty()) emptied.push_back(type);
  }
  for (const std::string& type : emptied) _nodesByNodeType.Remove(type);
}

void DecorationNodesLoader::Complete() {
  if (Config.targetGO) {
    // Sets: a last node handed over at once completes the loading both in its own callback and
    // after the loop that asked for it.
    for (const auto& billboard : Config.targetGO->GetComponentsInChildren<UI::Billboard>()) {
      const Weak<UI::Billboard> entry(billboard);
      if (std::ranges::find(_billboards, entry) == _billboards.end()) _billboards.push_back(entry);
    }
    for (const auto& face : Config.targetGO->GetComponentsInChildren<UI::FaceDirection>()) {
      const Weak<UI::FaceDirection> entry(face);
      if (std::ranges::find(_faceDirections, entry) == _faceDirections.end())
        _faceDirections.push_back(entry);
    }
  }
  if (const auto callback = std::exchange(_allNodesLoadedCallback, nullptr)) callback();
}

void DecorationNodesLoader::SetUserDefinedNodeAtIndex(int nodeIndex, int nodeId) {
  if (!Config.userDefinedNodesDataSource) return;
  Config.userDefinedNodesDataSource->SetNodeIdForUserDefinedNodeAtIndex(nodeIndex, nodeId);
  if (!_nodesByNodeType.empty()) {
    // One whose marker went can't be put again: taken away, it would be gone for good.
    const auto withoutMarker = [this](const Ref<SceneObject>& node) {
      return std::ranges::any_of(_withoutMarker,
                                 [&node](const auto& each) { return each.second == node; });
    };
    for (const auto& [type, nodes] : _nodesByNodeType) {
      for (const Ref<SceneObject>& node : nodes) {
        if (node && !withoutMarker(node)) Destroy(*node);
      }
    }
    _nodesByNodeType.Clear();
  }
  ++_generation;
  GenerateNodes(nullptr);
}

void DecorationNodesLoader::SetupBillboards(const Ref<Camera>& camera) {
  for (const auto& billboard : _billboards) {
    if (const auto live = billboard.Lock()) live->SetCamera(camera);
  }
}

void DecorationNodesLoader::RegisterFaceDirection(std::optional<Vector3> overrideDirection) {
  for (const auto& face : _faceDirections) {
    const auto live = face.Lock();
    if (!live) continue;
    if (overrideDirection) live->SetDirection(*overrideDirection);
    UI::BillboardManager::Instance()->RegisterBillboard(live);
  }
}

void DecorationNodesLoader::UnregisterFaceDirection(std::optional<Vector3> overrideDirection) {
  for (const auto& face : _faceDirections) {
    const auto live = face.Lock();
    if (!live) continue;
    live->UpdateBillboard();
    UI::BillboardManager::Instance()->UnregisterBillboard(live);
  }
}

REGISTER_TYPE(DecorationNodeTypeList);

std::optional<int> DecorationNodeTypeList::GetRandomNodeIdForNodeType(
    const std::string& nodeType, std::optional<uint64_t> randSeed) const {
  if (!Data() || nodeType.empty()) return std::nullopt;
  const Ref<DecorationNodeTypeMessage>* type = Data()->data.Find(nodeType);
  if (!type || !*type || (*type)->TotalWeight() == 0) return std::nullopt;
  if (randSeed) Random::Seed(static_cast<uint32_t>(*randSeed));
  const float r = Random::Value();
  const auto total = static_cast<float>((*type)->TotalWeight());
  float sum = 0;
  for (const Ref<DecorationNodeTypeEntryMessage>& entry : (*type)->DecorationNodeTypeEntries()) {
    if (!entry) continue;
    if ((sum + static_cast<float>(entry->weight)) / total > r) return entry->nodeId;
    sum += static_cast<float>(entry->weight);
  }
  return std::nullopt;
}

}  // namespace Tarnix::DecorationNodes
