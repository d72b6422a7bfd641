#include "base/format.h"
#include "client/models/app_strings.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/rect_transform.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text_graphic.h"
#include "features/economy/rewards/core_rewards.h"
#include "game/bingo/cards/bingo_card_controller.h"
#include "game/bingo/cards/card_collection.h"
#include "game/bingo/energy_bets/energy_bet_pay_table_view_controller.h"
#include "game/bingo/room/bingo_room_controller.h"
#include "game/bingo/round/bingo_game.h"
#include "game/bingo/round/bingo_game_result.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "protocol/messages/bingo/setup/game_type.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "server/call.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kPicker[] = "card_picker_high_stake_dialog";
constexpr char kStepper[] = "card_picker_high_stake_dialog/Panel/Stakes/Stepper";
constexpr char kPayTable[] = "energy_bet_pay_table_view";
/// A deal of the local server in which three of four cards finish a line well before the room's
/// other players take their bingos, and the fourth doesn't.
constexpr uint64_t kThreeLinesDeal = 2357;
/// One in which just one of four cards finishes a line before the room's other players.
constexpr uint64_t kOneLineDeal = 4;
/// One in which four cards daub gift squares before the round ends.
constexpr uint64_t kChestsDeal = 11;

/// Sugar Lane stakes tickets on every card. Its pay table: any bingoed card pays twice the bet,
/// two cards five times from a bet of 20, three cards ten times from a bet of 50.
class EnergyBetJourney : public JourneyTest {
 protected:
  EnergyBetJourney() : JourneyTest(DrawnJourneyOptions()) {}
  explicit EnergyBetJourney(const EngineOptions& options) : JourneyTest(options) {}

  void EnterSugarLane() {
    Boot();
    player.EnterRoom("Sugar Lane");
    player.WaitFor(kPicker);
    player.WaitFor(Format("{0}/Rows/Tier2", kPayTable));
    player.Wait(0.5);
  }

  std::string Bet() { return player.Read(Format("{0}/Value", kStepper)); }

  /// Whether the stepper's button looks as if it can step, rather than greyed at its end.
  bool LooksLive(std::string_view button) {
    const auto image = player.Find(Format("{0}/{1}", kStepper, button))->GetComponent<Image>();
    return image && image->ShownSprite() == image->GetSprite();
  }
  std::string TierAmount(int tier) {
    return player.Read(Format("{0}/Rows/Tier{1}/Amount/Label", kPayTable, tier));
  }
  bool TierLocked(int tier) {
    return player.Sees(Format("{0}/Rows/Tier{1}/Locked", kPayTable, tier));
  }
  std::string CardPrice(int index) {
    return player.Read(Format("card_picker_view_{0}/Tray/Cost", index));
  }

  Ref<Bingo::BingoGame> Round() const {
    const auto room =
        SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
    if (!room) return nullptr;
    const auto game = room->BingoGame();
    return game ? As<Bingo::BingoGame>(game) : nullptr;
  }

  struct Outcome {
    int bingoedCards = 0;
    int64_t tickets = 0;
    OrderedMap<int, int> payoutCounts;
  };

