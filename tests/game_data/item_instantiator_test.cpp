#include "game_data/items/item_instantiator.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "assets/templates/prefab_loader.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::Items {
namespace {

using ::testing::ElementsAre;

class ItemInstantiatorTest : public Testing::ClientTest {};

TEST_F(ItemInstantiatorTest, NamesItsTemplateAfterTheItem) {
  const auto instantiator = Testing::Spawn<ItemInstantiator>();
  EXPECT_EQ(instantiator->DefaultItemPrefabName(42), "item_42");
  EXPECT_FALSE(instantiator->DefaultItemPrefabName(0));
  EXPECT_FALSE(instantiator->DefaultItemPrefabName(-3));

  std::vector<std::string> calls;
  const auto loaded = [&](const Ref<SceneObject>& object) {
    calls.push_back(object ? "loaded" : "loaded nothing");
  };
  const auto failed = [&] { calls.push_back("failed"); };
  instantiator->InstantiateItem(0, Closure(loaded), Closure(failed));
  EXPECT_THAT(calls, ElementsAre("loaded nothing", "failed"));

  calls.clear();
  instantiator->InstantiateItem("", Closure(loaded), Closure(failed));
  EXPECT_THAT(calls, ElementsAre("failed"));
  EXPECT_EQ(instantiator->PrefabName(), "");

  calls.clear();
  instantiator->prefix = "";
  instantiator->InstantiateItem(42, Closure(loaded), Closure(failed));
  EXPECT_THAT(calls, ElementsAre("loaded nothing", "failed"));
}

/// A stand whose template names item 7 on its instantiator; item 7's art waits for a download.
class LateItemTest : public Testing::LateArtClientTest {
 protected:
  LateItemTest()
      : LateArtClientTest({{"item_7", ""}}, {{"stands/item_stand.yaml",
                                              "ItemInstantiator:\n  prefabName: item_7\n"}}) {}

  /// The stand, once its own template is in and its instantiator has started on item 7.
  Ref<SceneObject> Stand() {
    Ref<SceneObject> stand;
    Core::PrefabLoader::InstantiateOnObject(
        parent, "item_stand", Closure([&](const Ref<SceneObject>& made) { stand = made; }));
    EXPECT_TRUE(Testing::RunUntil([&] { return static_cast<bool>(stand); }));
    Testing::RunFrames(1);
    EXPECT_EQ(stand->ChildCount(), 0) << "item 7 waits for its bundle";
    return stand;
  }

  Ref<SceneObject> parent = SceneObject::Create("Parent");
};

// The name that content sets is loaded as the object wakes; a load stopped, or whose instantiator
// went while it waited, puts nothing under the object that stays.
TEST_F(LateItemTest, AStandLoadsItsNamedItemUnlessTheLoadIsStoppedOrItsInstantiatorGoes) {
  const Ref<SceneObject> loaded = Stand();
  const Ref<SceneObject> stopped = Stand();
  const Ref<SceneObject> bare = Stand();
  ASSERT_EQ(loaded->GetComponent<ItemInstantiator>()->PrefabName(), "item_7");
  stopped->GetComponent<ItemInstantiator>()->StopLoading();
  stopped->GetComponent<ItemInstantiator>()->StopLoading();  // the same request, again
  Destroy(*bare->GetComponent<ItemInstantiator>());

  ASSERT_TRUE(Testing::RunUntil([&] { return loaded->ChildCount() > 0; }));
  EXPECT_EQ(loaded->Child(0).Name(), "item_7(Clone)");
  Testing::RunSeconds(2);
  EXPECT_EQ(stopped->ChildCount(), 0);
  EXPECT_EQ(bare->ChildCount(), 0);

  // The name stays: loading again fetches it now that its bundle is in.
  stopped->GetComponent<ItemInstantiator>()->InstantiateItem();
  ASSERT_TRUE(Testing::RunUntil([&] { return stopped->ChildCount() > 0; }));
}

// Two loads at once both land while their instantiator lives; once it has gone neither does, the
// one that the second replaced no more than the second.
TEST_F(LateItemTest, AnInstantiatorThatGoesLeavesNoneOfItsLoadsToLand) {
  const Ref<SceneObject> kept = Stand();
  const Ref<SceneObject> bare = Stand();
  for (const auto& stand : {kept, bare}) {
    stand->GetComponent<ItemInstantiator>()->InstantiateItem(7);
  }
  Destroy(*bare->GetComponent<ItemInstantiator>());

  ASSERT_TRUE(Testing::RunUntil([&] { return kept->ChildCount() == 2; }));
  Testing::RunSeconds(2);
  EXPECT_EQ(kept->ChildCount(), 2);
  EXPECT_EQ(bare->ChildCount(), 0);
}

}  // namespace
}  // namespace Tarnix::Items
