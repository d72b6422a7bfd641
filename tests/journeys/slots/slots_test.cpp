#include <algorithm>
#include <map>
#include <set>

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "client/context/login_controller.h"
#include "engine/animation/animator.h"
#include "engine/graphics/sprite.h"
#include "engine/ui/image.h"
#include "features/economy/slots/slots_hud_view.h"
#include "features/economy/slots/slots_manager.h"
#include "features/economy/slots/slots_reel_scroll.h"
#include "features/economy/slots/slots_view.h"
#include "features/economy/slots/slots_view_controller.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/shop/slots.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "server/core.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game::Slots {
namespace {

using namespace Testing;
using MysteryBox::MysteryBoxDataMessage;

constexpr int kReels = 3;

class SlotsJourney : public JourneyTest {
 protected:
  void OpenSlots() {
    player.OpenFromTheGamesMenu("Slots");
    player.WaitFor("slots_dialog/Panel/Body/Spin", 3);
    player.Wait(0.5);
  }

  /// What the player sees through the window: for each row from the top, the picture of each reel.
  std::vector<std::vector<std::string>> ShownRows() {
    std::vector<std::vector<std::string>> rows(3, std::vector<std::string>(kReels));
    for (int reel = 0; reel < kReels; ++reel) {
      auto symbols = player.FindAll(Format("slots_dialog/Reel{0}/Symbol", reel));
      EXPECT_EQ(Count(symbols), 3) << "reel " << reel << " shows three symbols at rest";
      std::ranges::sort(symbols, std::ranges::greater(),
                        [](const Ref<SceneObject>& symbol) { return symbol->Position().y; });
      for (int row = 0; row < std::min(3, Count(symbols)); ++row) {
        const auto& sprite = symbols[row]->GetComponent<Image>()->GetSprite();
        rows[row][reel] = sprite ? sprite->Name() : "";
      }
    }
    return rows;
  }

  /// The pictures of the rows that show one symbol on every reel, in any order.
  std::multiset<std::string> WinningRows() {
    std::multiset<std::string> won;
    for (const auto& row : ShownRows()) {
      if (std::ranges::all_of(row, [&](const auto& picture) { return picture == row[0]; }))
        won.insert(row[0]);
    }
    return won;
  }

  static std::multiset<std::string> PicturesOfPayout(int payoutId) {
    std::multiset<std::string> pictures;
    for (const auto& symbol : SlotsManager::Instance()->GetWinningSymbolsForPayout(payoutId))
      pictures.insert(symbol->SymbolImage());
    return pictures;
  }

  void WaitForRest() {
    player.WaitUntil("the reels to stop", [&] { return player.CanTap("slots_dialog/Close"); }, 8);
  }
};

// Before its first spin the window shows no row that looks like a win, which would promise a prize
// that nobody won: opened again and again, with reels dealt anew each time.
TEST_F(SlotsJourney, TheReelsRestOnNoWinningRowBeforeTheFirstSpin) {
  Boot();
  for (int opening = 0; opening < 12; ++opening) {
    OpenSlots();
    if (opening == 0) player.Screenshot("slots_at_rest");
    EXPECT_TRUE(WinningRows().empty()) << "opening " << opening << ": " << *WinningRows().begin();
    player.PressBack();
    player.WaitUntilGone("slots_dialog");
  }
}

// A first start plays on the built-in data while the login is on its way, and that data knows none
// of the player's plays: the games stay shut until the server has said whether a free spin is
// due, and then the slots ask for a paid one when the free one is used already.
TEST_F(SlotsJourney, NoFreeSpinOnTheBuiltInDataBeforeTheLoginHasAnswered) {
  const RefusalWatch refusals;
  int64_t now = 0;
  server.WithPlayer([&](Server::Call& call) { now = call.Now(); });
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [&](MysteryBoxDataMessage& box) {
    box.numFreeTrials = 0;
    box.lastFreePlay = now;
  });
  SetStoredBalance(Currencies::Gems, 12);
  server.SetLatency(6);
  Launch();
  player.WaitForLobby();
  ASSERT_FALSE(Core::LoginController::Instance()->isLoggedIn);
  player.Tap("lobby_hud_view/Bottom/Games");
  if (player.CanTap("lobby_hud_view/Bottom/Games/Menu/Slots"))
    player.Tap("lobby_hud_view/Bottom/Games/Menu/Slots");
  player.Wait(1);
  const bool offered = player.Sees("slots_dialog/Spin/Free");
  EXPECT_FALSE(offered) << "a free spin offered on the built-in data";
  // A player so offered spins, and the server, for which the free play is used, refuses it.
  if (offered) player.Tap("slots_dialog/Spin/Free");
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; }, 20);
  player.Wait(2);
  if (player.Sees("slots_dialog")) {
    WaitForRest();
    player.PressBack();
    player.WaitUntilGone("slots_dialog");
  }
  if (player.Sees("lobby_hud_view/Bottom/Games/Menu/Slots")) player.PressBack();
  player.Wait(0.5);
  OpenSlots();
  EXPECT_TRUE(player.Sees("slots_dialog/Spin/Paid"));
  EXPECT_TRUE(player.SeesNo("slots_dialog/Spin/Free"));
  player.PressBack();
  player.WaitUntilGone("slots_dialog");
  ExpectServerAgrees();
}

