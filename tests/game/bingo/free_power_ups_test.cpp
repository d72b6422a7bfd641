/*
 * Checks when power-ups count as free and what a round does while they are. The fixture registers
 * a manager of its own and installs the free rules, and each test then moves the period by writing
 * two times into the shared app constants. Questions go either to that manager directly or through
 * PowerUpManager, whose list and inventory the installed rules affect. Round begin, round end and
 * room exit events decide whether an answer is kept or worked out afresh, so the order of
 * broadcasts and period changes matters in these tests.
 */
#include "core/time/time_utils.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game_data/app_constants.h"
#include "game_data/power_ups/power_up_manager.h"
#include "game_data/rooms/room.h"
#include "game_data/round/bingo_room_interfaces.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"
#include "tests/game/bingo/round_fixture.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using PowerUps::FreePowerUpManager;
using PowerUps::FreePowerUpManagerFactory;
using PowerUps::PowerUpManager;

class FreePowerUpsTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    manager = New<FreePowerUpManager>();
    FreePowerUpManagerFactory::RegisterManager(manager);
    PowerUps::InstallFreePowerUpRules();
  }
  // The registered manager and the two PowerUpManager hooks are static, so whatever stayed in
  // place would carry over into the next test. They are cleared before the base fixture takes down
  // the round beneath them.
  void TearDown() override {
    FreePowerUpManagerFactory::Dispose();
    FreePowerUpManagerFactory::RegisterManager(nullptr);
    *PowerUpManager::UserPowerUpHook = nullptr;
    *PowerUpManager::ShouldConsumePowerUpCriteria = nullptr;
    RoundTest::TearDown();
  }

  /// A free period from `start` to `end`, in seconds from now.
  static void SetPeriod(int64_t start, int64_t end) {
    // Both values are stored unchanged, so a caller that wants an offset adds it to
    // TimeUtils::Now() first.
    auto& constants = *AppConstants::Instance()->Data();
    constants.freePowerUpStartTime = start;
    constants.freePowerUpEndTime = end;
  }

  Ref<FreePowerUpManager> manager;
};

TEST_F(FreePowerUpsTest, TheFreePeriodLiesStrictlyBetweenItsTwoTimes) {
  struct Case {
    const char* what;
    int64_t start;  // from now; nothing for 0
    int64_t end;
    bool free;
  };
  for (const auto& [what, start, end, free] : {
           Case{"inside", -10, 10, true},
           Case{"no start", 0, 10, false},
           Case{"starting now", 0, 10, false},
           Case{"ending now", -10, 0, false},
           Case{"over", -20, -10, false},
           Case{"to come", 10, 20, false},
       }) {
    // The clock may tick between setting and asking: then ask again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const int64_t now = Core::TimeUtils::Now();
      // Two rows have a start of 0 and only the name tells them apart: "no start" stores a plain
      // 0, while "starting now" stores the current time. With a clock at 1000, "inside" stores 990
      // and 1010.
      const bool unset = std::string_view(what) == "no start";
      SetPeriod(unset ? 0 : now + start, now + end);
      const bool answer = manager->FreePowerUpsActive();
      // An answer given across a tick may belong to a different second from the one the period was
      // built on, which matters for the rows that start or end exactly now.
      if (Core::TimeUtils::Now() != now) continue;
      EXPECT_EQ(answer, free) << what;
      break;
    }
  }
  // The end lies ahead, so only the negative start can make the answer false.
  SetPeriod(-5, Core::TimeUtils::Now() + 10);
  EXPECT_FALSE(manager->FreePowerUpsActive()) << "A start below 0 is no period.";
}

TEST_F(FreePowerUpsTest, ARoundKeepsTheAnswerItBeganWith) {
  const int64_t now = Core::TimeUtils::Now();
  SetPeriod(now - 100, now + 100);
  ASSERT_TRUE(manager->FreePowerUpsActive());
  // From here the manager holds the answer true; the period is then moved wholly into the past, so
  // a fresh look at the constants would say false.
  Events::EventManager::Broadcast(Events::BingoGameBeginEvent(1));
  SetPeriod(now - 200, now - 100);  // the period ends during the round
  EXPECT_TRUE(manager->FreePowerUpsActive());
  Events::EventManager::Broadcast(Events::BingoGameEndEvent{});
  EXPECT_FALSE(manager->FreePowerUpsActive());

  // A round that began paid stays paid, and leaving the room lets the answer be asked again.
  Events::EventManager::Broadcast(Events::BingoGameBeginEvent(1));
  // The round began with the period over, so false is the kept answer even though the period is
  // now open.
  SetPeriod(now - 100, now + 100);
  EXPECT_FALSE(manager->FreePowerUpsActive());
  // No end event is sent for this round, so the room exit alone has to release the kept answer.
  BingoRoomEvents::RoomExit()(NullRoom::Instance());
  EXPECT_TRUE(manager->FreePowerUpsActive());
}