  /// Plays the dealt round by taps, claiming every line, up to its reward dialog; then what it
  /// paid.
  Outcome PlayByTaps() {
    player.WaitForTheRace();
    // The room lets the round go after its post-game.
    const Ref<Bingo::BingoGame> played = Round();
    player.PlayItOut();
    player.WaitUntil(
        "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
    Outcome outcome;
    if (const auto result = played ? played->Result() : nullptr) {
      outcome.bingoedCards = result->numberOfCardsBingoed;
      outcome.payoutCounts = result->energyBetPayoutCounts;
      for (const auto& reward : result->rewards) {
        const auto tickets = As<Rewards::CurrencyReward>(reward);
        if (tickets && tickets->CurrencyId() == Currencies::Tickets.id)
          outcome.tickets += tickets->Amount();
      }
    }
    return outcome;
  }
};

TEST_F(EnergyBetJourney, ABetOfTwentyOnFourCardsCosts80AndThreeBingoedCardsPay100) {
  SetStoredBalance(Currencies::Tickets, 1000);
  EnterSugarLane();

  // A thousand tickets leave enough for five rounds of four cards at 50 a card.
  EXPECT_EQ(Bet(), "50");
  EXPECT_EQ(TierAmount(0), "100");
  EXPECT_EQ(TierAmount(1), "250");
  EXPECT_EQ(TierAmount(2), "500");
  EXPECT_FALSE(TierLocked(2)) << "A bet of 50 opens the top tier.";
  EXPECT_EQ(CardPrice(3), "200");
  EXPECT_TRUE(player.Sees(Format("{0}/Header", kPayTable))) << "beside the picker, its own ribbon";
  // The bet multiplies the round's coins and experience, not the tickets of the pay table.
  EXPECT_EQ(player.Read(Format("{0}/Panel/Stakes/Special/Label", kPicker)), "Coins & XP ×2");
  player.Screenshot("energy_bet_picker_50");

  for (int step = 0; step < 6; ++step) player.Tap(Format("{0}/Minus", kStepper));
  EXPECT_EQ(Bet(), "20");
  EXPECT_TRUE(LooksLive("Minus")) << "the room's least bet is 5";
  EXPECT_EQ(TierAmount(0), "40");
  EXPECT_EQ(TierAmount(1), "100");
  EXPECT_EQ(TierAmount(2), "200") << "A locked tier still shows what it would pay.";
  EXPECT_TRUE(TierLocked(2));
  EXPECT_FALSE(TierLocked(1));
  EXPECT_EQ(CardPrice(0), "20");
  EXPECT_EQ(CardPrice(3), "80");
  player.Screenshot("energy_bet_picker_20");

  server.WithPlayer([](Server::Call& call) { call.Random().seed(kThreeLinesDeal); });
  const int64_t before = Balance(Currencies::Tickets);
  player.ChooseCards(4);
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Tickets), before - 80);
  EXPECT_TRUE(player.SeesNo(kPayTable)) << "The pay table goes when the countdown begins.";
  player.WaitUntilGone("waiting_countdown_dialog", 15);

  const Outcome outcome = PlayByTaps();
  EXPECT_EQ(outcome.bingoedCards, 3);
  EXPECT_EQ(outcome.tickets, 100)
      << "Three cards at 20 are paid by the two-card tier: the top one is locked.";
  ASSERT_EQ(outcome.payoutCounts.size(), 1u);
  EXPECT_EQ(outcome.payoutCounts.GetOr(2), 1) << "paid once, by the two-card tier";
  // Once each reward's "+amount" has risen from it and faded.
  player.Wait(3);
  player.Screenshot("energy_bet_reward");
  EXPECT_EQ(Balance(Currencies::Tickets), before - 80 + 100);
  ExpectServerAgrees();

  // The next picker starts from the tickets again, not from the last bet.
  // The round's experience reaches the next level, which opens a room: its dialog comes while the
  // room goes on to the picker, or over the picker.
  player.CollectRewards();
  player.Wait(1);
  if (player.CanTap("level_up_dialog/Panel/Close")) player.Tap("level_up_dialog/Panel/Close");
  player.WaitFor(Format("{0}/Rows/Tier2", kPayTable), 30);
  player.Wait(0.5);
  EXPECT_EQ(Bet(), "50");
  EXPECT_FALSE(TierLocked(2));
}

// A record that sells thousands of counts and pays thousands of tiers shows no more of them than a
// round can use: the counts of a dozen cards, the most that a level may play, and the tiers of up
// to as many bingoed cards, where the frame that showed them made an item and a row for each.
TEST_F(EnergyBetJourney, ARoomOfThousandsOfCountsAndTiersShowsWhatARoundCanReach) {
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId != 3) continue;
    const Ref<CardCostMessage> row = room->cardCostMessages[0];
    const Ref<EnergyBetPayoutMessage> tier = room->roomReward->energyBetPayouts->data[1];
    room->cardCostMessages.clear();
    room->roomReward->energyBetPayouts->data.Clear();
    for (int count = 1; count <= 3000; ++count) {
      room->cardCostMessages.push_back(Server::CopyOf(*row));
      room->cardCostMessages.back()->cardCount = count;
      room->roomReward->energyBetPayouts->data[count] = Server::CopyOf(*tier);
    }
  }
  SetStoredBalance(Currencies::Tickets, 1000);
  Boot();
  player.EnterRoom("Sugar Lane");
  player.WaitFor(kPicker);
  player.WaitFor(Format("{0}/Rows/Tier2", kPayTable));
  // Rows past the panel's foot and items past its side are laid out all the same, unseen.
  const auto laidOut = [this](std::string_view container) {
    return player.Find(container)->ActiveChildren().size();
  };
  player.WaitUntil("a dozen items and rows", [&] {
    return laidOut(Format("{0}/Panel/Cards", kPicker)) >= 12 &&
           laidOut(Format("{0}/Rows", kPayTable)) >= 12;
  });
  player.Wait(1);
  EXPECT_EQ(laidOut(Format("{0}/Panel/Cards", kPicker)), 12u);
  EXPECT_EQ(laidOut(Format("{0}/Rows", kPayTable)), 12u);
  const auto lastTitle = player.Find(Format("{0}/Rows", kPayTable))
                             ->FindChild("Tier11/Title")
                             ->GetComponentInChildren<TextGraphic>();
  ASSERT_TRUE(lastTitle);
  EXPECT_EQ(lastTitle->GetText(),
            Core::AppStrings::Instance()->StringForKey("ENERGY_BET:PAY_TABLE:CARDS", 12));
  player.Screenshot("energy_bet_thousands_of_rows");
}

// The bet goes down in fives to the least that the room takes, where its − greys and stays.
TEST_F(EnergyBetJourney, TheBetStopsAtFiveWhereItsMinusGreys) {
  SetStoredBalance(Currencies::Tickets, 1000);
  EnterSugarLane();
  for (int step = 0; step < 9; ++step) player.Tap(Format("{0}/Minus", kStepper));
  EXPECT_EQ(Bet(), "5");
  player.Wait(0.3);
  player.Screenshot("energy_bet_picker_least");
  EXPECT_FALSE(LooksLive("Minus"));
  EXPECT_TRUE(LooksLive("Plus"));
  EXPECT_FALSE(player.CanTap(Format("{0}/Minus", kStepper)));
  EXPECT_EQ(CardPrice(3), "20");
}

// A pay table shown again while it is still on its way out, or in the frame it went, shows its
// rows and follows the stepper, whenever the end of the hide it cut short comes.
TEST_F(EnergyBetJourney, APayTableShownAgainAsItGoesKeepsItsRowsAndFollowsTheStepper) {
  SetStoredBalance(Currencies::Tickets, 1000);
  EnterSugarLane();
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  ASSERT_TRUE(room && room->PayTable());
  const Ref<Bingo::EnergyBetPayTableViewController> table = room->PayTable();
  for (const double after : {0.0, 0.05, 0.15}) {
    SCOPED_TRACE(Format("shown again {0} s after it began to go", after));
    table->Dismiss();
    if (after > 0) player.Wait(after);
    table->Present();
    player.Wait(1);
    ASSERT_TRUE(player.Sees(Format("{0}/Rows/Tier2", kPayTable)));
    EXPECT_EQ(TierAmount(0), "100");
    player.Tap(Format("{0}/Plus", kStepper));
    player.Tap(Format("{0}/Minus", kStepper));
    player.Tap(Format("{0}/Minus", kStepper));
    EXPECT_EQ(Bet(), "45");
    EXPECT_EQ(TierAmount(0), "90") << "the rows follow the stepper";
    player.Tap(Format("{0}/Plus", kStepper));
  }
}