// A brand-new player's free spin, shut on the built-in data, opens when the login answers.
TEST_F(SlotsJourney, ANewPlayersFreeSpinOpensOnceTheLoginHasAnswered) {
  const RefusalWatch refusals;
  server.SetLatency(3);
  Launch();
  player.WaitForLobby();
  player.WaitUntil("the login", [] { return Core::LoginController::Instance()->isLoggedIn; }, 20);
  player.Wait(1);
  OpenSlots();
  ASSERT_TRUE(player.Sees("slots_dialog/Spin/Free"));
  player.Tap("slots_dialog/Spin/Free");
  WaitForRest();
  EXPECT_TRUE(player.Sees("slots_dialog/Spin/Paid")) << "the free spin is spent";
  player.PressBack();
  player.WaitUntilGone("slots_dialog");
  ExpectServerAgrees();
}

TEST_F(SlotsJourney, AFreeSpinThenAPaidOneStopOnWhatTheyPay) {
  // The free spin pays two rows of cherries (payout 4), the first paid one the three-row jackpot
  // (payout 9).
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.freeScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.freeScriptedOutcome->data = {{1, 4}};
    box.paidScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.paidScriptedOutcome->data = {{1, 9}};
  });
  SetStoredBalance(Currencies::Gems, 12);
  Boot();
  player.Screenshot("slots_lobby_button");

  OpenSlots();
  EXPECT_TRUE(player.Sees("slots_dialog/Spin/Free"));
  EXPECT_TRUE(player.SeesNo("slots_dialog/Spin/Paid"));
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row0/Amount"), "+100");
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row4/Amount"), "+25");
  player.Screenshot("slots_before");
  // A balance for every currency that the pay table pays, and the one that a spin costs.
  for (const auto& currency :
       {Currencies::Coins, Currencies::Gems, Currencies::Tickets, Currencies::Keys}) {
    const std::string counter = Format("slots_dialog/Wallet/{0}/Amount", currency.name);
    ASSERT_TRUE(player.Sees(counter)) << currency.name;
    EXPECT_EQ(ParseInt64(Replace(player.Read(counter), ",", "")).value_or(-1), Balance(currency))
        << currency.name;
  }

  const int64_t coins = Balance(Currencies::Coins);
  const int64_t tickets = Balance(Currencies::Tickets);
  const int64_t gems = Balance(Currencies::Gems);
  player.Tap("slots_dialog/Spin/Free");
  EXPECT_EQ(Balance(Currencies::Coins), coins + 200) << "the play is over before the reels stop";
  EXPECT_EQ(Balance(Currencies::Tickets), tickets);
  EXPECT_EQ(Balance(Currencies::Gems), gems) << "a free spin costs nothing";
  player.Wait(0.8);
  player.Screenshot("slots_spinning");
  player.PressBack();
  EXPECT_TRUE(player.Sees("slots_dialog")) << "the back button waits for the reels";
  player.WaitFor("slots_dialog/Banner/Win", 6);
  EXPECT_EQ(WinningRows(), PicturesOfPayout(4));
  EXPECT_EQ(Count(PicturesOfPayout(4)), 2);
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row0/Amount"), "+200") << "two rows of cherries";
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row1/Amount"), "+25");
  player.Wait(0.35);
  EXPECT_TRUE(player.Sees("slots_dialog/Line0") || player.Sees("slots_dialog/Line1") ||
              player.Sees("slots_dialog/Line2"));
  player.Screenshot("slots_won");
  WaitForRest();

  // The free spin is spent: the next costs 5 gems.
  player.WaitFor("slots_dialog/Spin/Paid");
  EXPECT_EQ(player.Read("slots_dialog/Spin/Paid/Cost"), "5");
  player.Wait(1.5);
  player.Screenshot("slots_paid");
  player.Tap("slots_dialog/Spin/Paid");
  EXPECT_EQ(Balance(Currencies::Gems), gems - 5);
  EXPECT_EQ(Balance(Currencies::Keys) >= 2, true);
  player.WaitFor("slots_dialog/Banner/BigWin", 6);
  EXPECT_EQ(WinningRows(), PicturesOfPayout(9)) << "a jackpot fills every row";
  player.Wait(0.4);
  player.Screenshot("slots_jackpot");
  WaitForRest();

  player.Tap("slots_dialog/Close");
  player.WaitUntilGone("slots_dialog");
  ExpectServerAgrees();
}