TEST_F(FreePowerUpsTest, WhileFreeEveryPowerUpIsOnOfferAndFiringTakesNothing) {
  // One daub adds 112000 and the first level asks for 112000, so by these numbers a single daub
  // fills it.
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 112000;
  AppConstants::Instance()->Data()->powerUpChargeRequiredPerLevel = {112000, 448000, 896000};
  const auto catalogue = PowerUpManager::Instance()->GetPowerUpList();
  ASSERT_FALSE(catalogue.empty());
  // Taken before the period opens, to be compared with the count after firing.
  const int owned = PowerUpManager::Instance()->GetTotalUserPowerUpAmount();

  // Paid: the player's own counts.
  EXPECT_EQ(PowerUpManager::Instance()->GetUserPowerUpList().size(), catalogue.size());
  const int64_t now = Core::TimeUtils::Now();
  SetPeriod(now - 100, now + 100);
  const auto offered = PowerUpManager::Instance()->GetUserPowerUpList();
  ASSERT_EQ(offered.size(), catalogue.size());
  for (size_t i = 0; i < offered.size(); ++i) {
    EXPECT_EQ(offered[i]->powerUp->PowerUpId(), catalogue[i]->PowerUpId());
    EXPECT_EQ(offered[i]->amount, 1);
  }

  const auto game = MakeGame(MakeDeal({.cards = 2, .bingoCount = 10, .bingoTimes = {}}));
  game->StartGame(true);
  Events::EventManager::Broadcast(Events::BingoGameBeginEvent(1));
  int inventoryChanges = 0;
  PowerUpManager::PowerUpInventoryChanged() += Closure([&] { ++inventoryChanges; });
  PlayAttentively(game);
  ASSERT_TRUE(Tarnix::Testing::RunUntil([&] { return powerUps->PowerUpChargeLevel() >= 1; }, 120));
  // Read before the press, so that the count checked below is for the power-up that was on the
  // button.
  const int fired = powerUps->ActivePowerUp()->PowerUpId();
  powerUps->HandlePowerUpButtonPressed();
  EXPECT_EQ(PowerUpManager::Instance()->GetTotalUserPowerUpAmount(), owned);
  EXPECT_EQ(inventoryChanges, 0);
  // A free use is tallied apart from the paid ones, which stay at zero.
  EXPECT_EQ(powerUps->UsedPowerUpsForFree().GetTotalCount(fired, 1), 1);
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 0);
}

// The hook is put on at start-up, which may run on the catalogue of the cache or of the built-in
// data: the login's catalogue that replaces it is the one on offer, not the one it replaced.
TEST_F(FreePowerUpsTest, TheFreeListFollowsACatalogueThatTheServerReplaces) {
  const int64_t now = Core::TimeUtils::Now();
  SetPeriod(now - 100, now + 100);
  // Asking once before the delivery gives the rules a chance to build their list from the old
  // catalogue, so a stale list would show up below.
  ASSERT_FALSE(PowerUpManager::Instance()->GetUserPowerUpList().empty());
  DeliverModels({{"PowerUpList", MessageYaml::Parse<PowerUpListMessage>(R"(
  - {powerUpId: 41, itemId: 4101, name: Added}
  - {powerUpId: 42, itemId: 4102, name: AlsoAdded})")}});
  const auto catalogue = PowerUpManager::Instance()->GetPowerUpList();
  ASSERT_EQ(catalogue.size(), 2u);

  const auto offered = PowerUpManager::Instance()->GetUserPowerUpList();
  ASSERT_EQ(offered.size(), catalogue.size()) << "the replaced catalogue's power-ups are offered";
  for (size_t i = 0; i < offered.size(); ++i) {
    // This compares the objects themselves, not their ids, so an equal copy would fail.
    EXPECT_EQ(offered[i]->powerUp, catalogue[i]) << "the current catalogue's own power-up";
    EXPECT_EQ(offered[i]->amount, 1);
  }
  EXPECT_EQ(PowerUpManager::Instance()->GetUserPowerUpList()[0], offered[0])
      << "the same list while the catalogue stays as it is";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing
