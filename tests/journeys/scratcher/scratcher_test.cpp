#include "assets/templates/prefab_loader.h"
#include "core/rules/display_value.h"
#include "core/time/time_utils.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "game/shell/notifications/app_local_notifications.h"
#include "input/audio/audio_controller.h"
#include "platform/ads/house_ad_network.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/features/mystery_box.gen.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/let_go.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/widgets/scratch/scratcher_effect.h"

namespace Tarnix::Game::MysteryBox {
namespace {

using namespace Testing;

class ScratcherJourney : public JourneyTest {
 protected:
  // The cover measures what is really drawn, so this one draws.
  ScratcherJourney() : JourneyTest(DrawnJourneyOptions()) {}

  /// The outcomes that the server's script deals, play by play.
  void ScriptOutcomes(OrderedMap<int, int> outcomes) {
    server.EditStored<MysteryBoxDataMessage>("ScratcherData", [&](MysteryBoxDataMessage& box) {
      box.overallScriptedOutcome = New<IntToIntDictionaryMessage>();
      box.overallScriptedOutcome->data = std::move(outcomes);
    });
  }

  /// Takes the free card that the dialog offers once it has come up.
  void PlayTheFreeCard() {
    player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Free", 5);
    player.Wait(0.5);
    player.Tap("scratcher_dialog/Panel/Body/Buttons/Free");
  }

  Ref<UI::ScratcherEffect> Foil() {
    return player.WaitFor("scratcher_dialog/Panel/Body/Card/Cover")
        ->GetComponent<UI::ScratcherEffect>();
  }

  /// One stroke across the card, at a height from -1 (bottom) to 1 (top).
  void Stroke(float height) {
    // Nearly its width, and the same share of it at any screen size.
    const auto card = Sight::OwnArea(*player.Find("scratcher_dialog/Panel/Body/Card"));
    ASSERT_TRUE(card);
    const Vector2 middle = card->Center();
    const Vector2 reach(card->width * 0.484375f, card->height * 0.4f * height);
    player.DragAt(middle + Vector2(-reach.x, reach.y), middle + Vector2(reach.x, reach.y), 0.35);
    player.Wait(0.2);
  }

  /// The prize's dialog, whichever came: collects a win, or waits out a loss.
  void FinishCard() {
    player.WaitUntil("a result", [&] { return Result(); }, 6);
    if (player.Sees("scratcher_win_dialog")) {
      player.Wait(0.6);
      player.Tap("scratcher_win_dialog/Panel/Body/Collect");
      player.WaitUntilGone("scratcher_win_dialog");
    } else {
      player.WaitUntilGone("scratcher_lose_dialog", 4);
    }
    player.Wait(0.4);
  }

  bool Result() const {
    return player.Sees("scratcher_win_dialog") || player.Sees("scratcher_lose_dialog");
  }

  /// How many of the card's cells are marked as the win, as losers, and as neither. A cell's
  /// marks and its animator's state must agree.
  struct Marks {
    int rewarded = 0, losers = 0, plain = 0;
    bool operator==(const Marks&) const = default;
  };
  Marks CellMarks() const {
    Marks marks;
    const auto prizes = player.Find("scratcher_dialog/Panel/Body/Card/Prizes");
    if (!prizes) return marks;
    for (SceneObject* cell : prizes->ActiveChildren()) {
      const bool rewarded = cell->FindChild("Rewarded")->IsActiveSelf();
      const bool loser = cell->FindChild("Loser")->IsActiveSelf();
      const auto animator = cell->GetComponent<UI::AnimatorStateMachineAdapter>();
      const char* state = rewarded ? "Rewarded" : loser ? "Loser" : "Default";
      EXPECT_TRUE(animator && animator->IsInState(state)) << state;
      EXPECT_FALSE(rewarded && loser);
      ++(rewarded ? marks.rewarded : loser ? marks.losers : marks.plain);
    }
    return marks;
  }

