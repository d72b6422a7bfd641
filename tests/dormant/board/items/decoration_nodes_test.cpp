#include "dormant/board/items/decoration_nodes.h"

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "engine/scene/scene_object.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::DecorationNodes {
namespace {

/// Node 12 is "lamp_a"; type "lamp" always draws 12.
class TestDecorations final : public IDecorationNodeDataSource {
 public:
  Ref<IDecorationNodeMessage> GetDecorationNodeMessageForNodeId(int nodeId) const override {
    if (nodeId != 12) return nullptr;
    auto node = New<DecorationNodeMessage>();
    node->nodeId = 12;
    node->prefabName = "lamp_a";
    return node;
  }
  std::optional<int> GetRandomNodeIdForNodeType(const std::string& nodeType,
                                                std::optional<uint64_t>) const override {
    return nodeType == "lamp" ? std::optional<int>(12) : std::nullopt;
  }
};

class DecorationNodesTest : public Testing::EngineTest {};

TEST_F(DecorationNodesTest, MarkersNameTheirDecoration) {
  struct Case {
    std::string name;
    bool marker;
    NodeSpecifierType type;
    int id;
    int index;
  };
  const Case cases[] = {
      {"decoration_node__type__lamp", true, NodeSpecifierType::TYPE, -1, -1},
      {"decoration_node:exact:12", true, NodeSpecifierType::EXACT, 12, -1},
      {"decoration_node__type__lamp__userdefined__3", true, NodeSpecifierType::USER_DEFINED, -1, 3},
      {"decoration_node__type", false, {}, 0, 0},
      {"decoration_node_x__type__a", false, {}, 0, 0},
      {"decoration_node__size__a", false, {}, 0, 0},
      {"decoration_node__exact__twelve", false, {}, 0, 0},
  };
  for (const Case& c : cases) {
    const auto specifier = DecorationNodesParser::ParseName(c.name);
    ASSERT_EQ(specifier.has_value(), c.marker) << c.name;
    if (!specifier) continue;
    EXPECT_EQ(specifier->specifierType, c.type) << c.name;
    EXPECT_EQ(specifier->nodeId, c.id) << c.name;
    EXPECT_EQ(specifier->nodeIndex, c.index) << c.name;
  }
}

TEST_F(DecorationNodesTest, DecorationsTakeTheirMarkersPlaces) {
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  const Ref<SceneObject> outer = SceneObject::Create("decoration_node:exact:4", target.Get());
  const Ref<SceneObject> inner = SceneObject::Create("decoration_node__type__lamp", outer.Get());
  inner->SetLocalPosition(Vector3(1, 0, 2));
  const auto order = DecorationNodesParser::ParseNodes(*target);
  ASSERT_TRUE(order);
  ASSERT_EQ(order->size(), 2u);
  EXPECT_EQ((*order)[0].parentTransform, inner);  // the child before its parent

  ASSERT_TRUE(Core::ObjectPoolFactory::GetObjectPool()->AddObject(SceneObject::Create("lamp"),
                                                                  "lamp_a", 1));
  auto loader = New<DecorationNodesLoader>(
      DecorationNodesLoader::DecorationNodesLoaderConfig{target, 7, New<TestDecorations>(),
                                                         nullptr},
      SceneObject::Create("Loading"));
  int done = 0;
  loader->GenerateNodes([&] { ++done; });
  Testing::RunFrames(2);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(loader->PendingLoads(), 0u);
  // Node 4 is unknown and skipped; the lamp stands at its marker.
  ASSERT_EQ(loader->NodesByNodeType().size(), 1u);
  const auto& lamps = loader->NodesByNodeType().At("lamp");
  ASSERT_EQ(lamps.size(), 1u);
  EXPECT_EQ(lamps.front()->Position(), inner->Position());

  // A target without markers is done at once.
  auto empty = New<DecorationNodesLoader>(
      DecorationNodesLoader::DecorationNodesLoaderConfig{SceneObject::Create("Bare")}, nullptr);
  int bareDone = 0;
  empty->GenerateNodes([&] { ++bareDone; });
  EXPECT_EQ(bareDone, 1);
}

TEST_F(DecorationNodesTest, WeightedDrawsRepeatWithTheirSeed) {
  auto type = New<DecorationNodeTypeMessage>();
  for (const auto& [id, weight] : {std::pair{1, 1u}, std::pair{2, 3u}}) {
    auto entry = New<DecorationNodeTypeEntryMessage>();
    entry->nodeId = id;
    entry->weight = weight;
    type->DecorationNodeTypeEntries().push_back(entry);
  }
  auto types = New<DecorationNodeTypeListMessage>();
  types->data["chair"] = type;
  const auto list = DecorationNodeTypeList::Instance();
  list->SetData(types);
  const auto first = list->GetRandomNodeIdForNodeType("chair", 99);
  ASSERT_TRUE(first);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(list->GetRandomNodeIdForNodeType("chair", 99), first);
  EXPECT_FALSE(list->GetRandomNodeIdForNodeType("table", 99));
  EXPECT_FALSE(list->GetRandomNodeIdForNodeType("", 99));
}

}  // namespace
}  // namespace Tarnix::DecorationNodes