// Four cards at 35 stake 140; when one of them is bingoed, the first tier pays twice the bet.
TEST_F(EnergyBetJourney, OneBingoedCardOfFourAtThirtyFivePaysSeventy) {
  SetStoredBalance(Currencies::Tickets, 780);
  EnterSugarLane();
  EXPECT_EQ(Bet(), "35") << "780 tickets leave five rounds of four cards at 35";
  EXPECT_EQ(TierAmount(0), "70");

  server.WithPlayer([](Server::Call& call) { call.Random().seed(kOneLineDeal); });
  const int64_t before = Balance(Currencies::Tickets);
  player.ChooseCards(4);
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Tickets), before - 140);
  player.WaitUntilGone("waiting_countdown_dialog", 15);

  const Outcome outcome = PlayByTaps();
  EXPECT_EQ(outcome.bingoedCards, 1);
  EXPECT_EQ(outcome.tickets, 70);
  ASSERT_EQ(outcome.payoutCounts.size(), 1u);
  EXPECT_EQ(outcome.payoutCounts.GetOr(1), 1) << "paid once, by the one-card tier";
  player.Wait(3);
  player.Screenshot("energy_bet_one_card_35");
  EXPECT_EQ(Balance(Currencies::Tickets), before - 140 + 70);
  ExpectServerAgrees();
}

// A stake that wins nothing says so: the round's header and picture are those of a result, not of
// a win.
TEST_F(EnergyBetJourney, AStakeWithoutABingoClaimsNoWin) {
  SetStoredBalance(Currencies::Tickets, 1000);
  EnterSugarLane();
  for (int step = 0; step < 4; ++step) player.Tap(Format("{0}/Minus", kStepper));
  ASSERT_EQ(Bet(), "30");
  const int64_t before = Balance(Currencies::Tickets);
  player.ChooseCards(3);
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Tickets), before - 90);
  player.WaitUntilGone("waiting_countdown_dialog", 15);

  player.WaitForTheRace();
  player.PlayItOut(/*claim=*/false);
  player.WaitUntil(
      "the reward dialog", [this] { return player.Sees("post_bingo_reward_dialog"); }, 60);
  player.Wait(3);
  player.Screenshot("energy_bet_no_bingo");
  // The player lowered the stake from where the picker started it: it was never raised.
  EXPECT_EQ(player.Read("post_bingo_reward_dialog/Panel/Body/Word/StakeLost"),
            "Your stake for this round is spent.");
  const std::string header = player.Read("post_bingo_reward_dialog/Special/Header");
  EXPECT_NE(header, "Your stake paid off");
  EXPECT_NE(header, "A bingo bonanza!");
  const Ref<SceneObject> picture = player.Find("post_bingo_reward_dialog/Special/Picture");
  ASSERT_TRUE(picture);
  EXPECT_NE(picture->GetComponent<Image>()->GetSprite()->Name(), "collectibles_dialog_gold_trophy")
      << "a first-place medal for a round that won nothing";
  // The banner's words fit its room, which starts after the star.
  const auto words = player.Find("post_bingo_reward_dialog/Special/Banner/Text");
  ASSERT_TRUE(words);
  const auto text = words->GetComponent<SdfText>();
  EXPECT_GE(text->CaretX(0), words->GetComponent<RectTransform>()->GetRect().x)
      << "the banner's words run under its star";
  EXPECT_EQ(Balance(Currencies::Tickets), before - 90);
  player.CollectRewards();
  player.WaitUntil(
      "the next picker",
      [this] {
        if (player.CanTap("level_up_dialog/Close")) player.Tap("level_up_dialog/Close");
        return player.Sees(Format("{0}/Rows/Tier2", kPayTable));
      },
      30);
  ExpectServerAgrees();
}