  /// What the coins counters show, or would show: the dialog hides the lobby's.
  static int64_t ShownCoins() {
    return Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(Currencies::Coins.id);
  }
};

TEST_F(ScratcherJourney, AFreeCardThenATicketThenGems) {
  // A win, a loss, then the top prize.
  ScriptOutcomes({{1, 2}, {2, 11}, {3, 3}});
  SetStoredLevel(3);
  SetStoredBalance(Currencies::ScratchCards, 1);
  SetStoredBalance(Currencies::Gems, 40);
  offerScratcher = true;
  Boot();
  const int64_t coins = Balance(Currencies::Coins);
  player.Tap("lobby_hud_view/Bottom/Games");
  EXPECT_EQ(player.Read("lobby_hud_view/Bottom/Games/Menu/Scratcher/Label"), "Scratch!");
  EXPECT_TRUE(player.SeesNo("lobby_hud_view/Bottom/Games/Menu/Scratcher/Name")) << "unlocked";

  // The first card is free, and its scripted prize is 500 coins: the lobby opens it by itself.
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons", 5);
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Free"));
  EXPECT_TRUE(player.SeesNo("scratcher_dialog/Panel/Body/Buttons/Paid"));
  player.Screenshot("scratcher_free");
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Free");
  EXPECT_EQ(Balance(Currencies::Coins), coins + 500) << "the play is over before the scratching";
  const int64_t shownBefore = ShownCoins();
  EXPECT_TRUE(player.SeesNo("scratcher_dialog/Panel/Body/Buttons/Free"));

  // The cover comes off only once three quarters of it are gone.
  const auto foil = Foil();
  player.Tap("scratcher_dialog/Panel/Close");
  EXPECT_TRUE(player.Sees("scratcher_dialog")) << "no leaving in the middle of a card";
  Stroke(0.75f);
  Stroke(-0.75f);
  player.Screenshot("scratcher_scratching");
  EXPECT_EQ(CellMarks(), (Marks{0, 0, 8})) << "the card's cells start plain";
  EXPECT_LT(foil->GetProgress(), 0.75f);
  EXPECT_TRUE(foil->IsPlaying);
  EXPECT_TRUE(player.SeesNo("scratcher_win_dialog"));
  Stroke(0.25f);
  Stroke(-0.25f);
  EXPECT_GE(foil->GetProgress(), 0.75f);
  // The reveal lights up the two cells of the prize and dims the rest.
  player.Wait(0.5);
  EXPECT_EQ(CellMarks(), (Marks{2, 6, 0}));
  player.Screenshot("scratcher_won_cells");
  EXPECT_TRUE(player.WaitFor("scratcher_win_dialog", 5));
  player.Wait(0.6);
  player.Screenshot("scratcher_win");
  // The prize shows in a card cell of its own, which goes with the dialog instead of staying in
  // it for the next win.
  const Ref<SceneObject> prize = player.WaitFor("scratcher_win_dialog/Panel/Body/Prize/Cell");
  EXPECT_EQ(prize->ChildCount(), 1);
  EXPECT_EQ(player.Read("scratcher_win_dialog/Panel/Body/Prize/Cell"), "500");
  EXPECT_EQ(ShownCoins(), shownBefore) << "the counters wait for the prize's dialog";
  player.Tap("scratcher_win_dialog/Panel/Body/Collect");
  player.WaitUntilGone("scratcher_win_dialog");
  player.Wait(0.4);
  EXPECT_EQ(CellMarks(), (Marks{0, 0, 8})) << "the next card starts plain";
  EXPECT_EQ(prize->ChildCount(), 0);
  EXPECT_EQ(ShownCoins(), shownBefore + 500);

  // Then the player's one ticket.
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Paid"));
  EXPECT_EQ(player.Read("scratcher_dialog/Panel/Body/Buttons/Paid/Cost"), "1");
  const int64_t gems = Balance(Currencies::Gems);
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Paid");
  EXPECT_EQ(Balance(Currencies::ScratchCards), 0);
  EXPECT_EQ(Balance(Currencies::Gems) >= gems, true) << "no gems while a ticket pays";
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  player.Wait(0.3);
  EXPECT_EQ(CellMarks(), (Marks{0, 8, 0})) << "a loss dims every cell";
  // The card that the reveal button bared keeps the player for its result.
  player.PressBack();
  player.Wait(0.3);
  EXPECT_TRUE(player.Sees("scratcher_dialog")) << "no leaving a revealed card before its result";
  EXPECT_TRUE(player.WaitFor("scratcher_lose_dialog", 3));
  player.Wait(0.5);
  player.Screenshot("scratcher_lose");
  FinishCard();

  // Then gems: 5 of them. Closing during the pause before the result still shows the prize.
  EXPECT_EQ(player.Read("scratcher_dialog/Panel/Body/Buttons/Paid/Cost"), "5");
  player.Screenshot("scratcher_paid");
  // The price stands clear of its currency's picture.
  const auto priceIcon =
      Sight::OwnArea(*player.Find("scratcher_dialog/Panel/Body/Buttons/Paid/Icon"));
  const auto price = Sight::OwnArea(*player.Find("scratcher_dialog/Panel/Body/Buttons/Paid/Cost"));
  ASSERT_TRUE(priceIcon && price);
  EXPECT_FALSE(priceIcon->Overlaps(*price));
  const int64_t gemsBefore = Balance(Currencies::Gems);
  const int64_t coinsBefore = Balance(Currencies::Coins);
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Paid");
  EXPECT_EQ(Balance(Currencies::Gems), gemsBefore - 5);
  EXPECT_EQ(Balance(Currencies::Coins), coinsBefore + 2500);
  Stroke(0.75f);
  Stroke(-0.75f);
  Stroke(0.25f);
  Stroke(-0.25f);
  player.Wait(0.3);
  player.Screenshot("scratcher_revealed");
  player.PressBack();
  player.WaitUntilGone("scratcher_dialog");
  player.Wait(4);
  EXPECT_FALSE(Result());
  EXPECT_EQ(ShownCoins(), coinsBefore + 2500) << "the prize of a card closed before its result";
  ExpectServerAgrees();
}

// A card whose dialog goes by another way than its close button, as it does with the scene beneath
// it, still owes the counters its prize, and no result dialog follows it.
TEST_F(ScratcherJourney, ACardWhoseDialogGoesUnclosedStillShowsItsPrize) {
  ScriptOutcomes({{1, 2}, {2, 2}});
  SetStoredLevel(3);
  SetStoredBalance(Currencies::ScratchCards, 1);
  offerScratcher = true;
  Boot();
  const int64_t shownBefore = ShownCoins();
  for (const bool revealed : {false, true}) {
    const std::string play = revealed ? "Paid" : "Free";
    player.WaitFor("scratcher_dialog/Panel/Body/Buttons/" + play, 5);
    player.Wait(0.5);
    player.Tap("scratcher_dialog/Panel/Body/Buttons/" + play);
    if (revealed) player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
    player.Wait(0.3);
    Destroy(player.Find("scratcher_dialog"));
    player.WaitUntilGone("scratcher_dialog");
    player.Wait(5);
    EXPECT_FALSE(Result()) << revealed;
    EXPECT_EQ(ShownCoins(), shownBefore + (revealed ? 1000 : 500)) << revealed;
    if (!revealed) {
      player.Tap("lobby_hud_view/Bottom/Games");
      player.Wait(0.3);
      player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
    }
  }
}

// A prize of the card that can't be made is left off it rather than lying bare under the foil: the
// card is scratched and paid all the same, and the dialog then closes.
TEST_F(ScratcherJourney, APrizeThatCannotBeMadeIsLeftOffTheCard) {
  SetStoredLevel(3);
  offerScratcher = true;
  Boot();
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, ScratcherItemViewController::kPrefabName, 1, "");
  PlayTheFreeCard();
  Foil();
  player.Wait(0.5);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_EQ(CellMarks(), (Marks{0, 0, 7})) << "the other cells are on the card";
  player.Screenshot("scratcher_prize_left_off");
  for (const float height : {0.75f, -0.75f, 0.25f, -0.25f}) Stroke(height);
  FinishCard();
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
}

TEST_F(ScratcherJourney, TheRoomOffersItBeforeARoundAndNotDuringOne) {
  SetStoredLevel(3);
  offerScratcher = true;
  Boot();
  // The lobby offers the free card once; the player keeps it for the room.
  player.WaitFor("scratcher_dialog/Panel/Close", 5);
  player.Wait(0.5);
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
  player.Screenshot("scratcher_lobby");
  // Back in the lobby, with the card still waiting, it doesn't offer it again.
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("scratcher_dialog")) << "offered once";
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  EXPECT_EQ(player.Read("game_hud_root_view/Top/Scratcher/Label"), "Scratch!");
  player.Screenshot("scratcher_room_hud");

