#include <functional>
#include <tuple>

#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "engine/input/pointer_event.h"
#include "engine/runtime/time.h"
#include "engine/ui/controls/button.h"
#include "features/tournaments/dialogs/tournament_reward_dialogs.h"
#include "features/tournaments/flash/flash_tournament_manager.h"
#include "features/tournaments/super/super_tournament_manager.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/features/tournament_bracket.gen.h"
#include "tests/support/client/test_server.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/game/tournament_fixture.h"
#include "ui/presentation/view_presentation_manager.h"

namespace Tarnix::Game::Tournament {
namespace {

using namespace Testing;

constexpr char kBracketOver[] = "flash_tournament_bracket_over_dialog";

/// The device's clock, and so the local server's, starts a minute before a flash bracket closes.
class FlashBracketJourney : public JourneyTest {
 protected:
  static EngineOptions AMinuteBeforeABracketCloses() {
    EngineOptions options = JourneyEngineOptions();
    options.steppedClock = DateTime(2025, 3, 14, 19, 4);
    return options;
  }
  FlashBracketJourney() : JourneyTest(AMinuteBeforeABracketCloses()) {}

  /// At the tournament world's level the game opens on the world map.
  void BootOnTheMap() {
    SetStoredLevel(10);
    Launch();
    player.WaitForTheWorldMap();
    Settle();
    CloseWhatOpensAtStart();
  }

  /// The collection levels' intro, and a bracket-over dialog when the bracket that the built-in
  /// data knew had ended before the first login. They wait for each other.
  void CloseWhatOpensAtStart() {
    for (int i = 0; i < 3; ++i) {
      player.Wait(1);
      if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
      if (player.Sees(kBracketOver)) {
        player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
        player.WaitUntilGone(kBracketOver);
      }
    }
  }

