#include <array>
#include <string>

#include "base/format.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

constexpr char kStore[] = "currency_store_dialog";
constexpr std::array<const char*, 3> kTabs = {"Coins", "Gems", "Tickets"};

/// Every button that sells a currency opens the currency store on that currency's tab.
class StoreDoorsJourney : public JourneyTest {
 protected:
  /// Waits for the store, and checks that the tab shows and no other.
  void ExpectTheStoreOn(const std::string& tab, const std::string& door) {
    player.WaitFor(Format("{0}/Pages/{1}", kStore, tab), 10);
    player.Wait(0.6);
    for (const char* other : kTabs)
      EXPECT_EQ(player.Sees(Format("{0}/Pages/{1}", kStore, other)), tab == other)
          << door << " opens the " << tab << " tab, not " << other;
  }

  void CloseTheStore() {
    player.Tap(Format("{0}/Panel/Close", kStore));
    player.WaitUntilGone(kStore);
  }
};

// The lobby's counters, and the profile's purses (the profile opens from the level block).
TEST_F(StoreDoorsJourney, TheLobbysCountersAndTheProfilesPursesOpenTheirOwnTab) {
  Boot();
  for (const char* tab : kTabs) {
    SCOPED_TRACE(tab);
    player.Tap(Format("lobby_hud_view/Top/{0}", tab));
    ExpectTheStoreOn(tab, Format("the lobby's {0} counter", tab));
    CloseTheStore();
  }
  player.Tap("lobby_hud_view/Level");
  player.WaitFor("profile_dialog");
  player.Wait(1);
  for (const char* tab : kTabs) {
    SCOPED_TRACE(tab);
    player.Tap(Format("profile_dialog/Stores/{0}", tab));
    ExpectTheStoreOn(tab, Format("the profile's {0}", tab));
    CloseTheStore();
    EXPECT_TRUE(player.Sees("profile_dialog")) << "the profile waits under the store";
  }
}

// A paid card that the player can't pay opens the gems, and scratches nothing.
TEST_F(StoreDoorsJourney, TheScratchersPaidCardWithoutGemsOpensTheGems) {
  server.EditStored<MysteryBox::MysteryBoxDataMessage>("ScratcherData",
                                                       [](MysteryBox::MysteryBoxDataMessage& box) {
                                                         box.numFreeTimesPlayed = 1;
                                                         box.lastFreePlay = 0x7fffffff;
                                                       });
  SetStoredLevel(3);
  SetStoredBalance(Currencies::ScratchCards, 0);
  SetStoredBalance(Currencies::Gems, 0);
  offerScratcher = true;
  Boot();
  player.OpenFromTheGamesMenu("Scratcher");
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Paid", 5);
  player.Wait(0.5);
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Paid");
  ExpectTheStoreOn("Gems", "the scratcher");
  player.Screenshot("store_from_scratcher");
  CloseTheStore();
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Paid")) << "nothing was scratched";
  EXPECT_EQ(Balance(Currencies::Gems), 0);
  ExpectServerAgrees();
}

// Cards that the player can't pay start no countdown: the store sells the tickets.
TEST_F(StoreDoorsJourney, CardsThePlayerCantPayOpenTheTicketsInsteadOfTheCountdown) {
  SetStoredBalance(Currencies::Tickets, 1);
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.ChooseCards(1);
  ExpectTheStoreOn("Tickets", "the countdown");
  player.Screenshot("store_from_countdown");
  EXPECT_TRUE(player.SeesNo("waiting_countdown_dialog"));
  EXPECT_EQ(Balance(Currencies::Tickets), 1);
  CloseTheStore();
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game