  const int64_t coins = Balance(Currencies::Coins);
  player.Tap("game_hud_root_view/Top/Scratcher");
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Free", 3);
  player.Wait(0.5);
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Free");
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  FinishCard();
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
  EXPECT_GE(Balance(Currencies::Coins), coins);
  EXPECT_TRUE(player.WaitFor("game_hud_root_view/Top/Scratcher/Timer"))
      << "the next free card counts down";

  player.ChooseCards(1);
  player.WaitFor("waiting_countdown_dialog", 5);
  EXPECT_TRUE(player.SeesNo("game_hud_root_view/Top/Scratcher")) << "not during a round";
  ExpectServerAgrees();
}

// An interval from the server that would carry the next free card past the end of time makes it
// never come: the lobby counts down to it, where the count used to end as it began and start again
// without end.
TEST_F(ScratcherJourney, AFreeCardPastTheEndOfTimeIsCountedDownTo) {
  server.EditStored<MysteryBoxDataMessage>("ScratcherData", [](MysteryBoxDataMessage& box) {
    box.numFreeTimesPlayed = 1;
    box.lastFreePlay = 1700000000;
    box.timeInterval = INT64_MAX;
  });
  SetStoredLevel(3);
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(1.5);
  EXPECT_TRUE(player.Sees("lobby_hud_view/Bottom/Games/Menu/Scratcher/Timer"));
  EXPECT_TRUE(player.SeesNo("scratcher_dialog")) << "no free card to offer";
  player.Screenshot("scratcher_lobby_never_free");
}

