#include "dormant/board/items/decoration_nodes.h"

#include <set>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "engine/scene/scene_object.h"
#include "tests/assets/assets_test.h"
#include "tests/support/client/shared_constants_editor.h"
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

/// Holds every decoration back until the test hands one over.
class HeldDecorations final : public DecorationNodeFactory {
 public:
  bool CreateDecorationNodeFromSpecifier(const DecorationNodeSpecifier& nodeSpecifier,
                                         std::optional<uint64_t>,
                                         const Ref<IDecorationNodeDataSource>&,
                                         const Ref<IUserDefinedNodesDataSource>&,
                                         const Ref<SceneObject>&,
                                         NodeLoadedCallback callback) override {
    held.push_back([callback, nodeSpecifier](const Ref<SceneObject>& loaded) {
      callback(loaded, nodeSpecifier);
    });
    return true;
  }
  std::vector<std::function<void(const Ref<SceneObject>&)>> held;
};

class DecorationNodesTest : public Testing::EngineTest {
 protected:
  /// A loader of the test's decorations for level 7 over the target's markers, loading under a
  /// parent of its own unless it is given none.
  static Ref<DecorationNodesLoader> LoaderFor(Ref<SceneObject> target,
                                              Ref<IUserDefinedNodesDataSource> choices = nullptr,
                                              bool withParent = true) {
    return New<DecorationNodesLoader>(
        DecorationNodesLoader::DecorationNodesLoaderConfig{
            std::move(target), 7, New<TestDecorations>(), std::move(choices)},
        withParent ? SceneObject::Create("Loading") : nullptr);
  }

  void TearDown() override {
    DecorationNodeFactory::SetDecorationNodeFactory(nullptr);
    Testing::EngineTest::TearDown();
  }
};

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
  auto loader = LoaderFor(target);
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

// A decoration that arrives once its target or its marker has gone is taken away, and one that
// can't be loaded at all doesn't keep the loader waiting for it.
TEST_F(DecorationNodesTest, ADecorationWithNowhereToStandIsTakenAwayAndNoneIsWaitedForInVain) {
  Testing::EditSharedConstants().destroyDecorationNodeSpecifierAfterNodeLoaded = true;
  const auto held = New<HeldDecorations>();
  DecorationNodeFactory::SetDecorationNodeFactory(held);
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  const Ref<SceneObject> outer = SceneObject::Create("decoration_node:exact:4", target.Get());
  const Ref<SceneObject> inner = SceneObject::Create("decoration_node__type__lamp", outer.Get());
  auto loader = LoaderFor(target);
  int done = 0;
  loader->GenerateNodes([&] { ++done; });
  ASSERT_EQ(held->held.size(), 2u);

  // The outer marker goes once its own decoration is in, and the inner marker with it.
  const Ref<SceneObject> table = SceneObject::Create("table");
  held->held[1](table);
  EXPECT_TRUE(outer->IsDoomed());
  Testing::RunFrames(1);
  EXPECT_FALSE(inner);
  const Ref<SceneObject> lamp = SceneObject::Create("lamp");
  held->held[0](lamp);
  EXPECT_TRUE(lamp->IsDoomed());
  EXPECT_FALSE(table->IsDoomed());
  EXPECT_EQ(loader->NodesByNodeType().size(), 1u);
  EXPECT_EQ(done, 1);

  // A target that went while its decorations loaded keeps none of them, and calls nobody.
  held->held.clear();
  loader->GenerateNodes([&] { ++done; });
  ASSERT_EQ(held->held.size(), 0u);  // its markers were taken by the first round
  const Ref<SceneObject> gone = SceneObject::Create("Gone");
  SceneObject::Create("decoration_node__type__lamp", gone.Get());
  auto orphaned = LoaderFor(gone);
  int orphanedDone = 0;
  orphaned->GenerateNodes([&] { ++orphanedDone; });
  ASSERT_EQ(held->held.size(), 1u);
  Destroy(*gone);  // the load arrives in the frame that destroys it
  const Ref<SceneObject> late = SceneObject::Create("lamp");
  held->held[0](late);
  EXPECT_TRUE(late->IsDoomed());
  Testing::RunFrames(1);
  EXPECT_TRUE(orphaned->NodesByNodeType().empty());
  EXPECT_EQ(orphanedDone, 0);

  // Without a parent to load under, the template loader never answers: the node is skipped.
  DecorationNodeFactory::SetDecorationNodeFactory(nullptr);
  const Ref<SceneObject> bare = SceneObject::Create("Bare");
  SceneObject::Create("decoration_node__type__lamp", bare.Get());
  auto parentless = LoaderFor(bare, nullptr, false);
  int parentlessDone = 0;
  parentless->GenerateNodes([&] { ++parentlessDone; });
  Testing::RunFrames(2);
  EXPECT_EQ(parentless->PendingLoads(), 0u);
  EXPECT_EQ(parentlessDone, 1);
}