// The pay table's amounts are the server's: a row paid twice shows the whole of its sum, even past
// the most an int holds.
TEST_F(SlotsJourney, ARowPaidTwiceShowsItsWholeSumPastTheMostAnIntHolds) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.freeScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.freeScriptedOutcome->data = {{1, 4}};  // two rows of cherries
  });
  auto& symbols = server.GameModel<WinningSymbolListMessage>("SlotsWinningSymbols").values;
  symbols.front()->rewardGroupMessage->currencyAmounts.front()->amount = 1'500'000'000;
  Boot();
  OpenSlots();
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row0/Amount"), "+1500000000");
  player.Tap("slots_dialog/Spin/Free");
  player.WaitFor("slots_dialog/Banner/Win", 6);
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row0/Amount"), "+3000000000");
  player.Wait(0.4);
  player.Screenshot("slots_paid_twice_past_an_int");
}

// A payout that names more winning rows than the window holds wins the rows that the window shows,
// all of them: the reels keep their length, and the pay table counts, and flies, no more rows.
TEST_F(SlotsJourney, APayoutOfMoreRowsThanTheWindowHoldsWinsEveryRowItShows) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.freeScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.freeScriptedOutcome->data = {{1, 4}};  // rows of cherries
  });
  for (auto& entry :
       server.GameModel<WinningSymbolsForPayoutListMessage>("SlotsWinningSymbolsForPayout")
           .values) {
    if (entry->payoutId == 4) entry->winningSymbolIds.assign(600, entry->winningSymbolIds.front());
  }
  Boot();
  OpenSlots();
  const Ref<SlotsView> view = player.Find("slots_dialog")->GetComponent<SlotsView>();
  ASSERT_TRUE(view);
  const int length = view->Reels().front()->SymbolCount();
  player.Tap("slots_dialog/Spin/Free");
  EXPECT_EQ(view->Reels().front()->SymbolCount(), length);
  player.WaitFor("slots_dialog/Banner/BigWin", 6);
  EXPECT_EQ(Count(WinningRows()), 3);
  EXPECT_EQ(player.Read("slots_dialog/PayTable/Row0/Amount"), "+300") << "three rows of cherries";
  WaitForRest();
}