TEST_F(ScratcherJourney, ItStaysLockedBelowItsLevel) {
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  EXPECT_EQ(player.Read("lobby_hud_view/Bottom/Games/Menu/Scratcher/Label"), "Level 3");
  // Among the menu's entries it names its game over that level, as Slots names its own.
  EXPECT_EQ(player.Read("lobby_hud_view/Bottom/Games/Menu/Scratcher/Name"), "Scratcher");
  const auto name = Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/Games/Menu/Scratcher/Name"));
  const auto level =
      Sight::OwnArea(*player.Find("lobby_hud_view/Bottom/Games/Menu/Scratcher/Label"));
  ASSERT_TRUE(name && level);
  EXPECT_GE(name->y, level->YMax() - 0.5f) << "the name stands over the level";
  // A padlock on its card says that the level beside it is the one that opens it.
  EXPECT_TRUE(player.Sees("lobby_hud_view/Bottom/Games/Menu/Scratcher/LockedTap/Lock"));
  player.Screenshot("scratcher_lobby_locked");

  // A tap says at which level it opens, and opens nothing.
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot("scratcher_lobby_locked_tapped");
  EXPECT_TRUE(player.SeesText("Reach level 3"));
  EXPECT_TRUE(player.SeesNo("scratcher_dialog"));
  player.Tap("message_dialog/Positive");
  player.WaitUntilGone("message_dialog");

  // The room's top bar says the same before a round, and a tap there, where the entry shows only
  // its level, names what that level opens.
  player.Tap("lobby_hud_view/Bottom/Games/Outside");
  player.EnterRoom("Moonlit Garden");
  player.WaitFor("game_hud_root_view/Top/Scratcher/LockedTap/Lock");
  player.Wait(0.5);
  player.Screenshot("scratcher_room_locked");
  player.Tap("game_hud_root_view/Top/Scratcher");
  player.WaitFor("message_dialog");
  player.Wait(0.5);
  player.Screenshot("scratcher_room_locked_tapped");
  EXPECT_TRUE(player.SeesText("Scratch & Win"));
  EXPECT_TRUE(player.SeesText("Reach level 3"));
  EXPECT_TRUE(player.SeesNo("scratcher_dialog"));
}