/// Decorations of its own, one template in a bundle that the local server serves, over frames.
class DecorationLoadsTest : public Testing::AssetsTest {
 protected:
  DecorationLoadsTest()
      : AssetsTest({{"garden/bundle.yaml", ""}, {"garden/lamp_a.yaml", "children: {Glass: {}}"}}) {}
  void SetUp() override { StartAssets(); }
};

/// Type "lamp" is the one node, whose template is the given one.
class OneLamp final : public IDecorationNodeDataSource {
 public:
  explicit OneLamp(std::string prefabName) : _prefabName(std::move(prefabName)) {}
  Ref<IDecorationNodeMessage> GetDecorationNodeMessageForNodeId(int nodeId) const override {
    auto node = New<DecorationNodeMessage>();
    node->nodeId = nodeId;
    node->prefabName = _prefabName;
    return node;
  }
  std::optional<int> GetRandomNodeIdForNodeType(const std::string&,
                                                std::optional<uint64_t>) const override {
    return 12;
  }

 private:
  std::string _prefabName;
};

// A template that can't be loaded leaves no empty object at its marker or among the decorations,
// and a load whose parent went while it came keeps nobody waiting: each counts as a node skipped.
TEST_F(DecorationLoadsTest, AFailedLoadLeavesNothingAtItsMarkerAndKeepsNobodyWaiting) {
  for (const bool parentGoes : {false, true}) {
    SCOPED_TRACE(parentGoes ? "the parent goes" : "no such template");
    server.SetLatency(parentGoes ? 5 : 0);
    const Ref<SceneObject> target = SceneObject::Create("Shop");
    const Ref<SceneObject> marker =
        SceneObject::Create("decoration_node__type__lamp", target.Get());
    const Ref<SceneObject> loading = SceneObject::Create("Loading");
    auto loader = New<DecorationNodesLoader>(
        DecorationNodesLoader::DecorationNodesLoaderConfig{
            target, 7, New<OneLamp>(parentGoes ? "lamp_a" : "no_such_lamp")},
        loading);
    int done = 0;
    loader->GenerateNodes([&] { ++done; });
    if (parentGoes) {
      ASSERT_EQ(loader->PendingLoads(), 1u);
      Destroy(*loading);
    }
    EXPECT_TRUE(Testing::RunUntil([&] { return done > 0; }, 60));
    Testing::RunFrames(2);
    EXPECT_EQ(loader->PendingLoads(), 0u);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(loader->NodesByNodeType().empty());
    EXPECT_EQ(marker->ChildCount(), 0);
  }
}

// A choice changed while the last one still loads leaves only the new one standing.
TEST_F(DecorationNodesTest, AChoiceChangedWhileTheLastLoadsLeavesOnlyTheNewOne) {
  struct Choices final : IUserDefinedNodesDataSource {
    std::optional<int> GetNodeIdForUserDefinedNodeAtIndex(int) const override { return 12; }
    void SetNodeIdForUserDefinedNodeAtIndex(int, int) override {}
  };
  const auto held = New<HeldDecorations>();
  DecorationNodeFactory::SetDecorationNodeFactory(held);
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  SceneObject::Create("decoration_node__type__lamp__userdefined__1", target.Get());
  auto loader = LoaderFor(target, New<Choices>());
  // Whoever waits for the first loading hears when the loading in its place is in, once.
  int allIn = 0;
  loader->GenerateNodes([&] { ++allIn; });
  loader->SetUserDefinedNodeAtIndex(1, 12);
  ASSERT_EQ(held->held.size(), 2u);
  EXPECT_EQ(loader->PendingLoads(), 2u);

  const Ref<SceneObject> earlier = SceneObject::Create("lamp");
  held->held[0](earlier);
  const Ref<SceneObject> chosen = SceneObject::Create("lamp");
  held->held[1](chosen);
  EXPECT_TRUE(earlier->IsDoomed());
  EXPECT_FALSE(chosen->IsDoomed());
  EXPECT_EQ(loader->PendingLoads(), 0u);
  EXPECT_EQ(allIn, 1);
  ASSERT_EQ(loader->NodesByNodeType().size(), 1u);
  EXPECT_EQ(loader->NodesByNodeType().At("lamp").size(), 1u);
}