// A staking room of one card count, paying by the patterns of each card: the pay table takes the
// place of the counts, and one button plays them at the chosen bet.
TEST_F(EnergyBetJourney, ARoomOfOneCountShowsThePayTableInThePickerAndPlaysAtTheBet) {
  for (const auto& type : server.GameModel<GameTypeListMessage>("GameTypeList").gameTypeMessages) {
    if (type->gameTypeId == 9) type->energyBetPayoutType = 2;
  }
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->roomId != 3) continue;
    room->cardCostMessages.resize(1);
    room->cardCostMessages[0]->cardCount = 4;
    const std::vector<std::string> names = {"BETMODE:CLASSIC", "BETMODE:DOUBLE",
                                            "BETMODE:HIGH_ROLLER"};
    int index = 0;
    for (auto& [key, payout] : room->roomReward->energyBetPayouts->data) {
      payout->appStringKeys = New<StringToStringDictionaryMessage>();
      payout->appStringKeys->data["name"] = names[index++];
    }
  }
  SetStoredBalance(Currencies::Tickets, 1000);
  Boot();
  player.EnterRoom("Sugar Lane");
  constexpr char kInPicker[] =
      "card_picker_speed_bingo_dialog/CardPickerEnergyBetPayTableContainer";
  player.WaitFor(Format("{0}/energy_bet_pay_table_view/Rows/Tier2", kInPicker));
  player.Wait(0.5);
  player.Screenshot("energy_bet_one_count_picker");
  EXPECT_TRUE(player.SeesNo("card_picker_view_0")) << "no counts to choose from";
  EXPECT_TRUE(player.SeesNo(Format("{0}/energy_bet_pay_table_view/Header", kInPicker)))
      << "the picker's title ribbon is the only one";
  EXPECT_EQ(player.Read(Format("{0}/energy_bet_pay_table_view/Rows/Tier2/Title", kInPicker)),
            "High roller");
  EXPECT_EQ(player.Read(Format("{0}/energy_bet_pay_table_view/Rows/Tier1/Secondary", kInPicker)),
            Core::AppStrings::Instance()->StringForKey("GAME_TYPE:PAY_TABLE:SECONDARY", 2));

  const int64_t before = Balance(Currencies::Tickets);
  player.Tap("card_picker_speed_bingo_dialog/Panel/Stakes/Stepper/Minus");
  player.Tap("card_picker_speed_bingo_dialog/Panel/Play");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Tickets), before - 4 * 45);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitFor("Card (3)", 30);
  ExpectServerAgrees();
}

// The chests of a staked round come by the stake's multiplier, as the results show, and the keys
// open them all at what a chest pays at any stake: the server keeps what they paid.
TEST_F(EnergyBetJourney, TheChestsOfAStakedRoundOpenAsTheServerPaysThem) {
  SetStoredBalance(Currencies::Tickets, 1000);
  SetStoredBalance(Currencies::Keys, 40);
  EnterSugarLane();
  server.WithPlayer([](Server::Call& call) { call.Random().seed(kChestsDeal); });
  player.ChooseCards(4);
  player.WaitFor("waiting_countdown_dialog");
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitFor("post_bingo_reward_dialog", 60);
  player.WaitFor("Chests/Won", 10);
  player.Wait(0.5);
  Flush();
  const auto rounds = server.ReceivedEvents<CompleteBingoGameChangeEventMessage>();
  ASSERT_FALSE(rounds.empty());
  const int multiplier = rounds.back()->gameRewardMultiplier;
  ASSERT_GE(multiplier, 2) << "a stake that multiplies the round";
  ExpectTheChestsWonToOpenWithKeys(multiplier, "energy_bet_chests_opened");
}

// The room stays for the next visit, but the pay table of a staking room goes once it is left,
// and with it the payouts it read of that room.
TEST_F(EnergyBetJourney, ALeftStakingRoomKeepsNoPayTable) {
  SetStoredLevel(2);
  EnterSugarLane();
  const auto room =
      SceneObject::Find("/Application/BingoRoom")->GetComponent<Bingo::BingoRoomController>();
  ASSERT_TRUE(room);
  const Weak<Bingo::EnergyBetPayTableViewController> table = room->PayTable();
  ASSERT_TRUE(table);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 20);
  player.Wait(1);
  EXPECT_FALSE(table) << "the left room still keeps its pay table";
}

