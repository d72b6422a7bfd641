#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/format.h"
#include "core/events/event_manager.h"
#include "core/rules/criteria_notifier.h"
#include "engine/scene/scene_object.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game_data/events/round_events.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

constexpr char kBallsLeft[] = "bingo_info_and_bingo_left_canvas/Panel/BallsLeft/Count";
/// Lantern Festival's stamps: the four 2×2 corners, tiles numbered column after column.
constexpr int kStamps[4][4] = {{0, 1, 5, 6}, {15, 16, 20, 21}, {3, 4, 8, 9}, {18, 19, 23, 24}};

/// Lantern Festival deals sixty balls and no opponents: a round ends with its last ball. Its game
/// type sells no extra balls after the round.
class LastBallClaimJourney : public JourneyTest {
 protected:
  void EnterLanternFestival() {
    SetStoredLevel(3);  // from which a round that ran out of balls may sell more
    Boot();
    player.EnterRoom("Lantern Festival");
  }

  /// Daubs every ball of the race, keeping the claim until the train has let its last one go.
  void DaubToTheLastBall() {
    player.WaitForTheRace();
    player.SetGameSpeed(4);
    player.WaitUntil(
        "the last ball",
        [&] {
          player.DaubWhatWasCalled();
          return player.Sees(kBallsLeft) && BallsLeft() == 0;
        },
        240);
    player.SetGameSpeed(1);
    player.Wait(0.4);
    player.DaubWhatWasCalled();
  }

  static bool HasAStamp() {
    return std::ranges::any_of(kStamps, [](const int(&stamp)[4]) {
      return std::ranges::all_of(stamp, [](int tile) {
        return !Sight::Named(Format("Card (0)/Tiles/Tile{0}/Daub", tile)).empty();
      });
    });
  }

  int BallsLeft() { return std::atoi(player.Read(kBallsLeft).c_str()); }
};

TEST_F(LastBallClaimJourney, AClaimAsTheLastBallLandsWinsTheRound) {
  EnterLanternFestival();
  // Each deal is new: play until one leaves a stamp to claim with the last ball.
  bool claimed = false;
  for (int deal = 0; deal < 6 && !claimed; ++deal) {
    player.StartRound({.cards = 1});  // and none of the offers before it
    DaubToTheLastBall();
    claimed = HasAStamp();
    if (claimed) {
      player.Tap("BINGO!");
      player.WaitFor("Card (0)/Overlays/gamecard_bingoed", 3);
    }
    player.WaitUntil(
        "the end of the race", [] { return GamePlayer::RoomState() != "Base Layer.Race"; }, 20);
    // This game type sells no balls after the round: an offer would add none.
    EXPECT_NE(GamePlayer::RoomState(), "Base Layer.ExtraBallsEntrance");
    if (GamePlayer::RoomState() == "Base Layer.ExtraBallsEntrance") {
      player.WaitFor("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip", 10);
      player.Wait(0.8);
      player.Screenshot("last_ball_claim_upsell");
      ADD_FAILURE() << "offered " << player.Read("end_of_game_upsell_dialog/Panel/Body/Offer/Count")
                    << " balls";
      player.Tap("end_of_game_upsell_dialog/Panel/Body/Buttons/Skip");
    }
    player.WaitFor("post_bingo_reward_dialog", 30);
    player.Wait(1.5);
    if (claimed) {
      player.Screenshot("last_ball_claim_rewards");
      EXPECT_FALSE(player.SeesText("No bingo this time")) << player.DescribeScreen();
    }
    player.CollectRewards();
  }
  ASSERT_TRUE(claimed) << "no deal left a stamp to claim";
  ExpectServerAgrees();
}

/// Something that holds the end of the round back until it is told to let go.
class HoldBack final : public Core::ICriteriaNotifier {
 public:
  Core::QzEvent<Core::ICriteriaNotifier&>& CriteriaIsMetUpdated() override { return _updated; }
  bool IsCriteriaMet() const override { return _met; }
  void LetGo() {
    _met = true;
    _updated.Invoke(*this);
  }

 private:
  Core::QzEvent<Core::ICriteriaNotifier&> _updated;
  bool _met = false;
};

// The last ball ends the round only once what holds the end back lets go: the race waits for it,
// however long past the last release, and ends as soon as it does.
TEST_F(LastBallClaimJourney, TheLastBallEndsTheRoundOnlyOnceWhatHoldsItsEndBackLetsGo) {
  EnterLanternFestival();
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  const Ref<SceneObject> room = SceneObject::Find("BingoRoom");
  ASSERT_TRUE(room);
  const auto game = room->GetComponent<BingoRoomController>()->BingoGame();
  const auto hold = New<HoldBack>();
  game->AdvanceToGameEndInterceptor()->AddCriteriaNotifier(hold);
  DaubToTheLastBall();
  player.Wait(8);  // past the last release's interval, twice over
  EXPECT_EQ(GamePlayer::RoomState(), "Base Layer.Race") << "the end waits while it is held back";
  hold->LetGo();
  player.WaitUntil(
      "the end of the race", [] { return GamePlayer::RoomState() != "Base Layer.Race"; }, 3);
  game->AdvanceToGameEndInterceptor()->RemoveCriteriaNotifier(hold);
  player.WaitFor("post_bingo_reward_dialog", 30);
  player.Wait(1.5);
  player.CollectRewards();
}

// The wait after a round's last ball is that round's: left before the wait is over, the round takes
// it along, and the next round, begun meanwhile, plays on.
TEST_F(LastBallClaimJourney, TheWaitAfterALastBallEndsNoLaterRound) {
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    type->secondsPerRelease = 60;
  }
  SetStoredLevel(4);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  Events::EventManager::Broadcast(Events::NoMoreFiniteBallsEvent{});
  player.Tap("game_hud_root_view/Top/Home");
  player.Tap("message_two_actions_dialog/Positive");
  player.WaitForLobby();

  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  // Past the first round's minute: an end that comes meanwhile must be this round's own.
  for (int step = 0; step < 240 && GamePlayer::RoomState() == "Base Layer.Race"; ++step) {
    player.Wait(0.25);
  }
  EXPECT_NE(GamePlayer::RoomState(), "Base Layer.Banner") << "out of balls, with balls to come";
  EXPECT_NE(GamePlayer::RoomState(), "Base Layer.ExtraBallsEntrance");
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
