#include <vector>

#include "core/time/time_utils.h"
#include "dormant/board/limited_time/limited_time_space_manager.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/downloaded_art.h"

namespace Tarnix::LimitedTimeSpaces {
namespace {

Ref<LimitedTimeSpaceMessage> Space(int id, int64_t start, int64_t end) {
  auto space = New<LimitedTimeSpaceMessage>();
  space->id = id;
  space->startTime = start;
  space->endTime = end;
  return space;
}

class LimitedTimeSpaceTest : public Testing::ClientTest {
 protected:
  using ClientTest::ClientTest;

  void LoadModels(Core::GameContextController& context) override {
    manager = LimitedTimeSpaceManager::Instance();
    manager->InitGameContextModel(context);
  }

  void SetUp() override {
    ClientTest::SetUp();
    BeforeLogin();
    StartClient();
    now = Core::TimeUtils::Now();
    expired = LimitedTimeSpaceManager::OnCurrentLimitedTimeSpaceExpired().Subscribe(
        Closure([this](int id) { ended.push_back(id); }));
  }

  /// The client is not yet started.
  virtual void BeforeLogin() {}

  /// The spaces as the server would send them.
  void Deliver(std::vector<Ref<LimitedTimeSpaceMessage>> spaces) {
    auto list = New<LimitedTimeSpaceListMessage>();
    list->values = std::move(spaces);
    DeliverModels({{"LimitedTimeSpaces", list}});
  }

  int CurrentId() {
    const auto space = manager->GetCurrentLimitedTimeSpace();
    return space ? space->Id() : 0;
  }

  Ref<LimitedTimeSpaceManager> manager;
  int64_t now = 0;
  std::vector<int> ended;
  Subscription expired;
};

TEST_F(LimitedTimeSpaceTest, TheFirstListedSpaceWhoseWindowHoldsTheMomentIsCurrent) {
  Deliver({Space(1, now - 60, now + 40), Space(2, now - 10, now + 140)});
  EXPECT_EQ(CurrentId(), 1);
  EXPECT_EQ(manager->GetSpaceWithId(2)->EndTime(), now + 140);
  EXPECT_FALSE(manager->GetSpaceWithId(3));

  // Both ends belong to the window.
  Deliver({Space(4, now + 1, now + 50), Space(5, now - 30, now)});
  EXPECT_EQ(CurrentId(), 5);
  Deliver({Space(6, now, now + 50)});
  EXPECT_EQ(CurrentId(), 6);
  Deliver({Space(7, now + 1, now + 50)});
  EXPECT_EQ(CurrentId(), 0);
  Deliver({});
  EXPECT_FALSE(manager->GetSpaceWithId(7));
}

// Bound again, as each start-up binds it, the manager lets its earlier list go: that one hears no
// later update.
TEST_F(LimitedTimeSpaceTest, AManagerBoundAgainLeavesItsEarlierListDeaf) {
  Deliver({Space(1, now - 60, now + 40)});
  const Ref<LimitedTimeSpaceList> first = manager->List();
  manager->InitGameContextModel(Context());
  Deliver({});
  EXPECT_FALSE(manager->GetSpaceWithId(1));
  EXPECT_TRUE(first->GetSpaceById(1)) << "the earlier list heard the update";
}

TEST_F(LimitedTimeSpaceTest, TheWatchAnnouncesTheEndOnceAndTheNextSpaceTakesOver) {
  // No background to show: the space is watched all the same.
  Deliver({Space(1, now - 100, now + 25), Space(2, now - 100, now + 400)});
  ASSERT_EQ(CurrentId(), 1);
  Testing::RunSeconds(25.5);
  EXPECT_TRUE(ended.empty());
  Testing::RunSeconds(1);
  EXPECT_EQ(ended, std::vector<int>{1});
  Testing::RunSeconds(30);
  EXPECT_EQ(ended, std::vector<int>{1});
  EXPECT_FALSE(manager->BackgroundObject());

  // The ended space is forgotten: the next one is current, and new data doesn't announce the
  // old one again.
  EXPECT_EQ(CurrentId(), 2);
  Deliver({Space(1, now - 100, now + 25), Space(2, now - 100, now + 400)});
  Testing::RunFrames(2);
  EXPECT_EQ(ended, std::vector<int>{1});
}

// Put away and brought back, the manager watches again: an end that fell while it was away, or
// after, is announced.
TEST_F(LimitedTimeSpaceTest, AManagerPutAwayAndBroughtBackStillAnnouncesTheEnd) {
  Deliver({Space(1, now - 100, now + 15), Space(2, now - 100, now + 40)});
  ASSERT_EQ(CurrentId(), 1);
  manager->Owner().SetActive(false);
  Testing::RunSeconds(20);
  manager->Owner().SetActive(true);
  Testing::RunFrames(2);
  EXPECT_EQ(ended, std::vector<int>{1});

  // Away again before the next one ends, and back in time: its end is heard once.
  EXPECT_EQ(CurrentId(), 2);
  manager->Owner().SetActive(false);
  manager->Owner().SetActive(true);
  Testing::RunSeconds(25);
  EXPECT_EQ(ended, (std::vector<int>{1, 2}));
}

TEST_F(LimitedTimeSpaceTest, NewSpacesReplaceTheOneFoundBefore) {
  Deliver({Space(1, now - 100, now + 500)});
  ASSERT_EQ(CurrentId(), 1);
  // The server has ended it early and opened another.
  Deliver({Space(1, now - 100, now - 1), Space(3, now - 5, now + 20)});
  EXPECT_EQ(CurrentId(), 3);
  Testing::RunSeconds(22);
  EXPECT_EQ(ended, std::vector<int>{3});
  EXPECT_EQ(CurrentId(), 0);
}

TEST_F(LimitedTimeSpaceTest, TheCurrentSpacesBackgroundShowsWhereTheServerPutsIt) {
  auto space = Space(1, now - 10, now + 100);
  space->backgroundPrefabName = "board_cottage";
  space->backgroundServerPosition = New<Vector3Message>();
  space->backgroundServerPosition->x = 240;
  space->backgroundServerPosition->z = 120;
  Deliver({space});
  ASSERT_TRUE(Testing::RunUntil([&] { return manager->BackgroundObject() != nullptr; }, 3));
  const Ref<SceneObject> background = manager->BackgroundObject();
  EXPECT_EQ(background->Parent(), &manager->Owner());
  EXPECT_EQ(background->Position(), Vector3(1, 0, 2));

  // New spaces show the background again in place of the old one.
  Deliver({space});
  ASSERT_TRUE(Testing::RunUntil(
      [&] { return manager->BackgroundObject() && manager->BackgroundObject() != background; }, 3));
  Testing::RunFrames(1);
  EXPECT_EQ(manager->Owner().Children().size(), 1u);
}

// A background whose template can't be loaded shows nothing: the loader's empty stand-in goes,
// where it was kept and shown as the space's background.
TEST_F(LimitedTimeSpaceTest, ABackgroundThatCannotBeLoadedShowsNothing) {
  auto space = Space(1, now - 10, now + 100);
  space->backgroundPrefabName = "no_such_background";
  Deliver({space});
  Testing::RunSeconds(3);
  EXPECT_FALSE(manager->BackgroundObject());
  EXPECT_TRUE(manager->Owner().Children().empty());
}

TEST_F(LimitedTimeSpaceTest, TheBackgroundStandsWhereTheServerPutsIt) {
  auto placed = Space(1, 0, 1);
  placed->backgroundServerPosition = New<Vector3Message>();
  placed->backgroundServerPosition->x = 240;
  placed->backgroundServerPosition->z = 120;
  EXPECT_EQ(LimitedTimeSpace(placed).BackgroundPosition(), Vector3(1, 0, 2));
  EXPECT_EQ(LimitedTimeSpace(Space(2, 0, 1)).BackgroundPosition(), Vector3(0));
}

/// Backgrounds whose art waits for a download.
class LateBackgroundTest : protected Testing::DownloadedArt, public LimitedTimeSpaceTest {
 protected:
  LateBackgroundTest()
      : DownloadedArt({{"space_meadow", ""}, {"space_harbour", ""}}),
        LimitedTimeSpaceTest(content.Options()) {}

  void BeforeLogin() override { UseLocalServer(); }

  void SetUp() override {
    LimitedTimeSpaceTest::SetUp();
    StartSlowDownloads(server);
  }

  Ref<LimitedTimeSpaceMessage> SpaceShowing(int id, const std::string& background) {
    auto space = Space(id, now - 10, now + 100);
    space->backgroundPrefabName = background;
    return space;
  }
};

// New spaces that come while the last background is still on its way show their own background
// alone: the late one is never placed beside it, nor taken for the current one.
TEST_F(LateBackgroundTest, ABackgroundStillLoadingWhenNewSpacesComeIsNeverShown) {
  Deliver({SpaceShowing(1, "space_meadow")});
  Testing::RunFrames(2);
  ASSERT_FALSE(manager->BackgroundObject()) << "the background waits for its bundle";
  Deliver({SpaceShowing(2, "space_harbour")});
  ASSERT_TRUE(Testing::RunUntil([&] { return manager->BackgroundObject() != nullptr; }, 10));
  Testing::RunSeconds(3);

  ASSERT_TRUE(manager->BackgroundObject());
  EXPECT_EQ(manager->BackgroundObject()->Name(), "space_harbour(Clone)");
  EXPECT_EQ(manager->Owner().Children().size(), 1u);
}

}  // namespace
}  // namespace Tarnix::LimitedTimeSpaces