// The entry stays in its HUD, kept for the next visit, once the screen's controller has let go of
// it: it keeps nothing of that controller.
// Two fingers at once on the card's buttons pay one card, bring one result and one prize, and a
// close pressed with a play leaves nothing waiting.
TEST_F(ScratcherJourney, TwoFingersAtOncePlayOneCardAndCollectOnePrize) {
  ScriptOutcomes({{1, 2}, {2, 2}, {3, 2}});
  SetStoredLevel(3);
  SetStoredBalance(Currencies::ScratchCards, 3);
  Boot();
  const int64_t shownBefore = ShownCoins();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Paid", 5);
  player.Wait(0.5);
  player.ClickInOneFrame(
      {"scratcher_dialog/Panel/Body/Buttons/Paid", "scratcher_dialog/Panel/Body/Buttons/Paid"});
  EXPECT_EQ(Balance(Currencies::ScratchCards), 2);
  player.ClickInOneFrame({"scratcher_dialog/Panel/Body/Buttons/Reveal/Button",
                          "scratcher_dialog/Panel/Body/Buttons/Reveal/Button",
                          "scratcher_dialog/Panel/Close"});
  EXPECT_TRUE(player.WaitFor("scratcher_win_dialog", 5));
  player.Wait(0.6);
  player.ClickInOneFrame(
      {"scratcher_win_dialog/Panel/Body/Collect", "scratcher_win_dialog/Panel/Body/Collect"});
  player.WaitUntilGone("scratcher_win_dialog");
  player.Wait(0.5);
  EXPECT_EQ(ShownCoins(), shownBefore + 500);
  EXPECT_EQ(CellMarks(), (Marks{0, 0, 8}));

  // A close and a play together: the card that was paid is the player's, shown or not.
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Paid", 5);
  player.ClickInOneFrame(
      {"scratcher_dialog/Panel/Close", "scratcher_dialog/Panel/Body/Buttons/Paid"});
  player.Wait(5);
  const int64_t cards = Balance(Currencies::ScratchCards);
  EXPECT_TRUE(cards == 1 || cards == 2) << cards;
  if (player.Sees("scratcher_dialog")) {
    player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
    FinishCard();
  }
  EXPECT_EQ(ShownCoins(), shownBefore + 500 * (3 - cards)) << cards;
  EXPECT_FALSE(Result());
  ExpectServerAgrees();
}

// A card that the player can't pay for opens the gem store, once for two fingers, and plays
// nothing; with the store closed the card still answers its buttons.
TEST_F(ScratcherJourney, ACardThatCantBePaidOpensTheStoreAndStillAnswersAfterIt) {
  server.EditStored<MysteryBoxDataMessage>("ScratcherData", [](MysteryBoxDataMessage& box) {
    box.numFreeTimesPlayed = 1;
    box.lastFreePlay = 1700000000;
    box.timeInterval = INT64_MAX;
  });
  SetStoredLevel(3);
  SetStoredBalance(Currencies::Gems, 0);
  SetStoredBalance(Currencies::ScratchCards, 0);
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Paid", 5);
  player.Wait(0.5);
  const int64_t coins = Balance(Currencies::Coins);
  player.ClickInOneFrame(
      {"scratcher_dialog/Panel/Body/Buttons/Paid", "scratcher_dialog/Panel/Body/Buttons/Paid"});
  ASSERT_TRUE(player.WaitFor("currency_store_dialog/Panel/Close", 5));
  player.Wait(0.8);
  EXPECT_EQ(player.FindAll("currency_store_dialog").size(), 1u);
  player.Screenshot("scratcher_store_for_gems");
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Paid"));
  EXPECT_EQ(Balance(Currencies::Coins), coins) << "nothing was played";

  // The card heard the store go: its buttons still answer.
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Paid");
  ASSERT_TRUE(player.WaitFor("currency_store_dialog/Panel/Close", 5));
  player.Wait(0.8);
  player.Tap("currency_store_dialog/Panel/Close");
  player.WaitUntilGone("currency_store_dialog");
  player.Wait(0.5);
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
  EXPECT_EQ(Balance(Currencies::Coins), coins);
  ExpectServerAgrees();
}

// The device is told when the next free card comes: not while one waits, nor below the level
// that opens the scratcher, and once it has been played, when the interval has passed.
TEST_F(ScratcherJourney, TheNextFreeCardIsAnnouncedForWhenItComes) {
  SetStoredLevel(1);
  offerScratcher = true;
  Boot();
  EXPECT_TRUE(ScratcherNotifications().GetScheduledNotification().empty()) << "locked";
  SetStoredLevel(3);
  Restart();
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Free", 5);
  player.Wait(0.5);
  EXPECT_TRUE(ScratcherNotifications().GetScheduledNotification().empty()) << "a free card waits";
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Free");
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  FinishCard();
  const auto box = MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
  const LocalNotifications next = ScratcherNotifications().GetScheduledNotification();
  ASSERT_EQ(next.size(), 1u);
  EXPECT_GT(next[0]->TimeRemaining(), 0);
  EXPECT_EQ(next[0]->TimeRemaining(), box->TimeToNextFreePlay());
  EXPECT_EQ(next[0]->Category(), static_cast<int>(LocalNotificationCategory::kScratchers));
  EXPECT_EQ(next[0]->NotificationMessage(), "Your free scratcher is ready. Come and scratch it!");
  EXPECT_EQ(next[0]->SummaryText(), "");
}