// Putting every decoration again reads only the markers that stay: the decorations taken away
// hold markers of their own, which would otherwise be loaded into objects on their way out.
TEST_F(DecorationNodesTest, PuttingDecorationsAgainReadsNoMarkerOfTheOnesTakenAway) {
  struct Choices final : IUserDefinedNodesDataSource {
    std::optional<int> GetNodeIdForUserDefinedNodeAtIndex(int) const override { return 12; }
    void SetNodeIdForUserDefinedNodeAtIndex(int, int) override {}
  };
  const auto held = New<HeldDecorations>();
  DecorationNodeFactory::SetDecorationNodeFactory(held);
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  SceneObject::Create("decoration_node__type__lamp__userdefined__1", target.Get());
  auto loader = LoaderFor(target, New<Choices>());
  loader->GenerateNodes(nullptr);
  ASSERT_EQ(held->held.size(), 1u);
  const Ref<SceneObject> lamp = SceneObject::Create("lamp");
  SceneObject::Create("decoration_node__type__lamp", lamp.Get());
  held->held[0](lamp);
  ASSERT_EQ(lamp->Parent()->Name(), "decoration_node__type__lamp__userdefined__1");

  loader->SetUserDefinedNodeAtIndex(1, 12);
  EXPECT_TRUE(lamp->IsDoomed());
  EXPECT_EQ(held->held.size(), 2u);  // the slot's marker alone, once more
  EXPECT_EQ(loader->PendingLoads(), 1u);
}

// With markers that go once their decoration is in, the marker of a player's slot stays, with the
// decoration at it: a new choice finds the slot again, where the first decoration was taken away
// and nothing came in its place.
TEST_F(DecorationNodesTest, ANewChoiceForASlotStandsWhereTheMarkersGo) {
  Testing::EditSharedConstants().destroyDecorationNodeSpecifierAfterNodeLoaded = true;
  struct Choices final : IUserDefinedNodesDataSource {
    std::optional<int> GetNodeIdForUserDefinedNodeAtIndex(int) const override { return 12; }
    void SetNodeIdForUserDefinedNodeAtIndex(int, int) override {}
  };
  const auto held = New<HeldDecorations>();
  DecorationNodeFactory::SetDecorationNodeFactory(held);
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  const Ref<SceneObject> slot =
      SceneObject::Create("decoration_node__type__lamp__userdefined__1", target.Get());
  slot->SetLocalPosition(Vector3(3, 0, 0));
  auto loader = LoaderFor(target, New<Choices>());
  loader->GenerateNodes(nullptr);
  ASSERT_EQ(held->held.size(), 1u);
  const Ref<SceneObject> first = SceneObject::Create("lamp");
  held->held[0](first);
  EXPECT_EQ(first->Parent(), slot.Get());

  loader->SetUserDefinedNodeAtIndex(1, 12);
  ASSERT_EQ(held->held.size(), 2u) << "the slot's marker went with the first decoration";
  const Ref<SceneObject> chosen = SceneObject::Create("lamp");
  held->held[1](chosen);
  Testing::RunFrames(1);
  EXPECT_FALSE(first);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Parent(), slot.Get());
  EXPECT_EQ(chosen->Position(), Vector3(3, 0, 0));
  EXPECT_EQ(loader->NodesByNodeType().At("lamp").size(), 1u);
}

