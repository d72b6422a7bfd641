// The level map scene, played through the real pointer: the level-progression event's chests open
// as their levels are beaten, each paid and shown once, the final one before those before it, and
// the friends' markers stand at their furthest levels with the friend's picture once it comes.

#include "dormant/puzzle/scene/level_map_scene.h"

#include <optional>
#include <string>

#include "app/launch_options.h"
#include "base/format.h"
#include "dormant/puzzle/events/level_progression/level_progression_event.h"
#include "engine/graphics/bitmap.h"
#include "engine/graphics/sprite.h"
#include "engine/net/http_message.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/social/gateway/facebook_helper.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/social/pictures.h"

namespace Tarnix::Puzzle {
namespace {

using namespace Testing;
using LimitedTimeEvents::LevelProgressionEvent::LevelProgressionEventManager;

constexpr char kEventLine[] = "MainCanvas/Event/Line";
constexpr char kAnswer[] = "MainCanvas/Answer/Line";
constexpr char kPurse[] = "MainCanvas/Purse";

// Each test runs once per screen size: the parameter sizes the engine and goes into the screenshot
// names, so the shots of one size don't overwrite those of another. SetUp brings up the map, and
// the tests then act on it through object paths.
class LevelMapJourney : public JourneyTest, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  LevelMapJourney() : JourneyTest(JourneyEngineOptions(GetParam())) {}