// A box whose free cards don't come round again has no next one once its free trials are played:
// none is announced, however long an interval it names.
TEST_F(ScratcherJourney, NoFreeCardIsAnnouncedWhereNoneComesRound) {
  server.EditStored<MysteryBoxDataMessage>("ScratcherData", [](MysteryBoxDataMessage& box) {
    box.supportsPeriodicFreePlay = false;
    box.numFreeTimesPlayed = 1;
    box.lastFreePlay = Core::TimeUtils::Now();
  });
  SetStoredLevel(3);
  Boot();
  const auto box = MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
  ASSERT_TRUE(box->IsMysteryBoxAvailable());
  ASSERT_FALSE(box->IsFreePlayAvailable());
  EXPECT_EQ(ScratcherNotifications().GetScheduledNotification().size(), 0u);
}

// Nor does its entry count down to a free card once the trial is played, and when the interval it
// names has passed the entry still offers the paid card that the dialog has, not a free one: in
// the lobby and in a room's top bar alike.
TEST_F(ScratcherJourney, AnEntryWhoseFreeCardsDontComeRoundOffersThePaidCard) {
  server.EditStored<MysteryBoxDataMessage>("ScratcherData", [](MysteryBoxDataMessage& box) {
    box.supportsPeriodicFreePlay = false;
    box.timeInterval = 60;
  });
  SetStoredLevel(3);
  offerScratcher = true;
  Boot();
  const std::string entry = "lobby_hud_view/Bottom/Games/Menu/Scratcher";
  PlayTheFreeCard();
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  FinishCard();
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo(entry + "/Timer")) << "no countdown to a free card";
  EXPECT_EQ(player.Read(entry), "Scratch");
  player.Screenshot("scratcher_lobby_paid_only");
  player.Tap("lobby_hud_view/Bottom/Games/Outside");
  player.Wait(60);
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo(entry + "/Timer"));
  EXPECT_EQ(player.Read(entry), "Scratch") << "past the interval: still no free card";

  player.Tap(entry);
  player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Paid", 3);
  EXPECT_TRUE(player.SeesNo("scratcher_dialog/Panel/Body/Buttons/Free"));
  player.Wait(0.5);
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");

  player.EnterRoom("Moonlit Garden");
  player.WaitFor("card_picker_dialog");
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesNo("game_hud_root_view/Top/Scratcher/Timer"));
  EXPECT_EQ(player.Read("game_hud_root_view/Top/Scratcher"), "Scratch");
  player.Screenshot("scratcher_room_paid_only");
}

// The free card that the lobby offers by itself may wait its turn unseen, as while a tutorial holds
// the queue: a tap on the entry opens the scratcher all the same, once, and the offer gives way.
TEST_F(ScratcherJourney, ATapOpensItWhileTheOfferWaitsItsTurn) {
  SetStoredLevel(3);
  Boot();
  const auto queue = UI::ViewPresentationManager::Instance();
  queue->PauseBackgroundViewPresentation();
  const auto offer = New<ScratcherViewController>();
  ScratcherViewController::Present(offer, UI::ViewPresentation::Background);
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  ASSERT_TRUE(player.WaitFor("scratcher_dialog/Panel/Close", 5));
  EXPECT_FALSE(offer->Queued());
  player.Wait(0.5);
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
  queue->ResumeBackgroundViewPresentation();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("scratcher_dialog")) << "the offer that gave way stays away";
}