// Backing out of the auto-daub offer returns to the picker with its pay table whole, and the bet
// is charged once, when the round starts.
TEST_F(EnergyBetJourney, BackFromTheAutoDaubOfferKeepsThePayTableAndChargesOnce) {
  SetStoredLevel(2);
  SetStoredBalance(Currencies::Tickets, 1000);
  EnterSugarLane();
  player.Tap(Format("{0}/Minus", kStepper));
  EXPECT_EQ(Bet(), "45");
  player.ChooseCards(4);
  player.WaitFor("auto_daub_dialog");
  player.Wait(0.5);
  player.Screenshot("energy_bet_auto_daub");
  player.Tap("auto_daub_dialog/Panel/Back");
  player.WaitUntilGone("auto_daub_dialog", 3);
  player.WaitFor(Format("{0}/Rows/Tier2", kPayTable));
  player.Wait(0.5);
  player.Screenshot("energy_bet_picker_again");
  EXPECT_EQ(player.FindAll(Format("{0}/Rows/Tier0", kPayTable)).size(), 1u)
      << "one row for each tier, no more";
  EXPECT_EQ(Bet(), "50") << "a new card selection starts from the tickets again";
  EXPECT_EQ(TierAmount(2), "500");
  EXPECT_EQ(Balance(Currencies::Tickets), 1000);

  player.ChooseCards(2);
  player.WaitFor("auto_daub_dialog");
  player.Wait(0.5);
  player.Tap("auto_daub_dialog/Panel/Skip");
  player.WaitFor("waiting_countdown_dialog");
  EXPECT_EQ(Balance(Currencies::Tickets), 1000 - 2 * 50);
  player.WaitUntilGone("waiting_countdown_dialog", 15);
  EXPECT_TRUE(player.SeesNo(kPayTable));
  ExpectServerAgrees();
}

/// The offers between the picker and the round open beside the pay table, not over it.
class EnergyBetScreensJourney : public EnergyBetJourney,
                                public ::testing::WithParamInterface<Vector2Int> {
 protected:
  EnergyBetScreensJourney() : EnergyBetJourney(DrawnJourneyOptions(GetParam())) {}

  static std::optional<Rect> AreaOf(std::string_view target) {
    const auto found = Sight::Named(target);
    return found.empty() ? std::nullopt : Sight::OwnArea(*found.front());
  }
};

TEST_P(EnergyBetScreensJourney, TheAutoDaubOfferSitsClearOfThePayTable) {
  SetStoredLevel(2);
  SetStoredBalance(Currencies::Tickets, 1000);
  EnterSugarLane();
  player.ChooseCards(4);
  player.WaitFor("auto_daub_dialog");
  player.Wait(0.5);
  player.Screenshot(Format("energy_bet_auto_daub_{0}x{1}", GetParam().x, GetParam().y));
  const auto panel = AreaOf("auto_daub_dialog/Panel");
  const auto table = AreaOf(kPayTable);
  ASSERT_TRUE(panel && table);
  EXPECT_FALSE(panel->Overlaps(*table));
  EXPECT_GE(panel->x, 0.f) << "and still on the screen";
  // In the middle of the screen where that clears the table, else just clear of it.
  const bool centred = std::abs(panel->Center().x - GetParam().x / 2.0f) < 4;
  const bool besideTheTable = table->x - panel->XMax() < 32;
  EXPECT_TRUE(centred || besideTheTable) << panel->x << " to " << panel->XMax();
  if (GetParam().x == 1600) EXPECT_TRUE(centred) << "the wide screen has room for it";
}

TEST_P(EnergyBetScreensJourney, TheStakePickerLeavesTheCalledButtonBelowItWhole) {
  SetStoredLevel(2);
  EnterSugarLane();
  const auto panel = AreaOf(Format("{0}/Panel", kPicker));
  const auto called = AreaOf("game_hud_root_view/Left/Table");
  ASSERT_TRUE(panel && called);
  EXPECT_FALSE(panel->Overlaps(*called)) << "the picker covers the button";
  EXPECT_GE(panel->y, 0.f) << "and still on the screen";
}

INSTANTIATE_TEST_SUITE_P(Sizes, EnergyBetScreensJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)));

}  // namespace
}  // namespace Tarnix::Game
