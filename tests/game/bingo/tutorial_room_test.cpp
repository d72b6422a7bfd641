#include <algorithm>
#include <stdexcept>

#include "core/events/event_manager.h"
#include "game/bingo/tutorials/tutorial_bingo_room.h"
#include "game_data/events/round_events.h"
#include "input/audio/audio_controller.h"
#include "tests/game/bingo/round_fixture.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Bingo::Testing {
namespace {

using Tarnix::Testing::RunSeconds;

using TutorialRoomTest = RoundTest;

// The practice round's parts in the real round: balls come only when the script calls them, the
// one power-up lands on the scripted number, and after that it rests for the rest of the round.
TEST_F(TutorialRoomTest, TheScriptCallsTheBallsAndThePowerUpFiresOnce) {
  AppConstants::Instance()->Data()->powerUpChargeAmountPerDaub = 112000;
  const auto queue = New<TutorialPowerUpQueue>();
  const auto cooldown = New<TutorialPowerUpCooldown>();
  powerUps->Configure(
      {.powerUpMeter = New<PowerUps::PowerUpMeter>(std::vector{336000, 896000, 896000}),
       .powerUpQueue = queue,
       .powerUpCooldown = cooldown});

  // Card 0 holds 68, and the first three balls are other numbers of that card.
  const auto deal = MakeDeal({.bingoCount = 10, .bingoTimes = {}});
  auto& numbers = deal->cards[0]->numbers;
  if (std::ranges::find(numbers, 68) == numbers.end()) numbers[20] = 68;
  const std::vector<int> firstBalls{numbers[0], numbers[5], numbers[10]};
  for (const int number : firstBalls) std::erase(deal->ballTrain, number);
  deal->ballTrain.insert(deal->ballTrain.begin(), firstBalls.begin(), firstBalls.end());

  const Ref<IRoom> room = RoomList::Instance()->LoadById(1);
  const auto gameData = New<GameData>(deal);
  const auto model =
      New<BallTrainModel>(gameData->BallTrain(), IRoomExtensions::GetGameType(room), nullptr);
  const auto game = New<BingoGame>();
  game->Configure({.room = room,
                   .powerUpController = powerUps,
                   .powerUpChargeMultiplier = 1,
                   .gameData = gameData,
                   .ballTrainModel = model,
                   .caller = New<TutorialBallCallerController>(3, 3.5f, model),
                   .rewardDataSource = New<BingoGameRewardDataSource>(room)});
  games.push_back(game);
  game->StartGame(true);
  RunSeconds(20);
  EXPECT_TRUE(game->GetBallTrain()->GetAllCalledBallNumbers().empty()) << "none by time";

  const Ref<IBingoCardController> card = game->CardCollection()->GetCardForIndex(0);
  for (int call = 1; call <= 3; ++call) {
    Events::EventManager::Broadcast(CallBallTutorialEvent(1));
    EXPECT_EQ(std::ssize(game->GetBallTrain()->GetAllCalledBallNumbers()), call);
    EXPECT_TRUE(card->DaubTile(firstBalls[call - 1]));
  }
  ASSERT_EQ(powerUps->PowerUpChargeLevel(), 1);

  EXPECT_FALSE(card->TileHasSpecialTile(68));
  const int stock = queue->AvailablePowerUpAmount();
  powerUps->HandlePowerUpButtonPressed();
  EXPECT_TRUE(card->TileHasSpecialTileType(68, SpecialTileType::FreeDaub));
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(TutorialPowerUp::kPowerUpId, 1), 1);
  EXPECT_EQ(queue->AvailablePowerUpAmount(), stock) << "the practice's daub is free";

  RunSeconds(30);
  EXPECT_TRUE(powerUps->IsPowerUpOnCooldown());
  EXPECT_EQ(powerUps->PowerUpCooldownTimeRemaining(), 1000);
  EXPECT_EQ(powerUps->PowerUpCooldownPercentageRemaining(), 1);
  // Daubs during the rest charge nothing, and the button does nothing.
  Events::EventManager::Broadcast(CallBallTutorialEvent(2));
  for (const int number : game->GetBallTrain()->GetAllCalledBallNumbers()) card->DaubTile(number);
  EXPECT_EQ(powerUps->PowerUpChargeLevel(), 0);
  powerUps->HandlePowerUpButtonPressed();
  EXPECT_EQ(powerUps->UsedPowerUps().GetTotalCount(), 1);
}