// The foil rasps as it comes off, and a win rings out when the card bares it.
TEST_F(ScratcherJourney, ScratchingIsHeardAndSoIsAWin) {
  ScriptOutcomes({{1, 2}});
  SetStoredLevel(3);
  offerScratcher = true;
  Boot();
  const auto heard = [](const char* sound) {
    return static_cast<bool>(Core::AudioController::Instance()->CachedClipForFileName(sound));
  };
  PlayTheFreeCard();
  Foil();
  Stroke(0.75f);
  EXPECT_TRUE(heard("scratcher"));
  EXPECT_FALSE(heard("scratcher_win"));
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  player.Wait(0.3);
  EXPECT_TRUE(heard("scratcher_win"));
  FinishCard();
}

// A card put away while it is scratched and brought back still measures the scratching, so it
// still ends and can be left, where it measured nothing more and refused to close for good.
TEST_F(ScratcherJourney, ACardPutAwayAsItIsScratchedStillEnds) {
  ScriptOutcomes({{1, 2}});
  SetStoredLevel(3);
  offerScratcher = true;
  Boot();
  PlayTheFreeCard();
  const auto foil = Foil();
  Stroke(0.75f);
  const Ref<SceneObject> card = player.Find("scratcher_dialog/Panel/Body/Card");
  card->SetActive(false);
  player.Wait(0.2);
  card->SetActive(true);
  Stroke(-0.75f);
  Stroke(0.25f);
  Stroke(-0.25f);
  EXPECT_GE(foil->GetProgress(), 0.75f);
  FinishCard();
  EXPECT_FALSE(foil->IsPlaying);
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
}

/// Closes the loss that it was handed, and counts how often.
class CountedLossCloses final : public IScratcherLoseViewDelegate {
 public:
  void Dismiss() override { ++closed; }
  int closed = 0;
};

// The loss and the card hear their own dialogs, whoever shows them: the loss closes a while after
// it began to show, and the card lays its cover once it stands and takes it away as it goes.
TEST_F(ScratcherJourney, TheLossAndTheCardHearTheirOwnDialogs) {
  SetStoredLevel(3);
  Boot();
  Ref<CountedLossCloses> lossCloses;
  const auto show = [&](const char* name) {
    Ref<UI::ReusableDialog> shown;
    UI::ViewManagerExtensions::ReuseOrCreate<UI::ReusableDialog>(
        UI::ViewManagerRegistry::MainViewManager(), name, Closure([&](UI::ReusableDialog& dialog) {
          if (const auto loss = dialog.GetComponent<ScratcherLoseView>()) {
            const auto closes = New<CountedLossCloses>();
            loss->Configure(closes);
            lossCloses = closes;
          }
          dialog.Show();
          shown = &dialog;
        }));
    EXPECT_TRUE(RunUntil([&] { return shown != nullptr; }));
    return shown;
  };

  const Ref<UI::ReusableDialog> loss = show("scratcher_lose_dialog");
  ASSERT_TRUE(loss && lossCloses);
  player.Wait(3);
  EXPECT_EQ(lossCloses->closed, 1);
  loss->Hide();
  player.WaitUntilGone("scratcher_lose_dialog");

  const Ref<UI::ReusableDialog> card = show("scratcher_dialog");
  ASSERT_TRUE(card);
  const auto cover =
      player.WaitFor("scratcher_dialog/Panel/Body/Card/Cover")->GetComponent<RawImage>();
  ASSERT_TRUE(cover);
  player.WaitUntil("the cover is laid", [&] { return cover->IsEnabled(); }, 3);
  card->Hide();
  player.WaitUntilGone("scratcher_dialog");
  EXPECT_FALSE(cover->IsEnabled());
}

TEST_F(ScratcherJourney, AnEntryLetGoOfKeepsNothingOfItsController) {
  SetStoredLevel(3);
  Boot();
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  const Ref<ScratcherHUDView> view =
      player.Find("lobby_hud_view/Bottom/Games/Menu/Scratcher")->GetComponent<ScratcherHUDView>();
  ASSERT_TRUE(view);
  auto controller = New<ScratcherHUDViewController>();
  controller->Configure(view);
  controller->Present();
  player.Wait(0.5);
  controller->Dismiss();
  EXPECT_TRUE(GoesWhenLetGo(controller));
}