  static TournamentId ClientBracket() {
    return FlashTournamentManagerFactory::GetManager()
        ->LoadTournamentRoomByGroupId(FlashTournamentGroupId())
        ->GetTournamentId();
  }
  int ServerBracket() {
    return server.Stored<UserFlashTournamentDataMessage>("UserFlashTournamentData")->bracketId;
  }
};

TEST_F(FlashBracketJourney, AClosingBracketBringsTheNextAndTheBracketOverDialog) {
  BootOnTheMap();
  const TournamentId first = ClientBracket();
  ASSERT_TRUE(first.IsFlashTournament());
  EXPECT_EQ(first.FlashBracketId(), ServerBracket());
  const auto room = FlashTournamentManagerFactory::GetManager()->LoadTournamentRoomByGroupId(
      FlashTournamentGroupId());
  const int64_t left = room->GetTimeRemaining(Core::TimeUtils::Now());
  ASSERT_GT(left, 0);

  // Wait out the bracket: the client asks for the next one when it has closed.
  const int updates = server.CountCalls<UpdateFlashTournamentsMessage>();
  player.WaitFor(kBracketOver, static_cast<double>(left) + 30);
  EXPECT_GT(server.CountCalls<UpdateFlashTournamentsMessage>(), updates);
  player.Wait(0.8);
  player.Screenshot("flash_bracket_over");
  const TournamentId next = ClientBracket();
  EXPECT_GT(next.FlashBracketId(), first.FlashBracketId());
  EXPECT_EQ(next.FlashBracketId(), ServerBracket());
  const auto flash = FlashTournamentManagerFactory::GetManager();
  EXPECT_TRUE(player.SeesText(flash->MostRecentBracketName() + " has ended"));
  EXPECT_TRUE(player.SeesText(flash->BracketName() + " has just begun"));
  EXPECT_GT(FlashTournamentManagerFactory::GetManager()
                ->LoadTournamentRoomByGroupId(FlashTournamentGroupId())
                ->GetTimeRemaining(Core::TimeUtils::Now()),
            0);

  player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
  player.WaitUntilGone(kBracketOver);
  Flush();
  ExpectServerAgrees();

  // After a restart the client opens on the same, new bracket, and says nothing more of it.
  RestartEngine();
  BootOnTheMap();
  EXPECT_EQ(ClientBracket().FlashBracketId(), next.FlashBracketId());
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(kBracketOver));
}

TEST_F(FlashBracketJourney, ABracketThatClosedWhileThePlayerWasAwayIsNewsOnceAtTheNextStart) {
  BootOnTheMap();
  const TournamentId first = ClientBracket();
  ASSERT_TRUE(first.IsFlashTournament());
  Flush();

  // Away for ten minutes, while brackets closed, and then back a moment later in the same one.
  int told = 0;
  for (const double away : {600.0, 5.0}) {
    RestartEngine(away);
    SetStoredLevel(10);
    Launch();
    player.WaitForTheWorldMap();
    Settle();
    for (int look = 0; look < 4; ++look) {
      player.Wait(1);
      if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
      if (!player.CanTap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close")) continue;
      ++told;
      player.Wait(0.6);
      player.Screenshot("flash_bracket_over_after_restart");
      player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
      player.WaitUntilGone(kBracketOver);
    }
    Flush();
  }
  EXPECT_GT(ClientBracket().FlashBracketId(), first.FlashBracketId());
  EXPECT_EQ(told, 1) << "a new bracket is news once";
}

TEST_F(FlashBracketJourney, TheNewBracketsNewsWaitsBehindAnOpenDialogAndComesOncePerBracket) {
  BootOnTheMap();
  const TournamentId first = ClientBracket();
  const int64_t left = FlashTournamentManagerFactory::GetManager()
                           ->LoadTournamentRoomByGroupId(FlashTournamentGroupId())
                           ->GetTimeRemaining(Core::TimeUtils::Now());
  ASSERT_GT(left, 0);
  player.Tap("lobby_hud_view/Settings");
  player.WaitFor("settings_dialog");

  // The bracket closes and the next arrives while the settings are open: the news waits.
  player.Wait(static_cast<double>(left) + 20);
  ASSERT_GT(ClientBracket().FlashBracketId(), first.FlashBracketId());
  EXPECT_TRUE(player.SeesNo(kBracketOver)) << "a background notice waits for the open dialog";
  player.Screenshot("flash_bracket_news_behind_settings");
  player.Tap("settings_dialog/Close");
  player.WaitUntilGone("settings_dialog");
  player.WaitFor(kBracketOver, 5);
  player.Wait(0.6);
  player.Screenshot("flash_bracket_news_after_settings");
  player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
  player.WaitUntilGone(kBracketOver);

  // The rest of that bracket, with the client's refreshes, brings no second notice.
  const TournamentId next = ClientBracket();
  const int64_t rest = FlashTournamentManagerFactory::GetManager()
                           ->LoadTournamentRoomByGroupId(FlashTournamentGroupId())
                           ->GetTimeRemaining(Core::TimeUtils::Now());
  ASSERT_GT(rest, 20);
  player.Wait(static_cast<double>(rest) - 10);
  EXPECT_EQ(ClientBracket().FlashBracketId(), next.FlashBracketId());
  EXPECT_TRUE(player.SeesNo(kBracketOver)) << "one bracket is news once";
  ExpectServerAgrees();
}

TEST_F(FlashBracketJourney, ABracketThatClosesDuringARoundIsToldOfOnTheWayOutOfTheRoom) {
  BootOnTheMap();
  const TournamentId first = ClientBracket();
  ASSERT_TRUE(first.IsFlashTournament());
  player.Tap("lobby_hud_view/WorldMap/Classic");
  player.EnterRoom("Moonlit Garden");
  // The round's race begins a few seconds before the bracket closes.
  const auto left = [] {
    return FlashTournamentManagerFactory::GetManager()
        ->LoadTournamentRoomByGroupId(FlashTournamentGroupId())
        ->GetTimeRemaining(Core::TimeUtils::Now());
  };
  player.WaitUntil("the bracket's last seconds", [&] { return left() <= 15; }, 400);
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  ASSERT_EQ(ClientBracket(), first) << "the race began before the bracket closed";
  const int64_t leftAtRace = left();
  const double raceStart = Time::PreciseNow();
  bool closedInRace = false;
  bool toldInRace = false;
  player.WaitUntil(
      "the end of the race",
      [&] {
        if (GamePlayer::RoomState() != "Base Layer.Race") return true;
        closedInRace = closedInRace || ClientBracket() != first;
        toldInRace = toldInRace || player.Sees(kBracketOver);
        player.DaubWhatWasCalled();
        return false;
      },
      400);
  ASSERT_TRUE(closedInRace) << "the next bracket came during the race: " << leftAtRace
                            << " s left as it began, " << Time::PreciseNow() - raceStart
                            << " s of race";
  EXPECT_FALSE(toldInRace) << "no news over the cards";
  // Nor over the rewards and the next round's card picker: the news waits for the way home.
  player.CollectRewards();
  player.WaitUntil(
      "the way home",
      [&] {
        for (const char* close : {"level_up_dialog/Close", "super_tournament_hub_dialog/Close"})
          if (player.CanTap(close)) player.Tap(close);
        return player.CanTap("game_hud_root_view/Top/Home");
      },
      30);
  EXPECT_TRUE(player.SeesNo(kBracketOver));
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitFor(kBracketOver, 30);
  player.Wait(0.8);
  player.Screenshot("flash_bracket_over_after_round");
  EXPECT_TRUE(player.SeesText(FlashTournamentManagerFactory::GetManager()->BracketName() +
                              " has just begun"));
  player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
  player.WaitUntilGone(kBracketOver);
  player.WaitForLobby();
  ExpectServerAgrees();
}

// A flash round entered as its bracket closes: the picker warns that the bracket ends first, and
// the round, once paid, plays out. Its daubs pay as any round's, the player sees the results, and
// only then does the room give way to the lobby and the news of the next bracket.
TEST_F(FlashBracketJourney, AFlashRoundThatOutlastsItsBracketIsWarnedOfPlayedOutAndPaid) {
  BootOnTheMap();
  const TournamentId first = ClientBracket();
  ASSERT_TRUE(first.IsFlashTournament());
  player.OpenTheTournamentWorld();
  player.FindRoom("Flash Frenzy");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("flash_tournament_reward_dialog", 30);
  player.Wait(0.6);
  EXPECT_EQ(player.Read("flash_tournament_reward_dialog/Panel/Title/Label"),
            "Flash prizes: " + FlashTournamentManagerFactory::GetManager()->BracketName());
  player.Screenshot("flash_prizes_before_the_first_round");
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  player.PlayTournament();
  player.ChooseCards(1);
  player.WaitFor("message_two_actions_dialog/Buttons/Positive", 10);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("This bracket closes before a round can end"));
  player.Screenshot("flash_bracket_closes_before_the_round");
  const int64_t tickets = Balance(Currencies::Tickets);
  player.Tap("message_two_actions_dialog/Buttons/Positive");
  player.WaitForTheRace();
  EXPECT_EQ(Balance(Currencies::Tickets), tickets - 2) << "the card: the hub took the entry";
  ASSERT_EQ(ClientBracket(), first) << "the race began before the bracket closed";
  const int64_t experience = Core::UserInfo::Instance()->Experience();

  bool closedInRace = false;
  player.WaitUntil(
      "the end of the race",
      [&] {
        if (GamePlayer::RoomState() != "Base Layer.Race") return true;
        closedInRace = closedInRace || ClientBracket() != first;
        player.DaubWhatWasCalled();
        return false;
      },
      400);
  ASSERT_TRUE(closedInRace) << "the next bracket came during the race";
  player.CollectRewards();
  EXPECT_GT(Core::UserInfo::Instance()->Experience(), experience) << "the daubs paid";
  player.WaitForLobby();
  player.WaitFor(kBracketOver, 30);
  player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
  player.WaitUntilGone(kBracketOver);
  ExpectServerAgrees();
}

// The hub takes a match's entry with the bracket's last minute left, and the player waits at the
// picker's warning until the bracket has closed, which takes the room away. The entry, which
// bought no round, comes back with the next bracket.
TEST_F(FlashBracketJourney, AnEntryWhoseBracketClosesBeforeItsFirstRoundIsGivenBack) {
  BootOnTheMap();
  const TournamentId first = ClientBracket();
  ASSERT_TRUE(first.IsFlashTournament());
  player.OpenTheTournamentWorld();
  player.FindRoom("Flash Frenzy");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("flash_tournament_reward_dialog", 30);
  player.Wait(0.6);
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  const int64_t tickets = Balance(Currencies::Tickets);
  player.PlayTournament();
  player.WaitUntil(
      "the entry paid on both sides",
      [&] { return StoredBalance(Currencies::Tickets) == tickets - 10; }, 20);
  EXPECT_EQ(Balance(Currencies::Tickets), tickets - 10);
  player.ChooseCards(1);
  player.WaitFor("message_two_actions_dialog/Buttons/Positive", 10);

  player.WaitUntil("the lobby", [&] { return player.IsInLobby(); }, 90);
  player.Wait(0.5);
  player.Screenshot("flash_entry_bracket_closed_at_the_warning");
  player.WaitFor(kBracketOver, 60);
  player.Wait(0.8);
  player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Close");
  player.WaitUntilGone(kBracketOver);
  Settle();
  EXPECT_GT(ClientBracket().FlashBracketId(), first.FlashBracketId());
  EXPECT_EQ(Balance(Currencies::Tickets), tickets) << "the entry that bought no round";
  EXPECT_EQ(StoredBalance(Currencies::Tickets), tickets);
  ExpectServerAgrees();
}

// Cards picked twice before the warning that the bracket closes came bring one warning, not a
// second that waits behind it and that the room, leaving, would not take with it.
TEST_F(FlashBracketJourney, CardsPickedTwiceAsTheBracketClosesWarnOnce) {
  BootOnTheMap();
  player.OpenTheTournamentWorld();
  player.FindRoom("Flash Frenzy");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitFor("flash_tournament_reward_dialog", 30);
  player.Wait(0.6);
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  player.PlayTournament();
  player.WaitUntil("the card picker", [&] { return player.CanChooseCards(1); }, 30);
  player.Wait(0.5);
  // Two picks in the frame before the warning loads.
  player.ClickInOneFrame({"card_picker_view_0/Button_0", "card_picker_view_0/Button_0"});
  player.WaitFor("message_two_actions_dialog/Buttons/Negative", 10);
  player.Wait(0.5);
  player.Tap("message_two_actions_dialog/Buttons/Negative");
  player.WaitUntilGone("message_two_actions_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("message_two_actions_dialog")) << "a second warning came after";
}

TEST_F(FlashBracketJourney, PlayNowOnTheNextBracketOpensItsHubWithItsHeaderAndScoreBar) {
  BootOnTheMap();
  player.OpenTheTournamentWorld();
  const auto room = FlashTournamentManagerFactory::GetManager()->LoadTournamentRoomByGroupId(
      FlashTournamentGroupId());
  const int64_t left = room->GetTimeRemaining(Core::TimeUtils::Now());
  player.WaitFor(kBracketOver, static_cast<double>(left) + 30);
  player.Wait(0.8);
  player.Tap(std::string(kBracketOver) + "/Panel/Body/Buttons/Play");
  player.WaitFor("flash_tournament_reward_dialog", 30);
  player.Tap("flash_tournament_reward_dialog/Panel/Close");
  player.WaitForTournamentHub();
  EXPECT_TRUE(player.SeesTheWholeHub("flash_hub_from_play_now"));
}

// The prizes of closed brackets are asked for by the room's resting state and by the hub, and a
// second ask can come while the first one's dialog still waits or shows. The prize then has one
// dialog: a second would come up again after the Collect and pay nothing with its own. So for a
// flash bracket's prize and a super bracket's.
TEST_F(FlashBracketJourney, APrizeAskedForTwiceBeforeItsCollectShowsOneDialog) {
  constexpr char kCollect[] = "flash_tournament_collect_reward_dialog";
  const std::pair<const char*, std::function<void()>> kinds[] = {
      {"UserFlashTournamentRewardData",
       [] { FlashTournamentManagerFactory::GetManager()->PresentRewards(); }},
      {"UserSuperTournamentRewardData",
       [] { SuperTournamentManager::Instance()->PresentRewards(); }},
  };
  for (const auto& [model, present] : kinds) {
    server.EditStored<UserFlashTournamentRewardListMessage>(
        model, [](UserFlashTournamentRewardListMessage& list) {
          list.values = TournamentFixture::BracketRewards()->values;
        });
  }
  BootOnTheMap();
  for (const auto& [model, present] : kinds) {
    SCOPED_TRACE(model);
    present();
    present();
    player.WaitFor(kCollect, 3);
    const int64_t coins = Balance(Currencies::Coins);
    player.Wait(0.5);
    player.Tap(std::string(kCollect) + "/Panel/Body/Collect");
    player.WaitUntilGone(kCollect, 3);
    player.Wait(2);
    EXPECT_TRUE(player.SeesNo(kCollect)) << "the prize came up again after its Collect";
    EXPECT_EQ(Balance(Currencies::Coins), coins + 1000);
    // Once collected, a later ask has nothing to show.
    present();
    player.Wait(1);
    EXPECT_TRUE(player.SeesNo(kCollect));
  }
  Flush();
  ExpectServerAgrees();
}

// A reply may name thousands of closed brackets' prizes. Their collect dialogs come one at a time,
// each queued once the one before it is collected: queued all at once, each refusal of a twin and
// each place in the queue walked every dialog already there, and the frame of the ask took seconds.
TEST_F(FlashBracketJourney, ThousandsOfPrizesWaitInTheQueueOneDialogAtATime) {
  constexpr char kCollect[] = "flash_tournament_collect_reward_dialog";
  constexpr int kPrizes = 3000;
  constexpr int kFirstBracket = 100000;
  using Prize = FlashTournamentRewardViewController::Prize;
  const std::tuple<const char*, Core::PowerUpDraws::PrizeKind, std::function<void()>> kinds[] = {
      {"UserFlashTournamentRewardData", Core::PowerUpDraws::PrizeKind::Flash,
       [] { FlashTournamentManagerFactory::GetManager()->PresentRewards(); }},
      {"UserSuperTournamentRewardData", Core::PowerUpDraws::PrizeKind::Super,
       [] { SuperTournamentManager::Instance()->PresentRewards(); }},
  };
  for (const auto& [model, kind, present] : kinds) {
    server.EditStored<UserFlashTournamentRewardListMessage>(
        model, [](UserFlashTournamentRewardListMessage& list) {
          list.values.clear();
          for (int i = 0; i < kPrizes; ++i) {
            list.values.push_back(
                TournamentFixture::BracketRewards(kFirstBracket + i)->values.front());
          }
        });
  }
  BootOnTheMap();
  const auto manager = UI::ViewPresentationManager::Instance();
  for (const auto& [model, kind, present] : kinds) {
    SCOPED_TRACE(model);
    const auto held = [&, kind = kind] {
      int count = 0;
      for (int i = 0; i < kPrizes; ++i) {
        const auto probe = New<UI::UniqueValuePresentViewAction<Prize>>(
            Delegate<void()>(), Prize{kind, kFirstBracket + i});
        if (manager->Find(probe, UI::ViewPresentation::Background) ||
            manager->Find(probe, UI::ViewPresentation::Immediate))
          ++count;
      }
      return count;
    };
    present();
    EXPECT_EQ(held(), 1) << "every prize's dialog was queued at once";
    // A second ask, as the hub makes over the room's, passes over the prize that the first holds
    // and offers the next.
    present();
    EXPECT_EQ(held(), 2);
    // Each Collect pays its prize and brings the next.
    for (int prize = 0; prize < 2; ++prize) {
      player.WaitFor(kCollect, 3);
      const int64_t coins = Balance(Currencies::Coins);
      player.Wait(0.5);
      player.Tap(std::string(kCollect) + "/Panel/Body/Collect");
      player.WaitUntil("the next prize", [&] { return Balance(Currencies::Coins) > coins; }, 3);
      EXPECT_EQ(Balance(Currencies::Coins), coins + 1000);
      player.WaitFor(kCollect, 3);
      EXPECT_EQ(held(), 2);
    }
  }
}

}  // namespace
}  // namespace Tarnix::Game::Tournament