// With markers that go once their decoration is in, a new choice for a slot takes away no other
// decoration: those whose markers went can't be put again, and stay as they stand, still listed;
// an outer marker that holds a player's slot stays, so the slot does too. A new choice had taken
// every other decoration away for good, and the outer marker's going had taken the slot.
TEST_F(DecorationNodesTest, ANewChoiceForASlotTakesNoOtherDecorationAway) {
  Testing::EditSharedConstants().destroyDecorationNodeSpecifierAfterNodeLoaded = true;
  struct Choices final : IUserDefinedNodesDataSource {
    std::optional<int> GetNodeIdForUserDefinedNodeAtIndex(int) const override { return 12; }
    void SetNodeIdForUserDefinedNodeAtIndex(int, int) override {}
  };
  const auto held = New<HeldDecorations>();
  DecorationNodeFactory::SetDecorationNodeFactory(held);
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  const Ref<SceneObject> corner = SceneObject::Create("Corner", target.Get());
  SceneObject::Create("decoration_node:exact:4", corner.Get());
  const Ref<SceneObject> shelf = SceneObject::Create("decoration_node:exact:5", target.Get());
  const Ref<SceneObject> slot =
      SceneObject::Create("decoration_node__type__lamp__userdefined__1", shelf.Get());
  auto loader = LoaderFor(target, New<Choices>());
  loader->GenerateNodes(nullptr);
  ASSERT_EQ(held->held.size(), 3u);  // the table, then the slot within the shelf, then the shelf
  const Ref<SceneObject> table = SceneObject::Create("table");
  held->held[0](table);
  const Ref<SceneObject> lamp = SceneObject::Create("lamp");
  held->held[1](lamp);
  const Ref<SceneObject> books = SceneObject::Create("books");
  held->held[2](books);
  Testing::RunFrames(1);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->Parent(), corner.Get()) << "its marker went";
  ASSERT_TRUE(shelf) << "the marker that holds a player's slot went, and the slot with it";
  ASSERT_TRUE(lamp);

  loader->SetUserDefinedNodeAtIndex(1, 12);
  ASSERT_EQ(held->held.size(), 5u) << "the markers that stay are read again";
  const Ref<SceneObject> chosen = SceneObject::Create("lamp");
  held->held[3](chosen);
  const Ref<SceneObject> moreBooks = SceneObject::Create("books");
  held->held[4](moreBooks);
  Testing::RunFrames(1);
  EXPECT_FALSE(lamp);
  EXPECT_FALSE(books);
  ASSERT_TRUE(table) << "a new choice took away a decoration that can't be put again";
  EXPECT_EQ(table->Parent(), corner.Get());
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->Parent(), slot.Get());
  EXPECT_EQ(moreBooks->Parent(), shelf.Get());
  EXPECT_EQ(loader->NodesByNodeType().At(DecorationNodesLoader::kNodeTypeKeyExact).size(), 2u);
  EXPECT_EQ(loader->NodesByNodeType().At("lamp").size(), 1u);
}

// With markers that go once their decoration is in, a decoration inside an outer marker goes with
// it whichever comes first, and the loader lists none that went.
TEST_F(DecorationNodesTest, ADecorationThatWentWithItsMarkerIsListedNoMore) {
  Testing::EditSharedConstants().destroyDecorationNodeSpecifierAfterNodeLoaded = true;
  const auto held = New<HeldDecorations>();
  DecorationNodeFactory::SetDecorationNodeFactory(held);
  const Ref<SceneObject> target = SceneObject::Create("Shop");
  const Ref<SceneObject> outer = SceneObject::Create("decoration_node:exact:4", target.Get());
  SceneObject::Create("decoration_node__type__lamp", outer.Get());
  auto loader = LoaderFor(target);
  int done = 0;
  loader->GenerateNodes([&] { ++done; });
  ASSERT_EQ(held->held.size(), 2u);

  const Ref<SceneObject> lamp = SceneObject::Create("lamp");
  held->held[0](lamp);  // the inner one first
  const Ref<SceneObject> table = SceneObject::Create("table");
  held->held[1](table);
  EXPECT_EQ(done, 1);
  Testing::RunFrames(1);
  EXPECT_FALSE(lamp);
  EXPECT_TRUE(table);
  ASSERT_EQ(loader->NodesByNodeType().size(), 1u);
  EXPECT_EQ(loader->NodesByNodeType().At(DecorationNodesLoader::kNodeTypeKeyExact).front(), table);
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

  // Two halves of the 32-bit range draw one of them, and each with some seed, where their sum
  // wrapped to nothing and the type drew no node at all.
  auto halves = New<DecorationNodeTypeMessage>();
  for (const int id : {3, 4}) {
    auto entry = New<DecorationNodeTypeEntryMessage>();
    entry->nodeId = id;
    entry->weight = 1u << 31;
    halves->DecorationNodeTypeEntries().push_back(entry);
  }
  types->data["lamp"] = halves;
  std::set<int> drawn;
  for (uint64_t seed = 0; seed < 20; ++seed) {
    const auto id = list->GetRandomNodeIdForNodeType("lamp", seed);
    ASSERT_TRUE(id) << seed;
    drawn.insert(*id);
  }
  EXPECT_EQ(drawn, (std::set<int>{3, 4}));
}

}  // namespace
}  // namespace Tarnix::DecorationNodes