// The lose dialog, put away while it waits to close itself and brought back, still closes, and the
// card behind it is set up for the next play: it has no button, and stood over the card for good.
TEST_F(ScratcherJourney, ALossPutAwayAsItWaitsStillClosesAndTheCardGoesOn) {
  ScriptOutcomes({{1, 11}});
  SetStoredLevel(3);
  offerScratcher = true;
  Boot();
  PlayTheFreeCard();
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  const Ref<SceneObject> loss = player.WaitFor("scratcher_lose_dialog", 4);
  player.Wait(0.3);
  loss->SetActive(false);
  player.Wait(0.3);
  loss->SetActive(true);
  player.WaitUntilGone("scratcher_lose_dialog", 4);
  player.Wait(0.4);
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons")) << "the card is set up again";
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
}

// The card stands over a still of the world, as the other dialogs do, also where the server leaves
// the interface live: the world's cameras are paused while it shows, the card's own scratching goes
// on meanwhile, and the world runs again once the card has gone.
TEST_F(ScratcherJourney, TheWorldBehindTheCardStandsStillWhileItIsScratched) {
  ScriptOutcomes({{1, 2}});
  SetStoredLevel(3);
  Boot();
  EditSharedConstants().shouldSnapshotUI = false;
  const auto frozen = [] { return UI::Snapshotter::MainCanvasSnapshotter()->CamerasPaused(); };
  ASSERT_FALSE(frozen());
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  ASSERT_TRUE(player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Paid", 5));
  player.Wait(0.5);
  EXPECT_TRUE(frozen());
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Paid");
  const auto foil = Foil();
  Stroke(0.75f);
  EXPECT_GT(foil->GetProgress(), 0.1f);
  player.Screenshot("scratcher_over_a_live_interface");
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  FinishCard();
  EXPECT_TRUE(frozen()) << "under the card, back from under its result";
  player.Tap("scratcher_dialog/Panel/Close");
  player.WaitUntilGone("scratcher_dialog");
  player.Wait(0.5);
  EXPECT_FALSE(frozen());
}

// Without a card, a video earns one and the card plays at once on it; a video closed before it
// pays earns none, and says so.
TEST_F(ScratcherJourney, AVideoEarnsACardThatPlaysAtOnceAndOneClosedEarlyEarnsNone) {
  ScriptOutcomes({{1, 2}, {2, 11}});
  SetStoredLevel(3);
  SetStoredBalance(Currencies::ScratchCards, 0);
  SetStoredBalance(Currencies::Gems, 0);
  offerVideos = true;
  Boot();
  const int64_t coins = Balance(Currencies::Coins);
  player.Tap("lobby_hud_view/Bottom/Games");
  player.Wait(0.3);
  player.Tap("lobby_hud_view/Bottom/Games/Menu/Scratcher");
  ASSERT_TRUE(player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Watch", 5));
  player.Wait(0.5);
  player.Screenshot("scratcher_watch_to_play");
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Watch");
  player.WaitFor("house_ad/Close", 12);
  player.Tap("house_ad/Close");
  player.WaitUntilGone("house_ad", 3);
  player.Wait(0.5);
  EXPECT_EQ(Balance(Currencies::ScratchCards), 0) << "the card it earned is played";
  EXPECT_EQ(Balance(Currencies::Coins), coins + 500);
  EXPECT_TRUE(player.SeesNo("scratcher_dialog/Panel/Body/Buttons/Watch"));
  EXPECT_TRUE(Foil()->IsPlaying);
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Reveal/Button");
  FinishCard();

  ASSERT_TRUE(player.WaitFor("scratcher_dialog/Panel/Body/Buttons/Watch", 5));
  Core::HouseAdNetwork::Current()->SetFill(Core::HouseAdFill::CloseEarly);
  player.Tap("scratcher_dialog/Panel/Body/Buttons/Watch");
  player.WaitFor("house_ad/Countdown", 5);
  player.WaitUntilGone("house_ad", 8);
  player.Wait(3);  // past the wait for a late reward
  EXPECT_EQ(Balance(Currencies::ScratchCards), 0);
  EXPECT_TRUE(
      player.SeesText("We couldn't give you a scratch card this time. Please try again later."));
  player.Screenshot("scratcher_watch_to_play_failed");
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitUntilGone("message_dialog");
  EXPECT_FALSE(Foil()->IsPlaying) << "nothing was played";
  EXPECT_TRUE(player.Sees("scratcher_dialog/Panel/Body/Buttons/Watch")) << "it may be asked again";
}

}  // namespace
}  // namespace Tarnix::Game::MysteryBox