// The practice room gives the lobby its music back when it is left, and not when its controller
// goes, which may be long after, once the last of the tutorial's actions and views lets it go.
TEST_F(TutorialRoomTest, TheRoomBringsBackTheLobbysMusicWhenLeftAndNotWhenItGoes) {
  const auto music = [] { return Core::AudioController::Instance()->CurrentBGMFilename(); };
  const Ref<SceneObject> parent = SceneObject::Create("Room");
  auto room = TutorialBingoRoomController::Make(parent, nullptr, nullptr);
  Core::AudioController::Instance()->PlayBGMusic("room_background");
  room->Reset();
  Tarnix::Testing::RunFrames(2);
  EXPECT_EQ(music(), "lobby_background.wav");

  Core::AudioController::Instance()->PlayBGMusic("room_background");
  room = nullptr;
  Tarnix::Testing::RunFrames(2);
  EXPECT_EQ(music(), "room_background.wav") << "a controller that goes changes no music";
}

/// A game type's set-up that fails on this deal.
class FailingSetUp final : public Core::IHook<IBingoGame, std::vector<Ref<GameCard>>> {
 public:
  std::vector<Ref<GameCard>> GetValue(const IBingoGame&, std::vector<Ref<GameCard>>) override {
    throw std::runtime_error("no cards for this deal");
  }
};

class HoldEnds final : public Events::IEventListener<Events::DelayedConnectionErrorHandledEvent> {
 public:
  void AttachToEvents() override { Listen<Events::DelayedConnectionErrorHandledEvent>(this); }
  void OnEventReceived(const Events::DelayedConnectionErrorHandledEvent&) override { ++count; }
  int count = 0;
};

// A deal that fails to be set up after a round leaves that round's end behind it: the room holds no
// round, and leaving it ends the hold on a lost connection's error once, not again for the round
// that had already gone.
TEST_F(TutorialRoomTest, ADealThatFailsToBeSetUpLeavesNoRoundThatWentBehind) {
  const Ref<SceneObject> parent = SceneObject::Create("Room");
  const auto room = TutorialBingoRoomController::Make(parent, nullptr, nullptr);
  room->HandleGameDataReceived(New<GameData>(MakeDeal({})));
  ASSERT_TRUE(IBingoGameExtensions::IsValid(room->BingoGame()));

  const auto ends = New<HoldEnds>();
  ends->AttachToEvents();
  BingoGame::PreGameSetupHooks().AddHook(New<FailingSetUp>());
  EXPECT_THROW(room->HandleGameDataReceived(New<GameData>(MakeDeal({.seed = 2}))),
               std::runtime_error);
  BingoGame::PreGameSetupHooks().Clear();
  EXPECT_FALSE(IBingoGameExtensions::IsValid(room->BingoGame())) << "the round that went";
  EXPECT_EQ(ends->count, 1);
  room->Reset();
  EXPECT_EQ(ends->count, 1) << "ended twice";
}

class TutorialRoomViewTest : public Tarnix::Testing::ViewTest {};

// A practice room that is let go without being left, as when the game starts over under it, goes
// with its last holder, and its card picker with it, which holds it only weakly.
TEST_F(TutorialRoomViewTest, ARoomLetGoWithoutBeingLeftGoesWithItsPanels) {
  // The rooms' pathfinding is the round's, which this room never starts.
  Tarnix::Testing::AllowLoggedError("Manager not set for PathfindingManagerFactory");
  StartViews();
  const Ref<SceneObject> parent = SceneObject::Create("Room");
  auto room = TutorialBingoRoomController::Make(parent, nullptr, nullptr);
  room->SetCurrentRoomId(1);
  RunSeconds(3);
  EXPECT_TRUE(Tarnix::Testing::GoesWhenLetGo(room, 5)) << "held by its own card picker";
}

}  // namespace
}  // namespace Tarnix::Game::Bingo::Testing