  void SetUp() override {
    JourneyTest::SetUp();
    // The social network's pictures, served beside the server: each friend's comes a moment after
    // the stand-in.
    server.interceptDownload = [png = PngOf(Bitmap(4, 4, {40, 160, 90, 255}))](
                                   const HttpRequest& request) -> std::optional<HttpResponse> {
      // A picture takes two requests: this one is answered with JSON naming the image's address,
      // and the next branch serves the PNG there. The address in the JSON must keep the prefix
      // tested below, or the image request falls through to the empty answer.
      if (request.url.find("/picture?") != std::string::npos) {
        return HttpResponse::Reply(200, R"({"data": {"url": "https://pictures.example/a.png"}})");
      }
      if (request.url.starts_with("https://pictures.example/"))
        return HttpResponse::Reply(200, png);
      return std::nullopt;
    };
    // The launch options are shared by the whole process, so the scene is named before Launch and
    // TearDown puts "boot" back for whichever test follows.
    LaunchOptions::Current().scene = "level_map";
    Launch();
    player.WaitFor("MainCanvas/Path/Node0", 20);
    player.Wait(0.3);
  }

  void TearDown() override {
    LaunchOptions::Current().scene = "boot";
    // The profile pictures are cached in a shared instance that outlives the fixture, so they are
    // dropped here rather than left for the next test.
    Social::FacebookHelper::Instance()->ClearCachedProfileImages();
    JourneyTest::TearDown();
  }

  std::string Shot(std::string_view name) const {
    return Format("level_map_{0}_{1}x{2}", name, GetParam().x, GetParam().y);
  }
  static std::string Node(int level) {
    // Nodes count from zero: kFirstLevel itself gives Node0, the object SetUp waits for.
    return Format("MainCanvas/Path/Node{0}", level - LevelMapScene::kFirstLevel);
  }
  static Ref<Image> ImageAt(const std::string& path) {
    // Null stands for a missing object as well as one without an Image, so callers check the
    // result before asking for its sprite.
    const Ref<SceneObject> object = SceneObject::Find(path);
    return object ? object->GetComponent<Image>() : nullptr;
  }
  std::string ChestState(int level) { return player.Read(Node(level) + "/Chest/State"); }

  /// Beats a level by tapping it; a chest's dialog is read and collected.
  void Beat(int level, const std::string& found = "") {
    player.Tap(Node(level));
    // An empty text means that no dialog may come up, whether the level has no chest or its chest
    // is open already, and there is nothing to collect.
    if (found.empty()) {
      EXPECT_FALSE(player.Sees("MainCanvas/Reward")) << "level " << level << " opened no chest";
      return;
    }
    player.WaitFor("MainCanvas/Reward");
    EXPECT_TRUE(player.SeesText(found)) << "level " << level;
    player.Tap("MainCanvas/Reward/Collect");
    // Waiting for the dialog to go leaves the map clear for the next tap.
    player.WaitUntilGone("MainCanvas/Reward");
  }
};

TEST_P(LevelMapJourney, ChestsOpenAsTheirLevelsAreBeatenEachPaidOnce) {
  EXPECT_TRUE(LevelProgressionEventManager::IsLevelProgressionEventActive());
  EXPECT_NE(player.Read(kEventLine).find("0 of 3 chests opened"), std::string::npos)
      << player.Read(kEventLine);
  // Chests on levels 12, 15 and 19, in wood, silver and gold; none on the others.
  for (const auto& [level, picture] :
       {std::pair{12, "puzzle_chest_1"}, {15, "puzzle_chest_2"}, {19, "puzzle_chest_3"}}) {
    SCOPED_TRACE(level);
    EXPECT_TRUE(player.Sees(Node(level) + "/Chest"));
    EXPECT_EQ(ChestState(level), "Locked");
    const auto chest = ImageAt(Node(level) + "/Chest");
    // ASSERT ends the test here, as the next line would otherwise go through a null pointer.
    ASSERT_TRUE(chest && chest->GetSprite());
    EXPECT_EQ(chest->GetSprite()->Name(), picture);
  }
  EXPECT_TRUE(player.SeesNo(Node(13) + "/Chest"));
  player.Screenshot(Shot("start"));

  Beat(10);
  Beat(11);
  EXPECT_EQ(player.Read(kAnswer), "Level 11 beaten: no chest on it");
  Beat(12, "You found 50 coins.");
  EXPECT_EQ(ChestState(12), "Opened");
  // Three levels are beaten but one step is kept: the count follows the chests opened, not the
  // levels.
  EXPECT_EQ(player.Read(kPurse), "Coins 50   Lives 0   Steps kept for the server: 1");
  Beat(12);
  EXPECT_EQ(player.Read(kAnswer), "Level 12 beaten again: its chest is open already");
  EXPECT_EQ(player.Read(kPurse), "Coins 50   Lives 0   Steps kept for the server: 1")
      << "an open chest pays nothing more";

  // Next beats the lowest level not yet beaten: 13 here, after 10 to 12 by hand, then 14 and 15
  // with the two taps below. Level 14 has no chest, so no dialog comes between those taps.
  player.Tap("MainCanvas/Next");
  EXPECT_EQ(player.Read(kAnswer), "Level 13 beaten: no chest on it");
  EXPECT_EQ(player.Read("MainCanvas/Next/Label"), "Beat level 14");
  player.Tap("MainCanvas/Next");
  player.Tap("MainCanvas/Next");
  player.WaitFor("MainCanvas/Reward");
  EXPECT_TRUE(player.SeesText("You found 120 coins and 1 life."));
  const auto card = ImageAt("MainCanvas/Reward/Picture");
  ASSERT_TRUE(card && card->GetSprite());
  EXPECT_EQ(card->GetSprite()->Name(), "puzzle_chest_2") << "the card shows the level's chest";
  player.Screenshot(Shot("chest"));
  player.Tap("MainCanvas/Reward/Collect");
  player.WaitUntilGone("MainCanvas/Reward");
  // The second chest adds to the first: 50 + 120 coins make 170, and 0 + 1 lives make 1.
  EXPECT_EQ(player.Read(kPurse), "Coins 170   Lives 1   Steps kept for the server: 2");
  EXPECT_NE(player.Read(kEventLine).find("2 of 3 chests opened"), std::string::npos);
}

TEST_P(LevelMapJourney, TheFinalChestOpensFirstAndThoseBeforeItCountAsOpened) {
  // No other level is beaten first, so the last chest doesn't depend on those before it.
  Beat(19, "You found 300 coins and 3 lives.");
  EXPECT_TRUE(LevelProgressionEventManager::OpenedFinalChest(LevelMapScene::kEventId));
  EXPECT_NE(player.Read(kEventLine).find("The final chest is open"), std::string::npos)
      << player.Read(kEventLine);
  for (const int level : {12, 15, 19}) EXPECT_EQ(ChestState(level), "Opened") << level;
  Beat(15);
  // Chests 12 and 15 read "Opened" but were never paid: with their 50 and 120 coins and one life
  // the purse would hold 470 and 4. One step is kept, for the one chest really opened.
  EXPECT_EQ(player.Read(kPurse), "Coins 300   Lives 3   Steps kept for the server: 1");
  player.Screenshot(Shot("final"));

  // Again starts the event over, so chests, purse and kept steps all return to their first state.
  player.Tap("MainCanvas/Again");
  EXPECT_EQ(ChestState(12), "Locked");
  EXPECT_EQ(player.Read(kPurse), "Coins 0   Lives 0   Steps kept for the server: 0");
}

TEST_P(LevelMapJourney, FriendsStandAtTheirFurthestLevelWithTheirPicturesOnceTheyCome) {
  const auto x = [&](const std::string& path) {
    // Positions are compared only between markers and nodes, which share the parent Path. The
    // object must exist, as the result of Find is used unchecked.
    return SceneObject::Find(path)->GetRectTransform()->AnchoredPosition().x;
  };
  // Rosalind and Tobias have got to level 13, side by side; Marguerite to level 16.
  EXPECT_EQ(player.Read("MainCanvas/Path/Marker1/Name"), "rosalind");
  EXPECT_EQ(player.Read("MainCanvas/Path/Marker3/Name"), "marguerite");
  // Two friends on one level are set to either side of its node, while a friend alone stands
  // exactly over it.
  EXPECT_LT(x("MainCanvas/Path/Marker1"), x(Node(13)));
  EXPECT_GT(x("MainCanvas/Path/Marker2"), x(Node(13)));
  EXPECT_FLOAT_EQ(x("MainCanvas/Path/Marker3"), x(Node(16)));
  player.WaitUntil("the friends' own pictures", [&] {
    for (int marker = 1; marker <= 3; ++marker) {
      const auto picture = ImageAt(Format("MainCanvas/Path/Marker{0}/Picture", marker));
      if (!picture || !picture->GetSprite() ||
          picture->GetSprite()->Name() == "profile_avatar_default") {
        return false;
      }
    }
    return true;
  });
}

// Three tests at two sizes make six runs, one size wide at 16:9 and the other 4:3.
INSTANTIATE_TEST_SUITE_P(Screens, LevelMapJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768)));

}  // namespace
}  // namespace Tarnix::Puzzle