// A symbol that the server lists beyond the pay table wins a row on the reels but lights no row of
// the table: the rows that do light fly their own rewards' pictures, not those of the symbols that
// came before them in the payout.
TEST_F(SlotsJourney, ARowFliesItsOwnRewardWhenAnEarlierSymbolHasNoRow) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.freeScriptedOutcome = New<IntToIntDictionaryMessage>();
    box.freeScriptedOutcome->data = {{1, 4}};
  });
  auto& symbols = server.GameModel<WinningSymbolListMessage>("SlotsWinningSymbols").values;
  const auto beyond = New<WinningSymbolMessage>();
  beyond->symbolId = Count(symbols) + 1;
  beyond->letter = "D";
  beyond->symbolImage = symbols.back()->symbolImage;
  beyond->rewardImage = "currency_gems";
  beyond->rewardGroupMessage = symbols.back()->rewardGroupMessage;
  symbols.push_back(beyond);
  for (auto& entry :
       server.GameModel<WinningSymbolsForPayoutListMessage>("SlotsWinningSymbolsForPayout")
           .values) {
    if (entry->payoutId == 4) entry->winningSymbolIds = {beyond->symbolId, 1};  // then cherries
  }
  Boot();
  OpenSlots();
  player.Tap("slots_dialog/Spin/Free");
  player.WaitFor("slots_dialog/Banner/Win", 6);
  player.Wait(0.5);
  std::set<std::string> flown;
  for (const Ref<SceneObject>& icon : player.FindAll("slot_reward_item/Hop/Icon")) {
    const Ref<Image> image = icon->GetComponent<Image>();
    if (image->IsEnabled() && image->GetSprite()) flown.insert(image->GetSprite()->Name());
  }
  EXPECT_EQ(flown, std::set<std::string>{"currency_coins"}) << "the cherries' row flies coins";
  WaitForRest();
}

TEST_F(SlotsJourney, WithoutGemsTheStoreOpensAndNothingTurns) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.numFreeTimesPlayed = 1;
    box.lastFreePlay = 0x7fffffff;
  });
  SetStoredBalance(Currencies::Gems, 2);
  Boot();
  OpenSlots();
  const auto before = ShownRows();
  player.Tap("slots_dialog/Spin/Paid");
  player.WaitFor("currency_store_dialog/Pages/Gems");
  player.Wait(0.6);
  EXPECT_EQ(Balance(Currencies::Gems), 2);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  player.Wait(0.5);
  EXPECT_EQ(ShownRows(), before) << "the reels didn't move";
  EXPECT_TRUE(player.SeesNo("slots_dialog/Banner/Lose"));
  ExpectServerAgrees();
}

TEST_F(SlotsJourney, ABoxStillLockedSpinsOntoALossAndChargesNothing) {
  server.EditStored<MysteryBoxDataMessage>("SlotsData", [](MysteryBoxDataMessage& box) {
    box.minLevel = 5;
    box.numFreeTimesPlayed = 1;
    box.lastFreePlay = 0x7fffffff;
  });
  // The lobby's games button opens with the scratcher, at level 3.
  SetStoredLevel(3);
  SetStoredBalance(Currencies::Gems, 12);
  Boot();
  OpenSlots();
  const int64_t coins = Balance(Currencies::Coins);
  player.Tap("slots_dialog/Spin/Paid");
  player.WaitFor("slots_dialog/Banner/Lose", 6);
  EXPECT_TRUE(WinningRows().empty()) << "no row lines up";
  EXPECT_EQ(Balance(Currencies::Gems), 12);
  EXPECT_EQ(Balance(Currencies::Coins), coins);
  WaitForRest();
  player.PressBack();
  player.WaitUntilGone("slots_dialog");
  ExpectServerAgrees();
}

