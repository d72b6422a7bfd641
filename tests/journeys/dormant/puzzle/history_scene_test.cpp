// The undo history scene, played through the real pointer: a burst of changes kept as one entry a
// second after its first, a change soon after an entry kept at once, undo and redo, the entries
// undone dropped by the next change, and the oldest dropped past five.

#include "dormant/puzzle/scene/history_scene.h"

#include <string>

#include "base/format.h"
#include "dormant/puzzle/board/object_history.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "tests/support/engine/scene_at_size_test.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Puzzle {
namespace {

using namespace Testing;

constexpr char kKept[] = "MainCanvas/Lines/Kept";
constexpr char kWaiting[] = "MainCanvas/Lines/Waiting";

class HistoryJourney : public ViewTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  HistoryJourney() : ViewTest(DrawnAt(GetParam())) {}

  void SetUp() override {
    ViewTest::SetUp();
    StartViews("puzzle_history");
    // The strip as it starts is kept a second in.
    player.Wait(1.1);
  }

  std::string Shot(std::string_view name) const {
    return Format("puzzle_history_{0}_{1}x{2}", name, GetParam().x, GetParam().y);
  }
  static Ref<HistoryScene> Scene() {
    const Ref<SceneObject> scene = SceneObject::Find("Scene");
    return scene ? scene->GetComponent<HistoryScene>() : nullptr;
  }
  static Ref<ObjectHistory> History() {
    const Ref<SceneObject> history = SceneObject::Find("History");
    return history ? history->GetComponent<ObjectHistory>() : nullptr;
  }
  static std::string GemOf(const std::string& path) {
    const Ref<SceneObject> object = SceneObject::Find(path);
    const auto image = object ? object->GetComponent<Image>() : nullptr;
    return image && image->GetSprite() ? image->GetSprite()->Name() : "";
  }
  /// The kinds of the strip on the screen, as "01234".
  static std::string StripShown() {
    std::string kinds;
    for (int gem = 0; gem < HistoryScene::kGems; ++gem) {
      kinds +=
          GemOf(Format("MainCanvas/Strip/Gem{0}", gem)).substr(std::string("puzzle_gem_").size());
    }
    return kinds;
  }
  /// The kinds of a kept entry's row, as "01234".
  static std::string EntryShown(int entry) {
    std::string kinds;
    for (int gem = 0; gem < HistoryScene::kGems; ++gem) {
      const std::string name = GemOf(Format("MainCanvas/Kept/Entry{0}/Gem{1}", entry, gem));
      kinds += name.empty() ? "?" : name.substr(std::string("puzzle_gem_").size());
    }
    return kinds;
  }
  void TapGem(int gem) { player.Tap(Format("MainCanvas/Strip/Gem{0}", gem)); }
};

TEST_P(HistoryJourney, ABurstIsOneEntryAndUndoRedoWalkTheEntries) {
  EXPECT_EQ(player.Read(kKept), "1 of 5 entries kept, at entry 1");
  EXPECT_EQ(player.Read(kWaiting), "Nothing waits to be kept");
  EXPECT_EQ(StripShown(), "01234");

  // Three changes 0.2 s apart after a quiet spell: one entry, the last, a second after the first.
  TapGem(0);
  player.Wait(0.2);
  TapGem(0);
  player.Wait(0.2);
  TapGem(0);
  EXPECT_NE(player.Read(kWaiting).find("A change waits, kept in"), std::string::npos)
      << player.Read(kWaiting);
  EXPECT_EQ(player.Read(kKept), "1 of 5 entries kept, at entry 1");
  player.Screenshot(Shot("waiting"));
  player.Wait(0.7);
  EXPECT_EQ(player.Read(kKept), "2 of 5 entries kept, at entry 2");
  EXPECT_EQ(EntryShown(1), "31234");

  // Soon after an entry, a change is kept at the next frame.
  TapGem(4);
  player.Wait(0.1);
  EXPECT_EQ(player.Read(kKept), "3 of 5 entries kept, at entry 3");
  EXPECT_EQ(EntryShown(2), "31230");

  player.Tap("MainCanvas/Strip/Undo");
  player.Tap("MainCanvas/Strip/Undo");
  EXPECT_EQ(StripShown(), "01234");
  player.Tap("MainCanvas/Strip/Undo");
  EXPECT_EQ(player.Read(kKept), "3 of 5 entries kept, at entry 1") << "the oldest stays";
  player.Tap("MainCanvas/Strip/Redo");
  EXPECT_EQ(StripShown(), "31234");
  EXPECT_TRUE(player.Sees("MainCanvas/Kept/Entry1/Current"));
  EXPECT_TRUE(player.SeesNo("MainCanvas/Kept/Entry2/Current"));
  player.Screenshot(Shot("undone"));

  // A change after the undo drops the entry undone.
  player.Wait(1.1);
  TapGem(1);
  player.Wait(1.1);
  EXPECT_EQ(player.Read(kKept), "3 of 5 entries kept, at entry 3");
  EXPECT_EQ(EntryShown(2), "32234");
}

TEST_P(HistoryJourney, PastFiveEntriesTheOldestGoes) {
  for (int change = 0; change < 5; ++change) {
    TapGem(2);
    player.Wait(1.1);
  }
  EXPECT_EQ(player.Read(kKept), "5 of 5 entries kept, at entry 5");
  EXPECT_EQ(EntryShown(0), "01334") << "the strip as it started is gone";
  EXPECT_EQ(EntryShown(4), "01234");
  player.Screenshot(Shot("full"));

  player.Tap("MainCanvas/Strip/Again");
  player.Wait(1.1);
  EXPECT_EQ(player.Read(kKept), "1 of 5 entries kept, at entry 1");
  EXPECT_TRUE(player.SeesNo("MainCanvas/Kept/Entry1"));
}

INSTANTIATE_TEST_SUITE_P(Screens, HistoryJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Puzzle
