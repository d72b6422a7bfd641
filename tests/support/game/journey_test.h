#pragma once

#include <string>

#include "base/object.h"
#include "base/subscription.h"
#include "tests/support/client/client_test.h"
#include "tests/support/game/game_player.h"

namespace Tarnix {
class GenerateAndStartBingoGameMessage;
}

namespace Tarnix::Testing {

/// The test engine's options. It draws only when GLIMMERHALL_SCREENSHOTS is set, to 1 or to a size
/// such as 1024x768; without that, `player.Screenshot` does nothing.
EngineOptions JourneyEngineOptions();
/// The same at `size`, as a suite instantiated with sizes asks.
EngineOptions JourneyEngineOptions(Vector2Int size);
/// The same, but always drawing off screen: for journeys whose screenshots are their point. With a
/// size, at that size, as a suite instantiated with sizes asks.
EngineOptions DrawnJourneyOptions();
EngineOptions DrawnJourneyOptions(Vector2Int size);

/// The whole game, booted from its real scenes against the local server in this process.
///
///     class ShopJourney : public JourneyTest {};
///     TEST_F(RoundJourney, FourCardsCostEightTickets) {
///       SetStoredLevel(5);  // and `server.EditStored`, `server.GameModel`: before the boot
///       Boot();
///       player.CloseCollectionLevelsIntro();
///       player.EnterRoom("Moonlit Garden");
///       const int64_t tickets = Balance(Currencies::Tickets);
///       player.StartRound({.cards = 4});
///       EXPECT_EQ(Balance(Currencies::Tickets), tickets - 8);
///       player.Screenshot("countdown");
///       ExpectServerAgrees();
///     }
class JourneyTest : public ServerTest {
 protected:
  explicit JourneyTest(EngineOptions options = JourneyEngineOptions())
      : ServerTest(std::move(options)) {}

  /// Fails the test if any object kept for its next user (a pooled or kept view, a recycled
  /// row) still keeps its last user, or a load for it, alive; then quits.
  void TearDown() override;

  /// Asks for the first scene, as `main` does. No frame runs.
  void Launch();
  /// Launches, and waits until the lobby shows and no request is under way.
  void Boot();
  /// For a player whose level opens the game on the world map: launches, waits until the map shows
  /// and no request is under way, and closes what the start shows over it.
  void BootOnTheWorldMap();
  /// Quits as a player would, and boots on the same data.
  void Restart(double secondsAway = 1);
  void RestartAfterCrash(double secondsAway = 1);

  /// Runs frames until no blocking request is left.
  void Settle();
  /// Sends the queued change events, and waits until the server has confirmed them all. A refusal
  /// fails the test.
  void Flush();
  /// Flushes, and compares every balance, the level, the experience and the cards played and won
  /// with the server's.
  void ExpectServerAgrees();
  /// The dialog `name`, just presented, comes up under a finger whose tap then leaves its screen
  /// (as a tap on Play does): it gives back its turn, and comes again on a new view once the
  /// held dialogs are let go.
  void GiveBackTheTurnOf(const std::string& name);

  /// The client's own figure, which may be ahead of what its counters show.
  int64_t Balance(NamedCurrency currency) const;
  int64_t StoredBalance(NamedCurrency currency);
  // The client sees these at its next login.
  void SetStoredBalance(NamedCurrency currency, int64_t amount);
  /// Before the boot: the keys that a test counts come from chests and videos alone, for no goal
  /// that a round meets pays keys beside them.
  void DropTheGoalsThatPayKeys();

  /// On the results of a round that won chests: the chests that they show are the chest tiles that
  /// the round reported daubed, by `multiplier`; the keys then open them all, one key a chest, and
  /// the server agrees. Saves `screenshot` of the opened chests.
  void ExpectTheChestsWonToOpenWithKeys(int multiplier, const std::string& screenshot);
  /// On the results of a round that won chests: on to the keys' offer, which the player takes, and
  /// on until the opened chests stand still beside Continue.
  void OpenTheChestsWithKeys();

  /// The last start of a round that reached the server; a failure, and an empty request, if none
  /// did.
  Ref<GenerateAndStartBingoGameMessage> LastStart() const;

  GamePlayer player;
  /// Unless this is set, every launch finds the daily bonus just claimed, and its dialog stays
  /// away.
  bool offerDailyBonus = false;
  /// Unless this is set, every launch finds the free intro looks owned, and their dialogs stay
  /// away.
  bool offerLooksIntro = false;
  /// Likewise the bet modes' introduction, which a player from their level meets in the lobby.
  bool offerBetModesIntro = false;
  /// Unless this is set, every launch finds the scratcher's free card just played, so that it
  /// doesn't open by itself in the lobby.
  bool offerScratcher = false;
  /// Unless this is set, the server shows no interstitials, which would come after any round.
  bool offerInterstitials = false;
  /// Unless this is set, no button offers a video, whose offer replaces some buttons to buy.
  bool offerVideos = false;
  /// Unless this is set, every launch finds the server's news, its rating request and the day's
  /// login streak already shown.
  bool offerNotices = false;
  /// Unless this is set, the news of each pathfinding room counts as already shown.
  bool offerRoomNews = false;
  /// Unless this is set, the server runs no limited-time events, whose notices open by themselves.
  bool offerEvents = false;
  /// Unless this is set, the server promotes none of the maker's other games after the login, even
  /// when a journey gives its data such a promotion (the sample data has none).
  bool offerPromotion = false;
  /// Unless this is set, the server has no first-time tutorial, so that its offer doesn't cover
  /// the lobby of a new account; and no tutorial plays before the server's first answer, since the
  /// game's first-start data has it.
  bool offerFirstTutorial = false;

 private:
  Subscription _tutorialsHeld;

  // By id, for the whole catalogue.
  int64_t BalanceOf(int currencyId) const;
  int64_t StoredBalanceOf(int currencyId);
};

}  // namespace Tarnix::Testing