// The free-spin state presents the screen as the HUD's button does. While one is up, a second is
// refused, from either: closing the first leaves the lobby, not another slots screen.
TEST_F(SlotsJourney, ASecondSlotsScreenIsRefusedWhileOneIsHeld) {
  Boot();
  OpenSlots();
  SlotsViewController::Present(New<SlotsViewController>(), UI::ViewPresentation::Immediate);
  player.Wait(0.6);
  EXPECT_EQ(player.FindAll("slots_dialog").size(), 1u);
  player.PressBack();
  player.WaitUntilGone("slots_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo("slots_dialog"));
}

// Two fingers on a spin in one frame: the free one plays once, and the paid one that the player
// can't afford opens one store.
TEST_F(SlotsJourney, TwoFingersOnASpinPlayOnceAndOpenOneStore) {
  SetStoredBalance(Currencies::Gems, 2);
  Boot();
  OpenSlots();
  const int64_t coins = Balance(Currencies::Coins);
  player.ClickInOneFrame({"slots_dialog/Spin/Free", "slots_dialog/Spin/Free"});
  WaitForRest();
  EXPECT_TRUE(player.SeesNo("currency_store_dialog")) << "no second, paid spin was asked for";
  ExpectServerAgrees();
  EXPECT_EQ(server.Stored<MysteryBoxDataMessage>("SlotsData")->numFreeTimesPlayed, 1);
  EXPECT_GE(Balance(Currencies::Coins), coins);

  player.ClickInOneFrame({"slots_dialog/Spin/Paid", "slots_dialog/Spin/Paid"});
  player.WaitFor("currency_store_dialog/Pages/Gems");
  player.Wait(0.6);
  EXPECT_EQ(player.FindAll("currency_store_dialog").size(), 1u);
  const auto kinds = UI::ViewPresentationManager::Instance()->ControllerKinds();
  EXPECT_EQ(std::ranges::count_if(kinds,
                                  [](const std::string& kind) {
                                    return kind.find("CurrencyStoreViewController") != kind.npos;
                                  }),
            1);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  player.Wait(0.6);
  EXPECT_TRUE(player.SeesNo("currency_store_dialog")) << "no second store after the first";
  EXPECT_EQ(Balance(Currencies::Gems), 2);
}

// A dialog that goes in the middle of a spin (a connection error's, say) takes the reels' stops
// with it: none is heard after it has gone.
TEST_F(SlotsJourney, ADialogThatGoesMidSpinLeavesNoReelStopBehind) {
  SetStoredBalance(Currencies::Gems, 12);
  Boot();
  const auto audio = Core::AudioController::Instance();
  const auto heardAStop = [&] {
    for (int frame = 0; frame < 200; ++frame) {
      player.Wait(1 / 60.0);
      if (audio->IsPlayingSFX(SlotsViewController::kReelStopSoundName)) return true;
    }
    return false;
  };
  OpenSlots();
  player.Tap("slots_dialog/Spin/Free");
  EXPECT_TRUE(heardAStop()) << "a spin that runs to its end";
  WaitForRest();

  player.Tap("slots_dialog/Spin/Paid");
  player.Wait(0.2);
  player.Find("slots_dialog")->GetComponent<UI::Dialog>()->Hide();
  player.WaitUntilGone("slots_dialog");
  EXPECT_FALSE(heardAStop()) << "a reel stopped after its dialog had gone";
}

// A machine whose template came without its animator, which turns the reels and gives the buttons
// back, took a spin, paid it and stood still: it goes unseen, as one without its view does, and the
// lobby stays live.
TEST_F(SlotsJourney, AMachineWithoutItsAnimatorGoesUnseenAndTakesNoSpin) {
  SetStoredBalance(Currencies::Gems, 12);
  Boot();
  StripBuiltInTemplate<Animator>("slots_dialog");
  ExpectLoggedError("\"slots_dialog\" came without what it shows");
  player.OpenFromTheGamesMenu("Slots");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("slots_dialog"));
  EXPECT_TRUE(player.Sees("lobby_hud_view")) << "the lobby stands, live";
  EXPECT_EQ(Balance(Currencies::Gems), 12);
  ExpectServerAgrees();
}

// The button stays in the lobby's HUD, kept for the next visit, once the lobby has let go of its
// controller: it keeps nothing of that controller.
TEST_F(SlotsJourney, AButtonLetGoOfKeepsNothingOfItsController) {
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  const Ref<SlotsHUDView> view =
      player.Find("lobby_hud_view/Bottom/Games/Menu/Slots")->GetComponent<SlotsHUDView>();
  ASSERT_TRUE(view);
  auto controller = New<SlotsHUDViewController>();
  controller->Present(view);
  controller->Dismiss();
  EXPECT_TRUE(GoesWhenLetGo(controller));
}

}  // namespace
}  // namespace Tarnix::Game::Slots
