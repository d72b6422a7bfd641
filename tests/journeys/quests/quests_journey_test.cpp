#include <algorithm>
#include <functional>
#include <map>
#include <set>

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "client/context/user_info.h"
#include "core/rules/display_value.h"
#include "engine/runtime/engine.h"
#include "engine/runtime/time.h"
#include "engine/scene/scene.h"
#include "engine/ui/image.h"
#include "features/economy/currency/currency_inventory_label.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/quests/quest_manager.h"
#include "game_data/rooms/room_list.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/bingo/lobby/room.gen.h"
#include "protocol/messages/core/currency.gen.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_progress.gen.h"
#include "protocol/messages/core/quests/quest_views.gen.h"
#include "server/features/player.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "tests/support/ui/broken_template.h"
#include "ui/pointers/bouncing_arrow.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Quests {
namespace {

using namespace Testing;
using Testing::Currencies::Gems;
using Testing::Currencies::Keys;

constexpr int kWarmUp = 101;   // play 4 cards
constexpr int kDabHand = 102;  // its child
constexpr int kQuestKeys = 7;  // what the test has it pay: nothing else in a round pays keys

class QuestsJourney : public JourneyTest {
 protected:
  QuestsJourney() = default;
  explicit QuestsJourney(EngineOptions options) : JourneyTest(std::move(options)) {}

  /// The round's other dialogs come before the goal's banner, which waits for them all: each is
  /// closed as it comes.
  void WaitForTheGoalsBanner() {
    player.WaitUntil(
        "the goal's banner",
        [&] {
          for (const char* close : {"level_up_dialog/Close", "super_tournament_hub_dialog/Close",
                                    "flash_tournament_hub_dialog/Close"})
            if (player.CanTap(close)) player.Tap(close);
          return player.Sees("achievements_banner_slider/Panel/Name");
        },
        30);
  }

  /// Starts the game with three goals, "Warm Up", "Card Sharp" and "Full House", that one round of
  /// four cards meets together.
  void BootWithThreeGoalsOfFourCards() {
    auto& quests = server.GameModel<QuestListMessage>("Quests").values;
    std::erase_if(quests, [](const auto& quest) { return !quest || quest->questId != kWarmUp; });
    for (const auto& [id, title] : {std::pair{901, "Card Sharp"}, std::pair{902, "Full House"}}) {
      auto copy = New<QuestMessage>(*quests.front());
      copy->questId = id;
      copy->title = title;
      copy->childIds.clear();
      copy->chainName.clear();
      for (auto& task : copy->tasks) {
        task = New<QuestTaskMessage>(*task);
        task->questId = id;
      }
      quests.push_back(copy);
    }
    Boot();
    player.Wait(2);  // the goals that the trimmed list lacks are refused once, and the data reloads
    Settle();
  }

  /// Plays the round of four cards in Moonlit Garden that meets those three, to its results
  /// collected. What it gives, also called as the player waits, closes a new level's dialog as it
  /// comes and gathers in `seen` the goal of each banner that shows, with a picture of each if
  /// `shoot`.
  std::function<void()> PlayTheRoundThatMeetsThem(std::set<std::string>& seen, bool shoot) {
    player.EnterRoom("Moonlit Garden");
    player.StartRound({.cards = 4});
    player.WaitForTheRace();
    player.PlayItOut();
    const auto look = [this, &seen, shoot] {
      // The new level that the round brought comes first and waits for its tap.
      if (player.Sees("level_up_dialog/Close") && player.CanTap("level_up_dialog/Close"))
        player.Tap("level_up_dialog/Close");
      if (!player.Sees("achievements_banner_slider/Panel/Name")) return;
      const std::string name = player.Read("achievements_banner_slider/Panel/Name");
      if (seen.insert(name).second && shoot) {
        player.Wait(0.4);
        player.Screenshot("quests_banner_of_" + name);
      }
    };
    player.meanwhile = look;
    player.CollectRewards();
    return look;
  }

  /// The first goal pays keys alone, so that what it pays can be told from the round's own payout.
  void FirstGoalPaysKeys() {
    // Only the starter chain, so that no other goal completes in the same round.
    auto& quests = server.GameModel<QuestListMessage>("Quests").values;
    std::erase_if(quests,
                  [](const auto& quest) { return !quest || quest->chainName != "starter"; });
    for (const auto& quest : server.GameModel<QuestListMessage>("Quests").values) {
      if (!quest || quest->questId != kWarmUp) continue;
      auto amount = New<GameCurrencyAmountMessage>();
      amount->currencyId = Keys.id;
      amount->amount = kQuestKeys;
      quest->rewardCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
      quest->rewardCurrencyGroup->currencyAmounts = {amount};
    }
  }

  /// The quest as the server stores it: whether it is complete, or absent.
  std::optional<bool> StoredComplete(int questId) {
    const auto stored = server.Stored<SharedQuestProgressMapMessage>("QuestProgress");
    const auto* progress = stored->data.Find(questId);
    if (!progress || !*progress) return std::nullopt;
    return (*progress)->isComplete;
  }

  /// The Go button of the goal's row in the list.
  Ref<SceneObject> GoButtonOf(std::string_view title) {
    player.WaitFor(title, 3);
    for (const auto& row : player.Find("achievements_dialog/Viewport/Content")->CopyOfChildren()) {
      const auto name = row->FindChild("Body/Title");
      const auto label = name ? name->GetComponent<UI::FontController>() : nullptr;
      if (label && label->Text() == title) return row->FindChild("Go");
    }
    ADD_FAILURE() << "no row of " << title;
    return nullptr;
  }

  static bool ClientComplete(int questId) {
    return QuestManager::Instance()->GetCompletedQuests().Contains(questId);
  }
  static bool ClientActive(int questId) {
    return QuestManager::Instance()->GetActiveQuests().Contains(questId);
  }
};

TEST_F(QuestsJourney, FourCardsCompleteTheFirstGoalWhichPaysOnceAndStartsTheNext) {
  FirstGoalPaysKeys();
  Boot();

  // The goals before any round: the first one waits for four cards.
  player.Tap("Goals");
  player.WaitFor("Warm Up", 3);
  player.Wait(0.5);
  player.Screenshot("quests_list_before");
  EXPECT_TRUE(player.SeesText("0 / 4"));
  EXPECT_TRUE(player.SeesText("Play 4 cards, in any room")) << "a row says what its goal asks";
  player.Tap("achievements_dialog/Panel/Close");
  player.WaitUntilGone("achievements_dialog");

  const int64_t keys = Balance(Keys);
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});
  // The round's other dialogs come first, as its level-up: the banner waits for all of them.
  WaitForTheGoalsBanner();
  EXPECT_EQ(player.Read("achievements_banner_slider/Panel/Name"), "Warm Up");
  player.Wait(0.4);
  player.Screenshot("quests_banner");
  // Below the room's top bar, whose counters and buttons it leaves in sight.
  const auto banner = Sight::OwnArea(*player.Find("achievements_banner_slider/Panel"));
  const auto bar = Sight::OwnArea(*player.Find("game_hud_root_view/Top"));
  ASSERT_TRUE(banner && bar);
  EXPECT_FALSE(banner->Overlaps(*bar));
  player.WaitUntilGone("achievements_banner_slider", 10);  // it goes by itself
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();

  EXPECT_TRUE(ClientComplete(kWarmUp));
  EXPECT_TRUE(ClientActive(kDabHand)) << "its child has started";
  EXPECT_EQ(player.Read("Goals/Badge/Count"), "1");
  player.Screenshot("quests_lobby_badge");
  ExpectServerAgrees();
  EXPECT_EQ(Balance(Keys), keys + kQuestKeys) << "paid once";
  EXPECT_EQ(StoredComplete(kWarmUp), true);

  // The list shows the goal just met first, and the next one beneath it; closing it clears the
  // badge.
  player.Tap("Goals");
  player.WaitFor("Dab Hand", 3);
  player.Wait(0.5);
  player.Screenshot("quests_list_after");
  player.Tap("achievements_dialog/Panel/Close");
  player.WaitUntilGone("achievements_dialog");
  EXPECT_TRUE(player.SeesNo("Goals/Badge"));

  Restart();
  player.WaitForLobby();
  EXPECT_TRUE(ClientComplete(kWarmUp)) << "still complete after a restart";
  EXPECT_TRUE(ClientActive(kDabHand));
  ExpectServerAgrees();
  EXPECT_EQ(Balance(Keys), keys + kQuestKeys) << "paid once, after a restart too";
  EXPECT_EQ(StoredComplete(kWarmUp), true);
}

/// A goal met whose banner, or with a goal's own introduction its dialog, can't be made.
class LostCompletionJourney : public QuestsJourney, public ::testing::WithParamInterface<bool> {
 protected:
  static bool ByDialog() { return GetParam(); }
};

// A goal's banner or dialog that can't be made still puts the goal's pay on the counters: held back
// for a view that never shows, the gems would stay off every counter for the rest of the run.
TEST_P(LostCompletionJourney, AGoalWhoseViewIsLostStillShowsItsPayOnTheCounters) {
  constexpr int kQuestGems = 9;
  auto& quests = server.GameModel<QuestListMessage>("Quests").values;
  std::erase_if(quests, [](const auto& quest) { return !quest || quest->chainName != "starter"; });
  for (const auto& quest : quests) {
    if (quest->questId != kWarmUp) continue;
    auto amount = New<GameCurrencyAmountMessage>();
    amount->currencyId = Gems.id;
    amount->amount = kQuestGems;
    quest->rewardCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
    quest->rewardCurrencyGroup->currencyAmounts = {amount};
    if (ByDialog()) {
      quest->introView = New<IntroViewMessage>();
      quest->introView->mandatory = true;
    }
  }
  Boot();
  player.Wait(2);
  if (player.Sees("achievement_new_goal_dialog")) {
    player.PressBack();
    player.WaitUntilGone("achievement_new_goal_dialog");
  }
  const std::string view =
      ByDialog() ? "achievements_completed_dialog" : "achievements_banner_slider";
  BreakTemplateOnce(view);
  const int64_t gems = Balance(Gems);
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});
  player.WaitUntil(
      "the goal met, and its view's end",
      [&] {
        if (player.CanTap("level_up_dialog/Close")) player.Tap("level_up_dialog/Close");
        return ClientComplete(kWarmUp) && !QuestUIManager::Instance()->IsABannerWaiting() &&
               UI::ViewPresentationManager::Instance()->ToString().find("QuestComplete") ==
                   std::string::npos;
      },
      30);
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo(view));
  ASSERT_EQ(Balance(Gems), gems + kQuestGems);
  EXPECT_EQ(Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(Gems.id), Balance(Gems))
      << "the lost view's pay is still held back";
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  EXPECT_EQ(player.Counter(Gems), Balance(Gems));
}

INSTANTIATE_TEST_SUITE_P(BannerOrDialog, LostCompletionJourney, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Dialog" : "Banner"; });

// What a goal pays lands in a balance that the player can see rise: one the lobby counts. The
// tokens that a video grants for a pre-round offer have no counter and nothing spends one that a
// goal gave, so a goal that paid them would pay nothing a player ever meets again.
TEST_F(QuestsJourney, EveryGoalPaysIntoABalanceTheLobbyCounts) {
  Boot();
  std::set<int> counted;
  for (const auto& label :
       player.Find("lobby_hud_view")->GetComponentsInChildren<Currency::CurrencyInventoryLabel>())
    counted.insert(label->CurrencyId());
  ASSERT_TRUE(counted.contains(Keys.id)) << player.DescribeScreen();
  int goals = 0;
  for (const auto& quest : server.GameModel<QuestListMessage>("Quests").values) {
    if (!quest || !quest->rewardCurrencyGroup) continue;
    ++goals;
    for (const auto& amount : quest->rewardCurrencyGroup->currencyAmounts) {
      ASSERT_TRUE(amount);
      EXPECT_TRUE(counted.contains(amount->currencyId))
          << quest->title << " pays " << amount->amount << " of currency " << amount->currencyId
          << ", which no counter of the lobby shows";
    }
  }
  EXPECT_GT(goals, 0);
}

// The profile counts the goals met since the list was last looked at, and a goal met while it is
// open shows in its badge at once.
TEST_F(QuestsJourney, AGoalMetWhileTheProfileIsOpenShowsInItsBadge) {
  FirstGoalPaysKeys();
  Boot();
  player.Wait(1);
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});
  WaitForTheGoalsBanner();
  player.WaitUntilGone("achievements_banner_slider", 10);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  ASSERT_TRUE(ClientComplete(kWarmUp));
  const auto ui = QuestUIManager::Instance();
  ui->ClearCompletedQuests();  // as the goals' list does when it closes

  player.Tap("lobby_hud_view/Level");
  player.WaitFor("profile_dialog");
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("profile_dialog/Panel/Body/Who/Goals/Badge"));
  ui->MarkQuestCompleteSeen(*QuestManager::Instance()->GetCompletedQuests().Find(kWarmUp));
  player.Wait(0.2);
  EXPECT_TRUE(player.Sees("profile_dialog/Panel/Body/Who/Goals/Badge"));
  EXPECT_EQ(player.Read("profile_dialog/Panel/Body/Who/Goals/Badge/Count"), "1");
  player.Screenshot("social_profile_goal_badge");
  player.Tap("profile_dialog/Close");
  player.WaitUntilGone("profile_dialog");
}

TEST_F(QuestsJourney, ASkipCostsTheSameFavourPointsOnBothSides) {
  server.EditStored<AppUserInfoMessage>(
      "UserInfo", [](auto& user) { user.baseUserInfoMessage->favorAmount = 20; });
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 2});
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  ASSERT_FALSE(ClientComplete(kWarmUp));

  // Two cards of four are left: half of the skip's ten favour points.
  const int64_t gems = Balance(Testing::Currencies::Gems);
  ASSERT_TRUE(QuestManager::Instance()->SkipQuestTask(kWarmUp, 0));
  player.Wait(1);  // the goal completes a frame later, and reports it after the skip
  Settle();
  EXPECT_EQ(Core::UserInfo::Instance()->FavorAmount(), 15);
  EXPECT_EQ(Balance(Testing::Currencies::Gems), gems) << "no currency pays a skip";
  EXPECT_TRUE(ClientComplete(kWarmUp));
  ExpectServerAgrees();
  EXPECT_EQ(server.Stored<AppUserInfoMessage>("UserInfo")->baseUserInfoMessage->favorAmount, 15);
  EXPECT_EQ(StoredComplete(kWarmUp), true);
}

// The list opens at its top every time, its first row whole, however far it was scrolled before.
TEST_F(QuestsJourney, TheListOpensAtItsTopEachTime) {
  Boot();
  const auto firstRowWhole = [&] {
    const auto viewport = Sight::OwnArea(*player.Find("achievements_dialog/Panel/Body/List"));
    const Ref<SceneObject> content = player.Find("achievements_dialog/Viewport/Content");
    EXPECT_TRUE(viewport && content && !content->Children().empty());
    if (!viewport || !content || content->Children().empty()) return false;
    const auto row = Sight::OwnArea(*content->Children().front());
    return row && row->YMax() <= viewport->YMax() + 0.5f && row->y >= viewport->y - 0.5f;
  };
  for (int opening = 0; opening < 3; ++opening) {
    player.Tap("Goals");
    player.WaitFor("achievements_dialog/Viewport/Content", 3);
    player.Wait(0.8);
    EXPECT_TRUE(firstRowWhole()) << "opening " << opening;
    player.Drag("achievements_dialog/Panel/Body/List", {0, 300});
    player.Wait(0.8);
    player.Tap("achievements_dialog/Panel/Close");
    player.WaitUntilGone("achievements_dialog");
  }
}

// What each goal asks ends short of the reward's pill beside it, with air between, however long
// the ask: its line shrinks to fit its own box, so the box is what must stand clear.
TEST_F(QuestsJourney, WhatEachGoalAsksEndsShortOfItsReward) {
  Boot();
  player.Tap("Goals");
  player.WaitFor("achievements_dialog/Viewport/Content", 3);
  player.Wait(0.8);
  player.Screenshot("quests_list_asks");
  int rows = 0;
  for (const auto& row : player.Find("achievements_dialog/Viewport/Content")->CopyOfChildren()) {
    const auto detail = row->FindChild("Body/Detail");
    const auto reward = row->FindChild("Body/Reward");
    if (!row->IsActiveInHierarchy() || !detail || !reward || !reward->IsActiveInHierarchy())
      continue;
    const auto ask = Sight::OwnArea(*detail);
    const auto pill = Sight::OwnArea(*reward);
    ASSERT_TRUE(ask && pill);
    ++rows;
    const auto label = detail->GetComponent<UI::FontController>();
    EXPECT_GE(pill->x - ask->XMax(), 10.f) << (label ? label->Text() : row->Name());
  }
  EXPECT_GE(rows, 4);
}

// Scrolled down and up again, each row of the list shows its own goal's picture, never one that
// the row showed for another goal before, and a goal that names none shows the goals' badge.
TEST_F(QuestsJourney, EachRowShowsItsOwnGoalsPictureAfterScrolling) {
  Boot();
  std::map<std::string, std::string> icons;
  for (const auto& quest : server.GameModel<QuestListMessage>("Quests").values)
    if (quest) icons[quest->title] = quest->icon;
  player.Tap("Goals");
  player.WaitFor("achievements_dialog/Viewport/Content", 3);
  player.Wait(0.8);
  for (int drag = 0; drag < 4; ++drag) player.Drag("achievements_dialog/Panel/Body/List", {0, 300});
  for (int drag = 0; drag < 4; ++drag)
    player.Drag("achievements_dialog/Panel/Body/List", {0, -300});
  player.Wait(1);
  player.Screenshot("quests_list_scrolled_back");
  int rows = 0;
  for (const auto& row : player.Find("achievements_dialog/Viewport/Content")->CopyOfChildren()) {
    const auto title = row->FindChild("Body/Title");
    const auto label = title ? title->GetComponent<UI::FontController>() : nullptr;
    const auto icon = row->FindChild("Body/Badge/Icon");
    const auto image = icon ? icon->GetComponent<Image>() : nullptr;
    if (!label || !image || !row->IsActiveInHierarchy()) continue;
    ++rows;
    ASSERT_TRUE(icons.contains(label->Text())) << label->Text();
    // A room's mastery goal names none: it shows the row's own badge.
    const std::string& own = icons[label->Text()];
    EXPECT_EQ(image->GetSprite() ? image->GetSprite()->Name() : "",
              own.empty() ? "quest_goal" : own)
        << label->Text();
  }
  EXPECT_GE(rows, 4);
}

// A goal met in a round that also brings a new level: the level-up comes first, and the goal's
// banner, with what it pays, still shows before the next round's balls, however soon the player
// picks the next cards.
TEST_F(QuestsJourney, AGoalsBannerShowsBeforeTheNextRoundEvenWhenTheLevelUpComesFirst) {
  FirstGoalPaysKeys();
  SetStoredJustShortOfLevel(2);
  Boot();
  player.Wait(2);  // the goals that the trimmed list lacks are refused once, and the data reloads
  Settle();
  const int64_t keys = Balance(Keys);
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.PlayItOut();
  bool sawBanner = false;
  player.meanwhile = [&] { sawBanner |= player.Sees("achievements_banner_slider/Panel/Name"); };
  player.CollectRewards();
  ASSERT_EQ(Balance(Keys), keys + kQuestKeys) << "the goal has paid";
  // As soon as the picker takes a choice.
  player.ChooseCards(1);
  player.WaitUntil(
      "the race",
      [&] {
        sawBanner |= player.Sees("achievements_banner_slider/Panel/Name");
        return GamePlayer::RoomState() == "Base Layer.Race";
      },
      60);
  EXPECT_TRUE(sawBanner) << "the goal's pay was shown before the next round began";
}

// Three goals met by one round: the picker comes at once after the results, with the banners
// following each other over it, and each shows its goal before the next round's balls roll,
// however soon the player picks the next cards.
TEST_F(QuestsJourney, EveryGoalThatARoundMetShowsItsBannerBeforeTheNextRoundsBalls) {
  BootWithThreeGoalsOfFourCards();
  std::set<std::string> seen;
  const auto look = PlayTheRoundThatMeetsThem(seen, true);
  player.WaitUntil(
      "the picker",
      [&] {
        look();
        return player.CanChooseCards(1);
      },
      30);
  EXPECT_LT(seen.size(), 3u) << "the picker came only after every banner, over an empty room";
  player.Wait(0.5);  // as the picker comes into place
  look();
  EXPECT_TRUE(player.Sees("achievements_banner_slider/Panel/Name"))
      << "a goal's banner shows over the picker";
  player.Screenshot("quests_banner_over_the_picker");
  player.ChooseCards(1);
  player.WaitUntil(
      "the race",
      [&] {
        look();
        return GamePlayer::RoomState() == "Base Layer.Race";
      },
      60);
  EXPECT_EQ(seen, (std::set<std::string>{"Warm Up", "Card Sharp", "Full House"}));
  ExpectServerAgrees();
}

// Three goals met by one round, and the player goes home with the first tap that the round leaves
// free, before any banner has begun: each banner still shows, in the lobby.
TEST_F(QuestsJourney, GoalsARoundMetShowTheirBannersInTheLobbyWhenThePlayerGoesHomeAtOnce) {
  BootWithThreeGoalsOfFourCards();
  std::set<std::string> seen;
  const auto look = PlayTheRoundThatMeetsThem(seen, false);
  // The round's new level comes first and takes its tap; Home is the next tap.
  player.WaitUntil("the new level", [&] { return player.Sees("level_up_dialog/Close"); }, 30);
  player.WaitUntil(
      "the new level to go",
      [&] {
        look();
        return !player.Sees("level_up_dialog");
      },
      30);
  player.WaitUntil("Home", [&] { return player.CanTap("game_hud_root_view/Top/Home"); }, 30);
  EXPECT_TRUE(seen.empty()) << "no banner had begun before Home";
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitUntil(
      "every banner",
      [&] {
        look();
        return seen.size() == 3;
      },
      40);
  EXPECT_EQ(seen, (std::set<std::string>{"Warm Up", "Card Sharp", "Full House"}));
}

// Two goals of one chain met by one round: the second starts as the first is met, counts the
// experience that the round already brought and is met at once. Each shows its own banner with what
// it pays, the first before the second.
TEST_F(QuestsJourney, TwoGoalsOfOneChainMetInOneRoundEachShowTheirBannerAndPay) {
  auto& quests = server.GameModel<QuestListMessage>("Quests").values;
  std::erase_if(quests,
                [](const auto& quest) { return !quest || quest->chainName != "mastery_1"; });
  ASSERT_EQ(quests.size(), 3u);
  // Targets that one round's experience passes together: 20 a game, and more for the daubs.
  for (const auto& [id, target] : {std::pair{301, 5}, std::pair{302, 10}}) {
    for (auto& quest : quests) {
      if (quest->questId != id) continue;
      quest->tasks.front() = New<QuestTaskMessage>(*quest->tasks.front());
      quest->tasks.front()->value = target;
    }
  }
  Boot();
  player.Wait(2);  // the goals that the trimmed list lacks are refused once, and the data reloads
  Settle();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 1});
  std::vector<std::pair<std::string, std::string>> seen;
  player.WaitUntil(
      "both goals' banners",
      [&] {
        for (const char* close : {"level_up_dialog/Close", "super_tournament_hub_dialog/Close",
                                  "flash_tournament_hub_dialog/Close"})
          if (player.CanTap(close)) player.Tap(close);
        if (player.Sees("achievements_banner_slider/Panel/Name")) {
          const std::pair banner{player.Read("achievements_banner_slider/Panel/Name"),
                                 player.Sees("achievements_banner_slider/Panel/Reward/Amount")
                                     ? player.Read("achievements_banner_slider/Panel/Reward/Amount")
                                     : std::string()};
          if (seen.empty() || seen.back() != banner) {
            seen.push_back(banner);
            player.Wait(0.4);
            player.Screenshot("quests_chain_banner_" + std::to_string(seen.size()));
          }
        }
        return seen.size() >= 2;
      },
      40);
  ASSERT_TRUE(ClientComplete(301) && ClientComplete(302)) << "the round met both goals";
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                      {"Moonlit Garden Regular", "200"}, {"Moonlit Garden Favourite", "10"}}));
  ExpectServerAgrees();
}

// A goal that follows another starts as that one is met, whose children name it: "Sister Act",
// one round played after the warm-up, is met by the round after it.
TEST_F(QuestsJourney, AGoalThatFollowsAnotherStartsAsThatOneIsMetAndCountsTheNextRound) {
  constexpr int kSisterAct = 208;
  const auto& quests = server.GameModel<QuestListMessage>("Quests").values;
  for (const auto& quest : quests) {
    for (const int parent : quest->parentIds) {
      const auto found = std::ranges::find_if(
          quests, [&](const auto& other) { return other && other->questId == parent; });
      ASSERT_NE(found, quests.end()) << quest->title;
      EXPECT_TRUE(Contains((*found)->childIds, quest->questId))
          << quest->title << " waits for " << (*found)->title << ", which never starts it";
    }
  }
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 4});
  ASSERT_TRUE(ClientComplete(kWarmUp));
  EXPECT_TRUE(ClientActive(kSisterAct)) << "started as the warm-up was met";
  EXPECT_FALSE(ClientComplete(kSisterAct)) << "the round that met the warm-up counts for it alone";
  player.PlayARound({.cards = 1});
  EXPECT_TRUE(ClientComplete(kSisterAct));
  ExpectServerAgrees();
  EXPECT_EQ(StoredComplete(kSisterAct), true);
}

// A round of six cards meets the goal of four: its row says 4 / 4, not 6 / 4.
TEST_F(QuestsJourney, AGoalCountedPastItsTargetReadsAsItsTarget) {
  FirstGoalPaysKeys();
  SetStoredLevel(5);  // who may play six cards, and has met the collections' second level
  server.WithPlayer([](Server::Call& call) {
    Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
  });
  Boot();
  player.Tap("Goals");
  player.WaitFor("Warm Up", 3);
  player.Wait(0.5);
  EXPECT_TRUE(player.SeesText("0 / 4"));
  player.Tap("achievements_dialog/Panel/Close");
  player.WaitUntilGone("achievements_dialog");
  player.EnterRoom("Moonlit Garden");
  player.PlayARound({.cards = 6});
  WaitForTheGoalsBanner();
  player.WaitUntilGone("achievements_banner_slider", 10);
  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
  player.Tap("Goals");
  const Ref<SceneObject> go = GoButtonOf("Warm Up");
  ASSERT_TRUE(go);
  player.Wait(0.5);
  EXPECT_EQ(go->Parent()->FindChild("Body/Progress")->GetComponent<UI::FontController>()->Text(),
            "4 / 4");
}

TEST_F(QuestsJourney, AGoalWithoutAnEndTimeShowsNoTimerAndNeverReadsEnded) {
  // The sister-games goal, open from the start rather than after the warm-up.
  for (const auto& quest : server.GameModel<QuestListMessage>("Quests").values)
    if (quest && quest->title == "Sister Act") quest->parentIds.clear();
  Boot();
  player.Tap("Goals");
  const Ref<SceneObject> go = GoButtonOf("Sister Act");
  ASSERT_TRUE(go);
  player.Wait(0.5);
  player.Screenshot("quests_list_untimed_goal");
  const Ref<SceneObject> row = go->Parent();
  EXPECT_EQ(row->FindChild("Body/Progress")->GetComponent<UI::FontController>()->Text(),
            "Not done yet");
  EXPECT_FALSE(row->FindChild("Timer")->IsActiveInHierarchy()) << "it has no time to run out";
  EXPECT_FALSE(player.SeesText("Ended"));
}

TEST_F(QuestsJourney, AGoalsButtonTakesThePlayerWhereItSays) {
  Boot();
  player.Tap("Goals");
  player.WaitFor("Warm Up", 3);
  // The button says what the task says it does.
  EXPECT_EQ(GoButtonOf("Warm Up")->FindChild("Label")->GetComponent<UI::FontController>()->Text(),
            "PLAY");
  // "room:1": Moonlit Garden.
  player.Tap(GoButtonOf("Warm Up"));
  player.Wait(1);
  player.Screenshot("quests_go");
  player.WaitForRoom();
  EXPECT_TRUE(player.SeesText("Moonlit Garden")) << player.DescribeScreen();
  // The list goes with the lobby, and the room is in sight to play.
  EXPECT_TRUE(player.SeesNo("achievements_dialog"));
}

TEST_F(QuestsJourney, AGoalsButtonWithoutARoomTakesThePlayerToTheFurthestRoomOpenToThem) {
  constexpr int kLevel = 5;
  // "room": the furthest room of the first world open at that level, read from the data: the first
  // in the world's order of those that open at the highest level.
  Ref<RoomMessage> furthest;
  for (const auto& room : server.GameModel<RoomListMessage>("RoomList").values) {
    if (room->worldId != 1 || room->minLevel > kLevel) continue;
    if (!furthest || room->minLevel > furthest->minLevel ||
        (room->minLevel == furthest->minLevel && room->displayOrder < furthest->displayOrder))
      furthest = room;
  }
  ASSERT_TRUE(furthest);
  SetStoredLevel(kLevel);
  Boot();
  player.CloseCollectionLevelsIntro();
  player.Tap("Goals");
  player.Tap(GoButtonOf("High Roller"));
  player.Wait(1);
  player.WaitForRoom();
  EXPECT_TRUE(player.SeesText(furthest->displayName)) << player.DescribeScreen();
}

// In the game the player plays there is no board: a goal whose button points at a board item
// finds no house and shows no arrow; the goals stay open as they were.
TEST_F(QuestsJourney, AGoalThatPointsAtABoardItemDoesNothingWithoutABoard) {
  auto& quests = server.GameModel<QuestListMessage>("Quests").values;
  for (const auto& quest : quests) {
    if (!quest || quest->questId != kWarmUp) continue;
    quest->tasks.front()->action = "highLightItem:103";
    quest->tasks.front()->actionButtonText = "Show";
  }
  Boot();
  player.Tap("Goals");
  player.WaitFor("Warm Up", 3);
  EXPECT_EQ(GoButtonOf("Warm Up")->FindChild("Label")->GetComponent<UI::FontController>()->Text(),
            "SHOW");
  player.Tap(GoButtonOf("Warm Up"));
  player.Wait(1);
  player.Screenshot("quests_highlight_without_board");
  EXPECT_TRUE(Scenes::FindComponents<UI::BouncingArrowBehaviour>().empty());
  EXPECT_FALSE(player.IsInRoom());
  // The goals stay open where they were, and the button can be tried again.
  EXPECT_TRUE(player.SeesText("Warm Up")) << player.DescribeScreen();
  player.Tap(GoButtonOf("Warm Up"));
  player.Wait(0.5);
  EXPECT_TRUE(Scenes::FindComponents<UI::BouncingArrowBehaviour>().empty());
}

constexpr int kBigSpender = 106;  // "Spend 50 coins", with "spendCash:50:106:0", pays 10 gems

class SpendingQuestJourney : public QuestsJourney {
 protected:
  /// Boots with that many coins and the spending goal alone, started, and taps its Spend button.
  void TapSpendWith(int64_t coins) {
    auto& quests = server.GameModel<QuestListMessage>("Quests").values;
    std::erase_if(quests,
                  [](const auto& quest) { return !quest || quest->questId != kBigSpender; });
    ASSERT_EQ(quests.size(), 1u);
    quests.front()->parentIds.clear();
    SetStoredBalance(Testing::Currencies::Coins, coins);
    Boot();
    gems = Balance(Testing::Currencies::Gems);
    player.Tap("Goals");
    player.WaitFor("Big Spender", 3);
    player.Wait(0.5);
    player.Screenshot("quests_spend_goal_" + std::to_string(coins));
    player.Tap(GoButtonOf("Big Spender"));
    player.Wait(1.5);
  }

  int64_t gems = 0;
};

// The goal's Spend button hands it fifty coins, which meet it at once and earn its reward.
TEST_F(SpendingQuestJourney, TheSpendButtonSpendsTheCoinsOnItsGoal) {
  TapSpendWith(50);
  player.Screenshot("quests_spend");
  EXPECT_EQ(Balance(Testing::Currencies::Coins), 0);
  EXPECT_TRUE(ClientComplete(kBigSpender));
  EXPECT_EQ(Balance(Testing::Currencies::Gems), gems + 10) << "its reward, once";
  ExpectServerAgrees();
  EXPECT_EQ(StoredComplete(kBigSpender), true);
  Restart();
  EXPECT_TRUE(ClientComplete(kBigSpender));
  EXPECT_EQ(Balance(Testing::Currencies::Coins), 0);
  EXPECT_EQ(Balance(Testing::Currencies::Gems), gems + 10);
  ExpectServerAgrees();
}

// A player short of the coins spends nothing, and the goal waits.
TEST_F(SpendingQuestJourney, WithTooFewCoinsTheSpendButtonCountsNothing) {
  TapSpendWith(40);
  EXPECT_EQ(Balance(Testing::Currencies::Coins), 40);
  EXPECT_FALSE(ClientComplete(kBigSpender));
  EXPECT_TRUE(ClientActive(kBigSpender));
  ExpectServerAgrees();
  EXPECT_NE(StoredComplete(kBigSpender), true);
}

/// The lobby on screens of each shape.
class QuestsLobbyJourney : public QuestsJourney, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  QuestsLobbyJourney() : QuestsJourney(DrawnJourneyOptions(GetParam())) {}
};

// A new player's first rounds, played as a player quick to go on plays them: every goal that the
// rounds meet shows its banner long enough to be read before the next round's balls roll, and no
// counter shows a goal's pay before the goal itself is shown. Every frame looks.
class GoalsShownJourney : public QuestsJourney {
 public:
  static void Watch() {
    if (watching) watching->Look();
  }

 protected:
  static constexpr NamedCurrency kCounted[] = {
      Testing::Currencies::Coins, Testing::Currencies::Gems, Testing::Currencies::Tickets, Keys};
  /// The least time a banner stays in sight: enough to read a goal's name and pay.
  static constexpr float kReadable = 2.5f;

  void TearDown() override {
    watching = nullptr;
    QuestsJourney::TearDown();
  }

  void Look() {
    _sawResults |= !Sight::Named("post_bingo_reward_dialog").empty();
    const bool up = player.Sees("achievements_banner_slider/Panel/Name");
    const std::string name = up ? player.Read("achievements_banner_slider/Panel/Name") : "";
    if (name != _banner) {
      _banner = name;
      _since = Time::Now();
    }
    if (!name.empty()) _inSight[name] = std::max(_inSight[name], Time::Now() - _since);
    // What a counter may show: the balance less the pay of every goal met but not yet shown.
    for (const NamedCurrency& currency : kCounted) {
      int64_t unshown = 0;
      std::vector<std::string> goals;
      for (const auto& [id, quest] : QuestManager::Instance()->GetCompletedQuests()) {
        if (!quest || quest->SeenComplete() || !quest->GetData() ||
            !quest->GetData()->rewardCurrencyGroup)
          continue;
        // Keys that the chests' offer put on its counter to spend them are explained by it: it
        // readies them as the results come up.
        if (currency.id == Keys.id && (_sawKeyOffer || _sawResults) &&
            !QuestUIManager::Instance()->HoldsBackPayOf(*quest))
          continue;
        for (const auto& amount : quest->GetData()->rewardCurrencyGroup->currencyAmounts) {
          if (!amount || amount->currencyId != currency.id) continue;
          unshown += amount->amount;
          goals.push_back(quest->GetData()->title);
        }
      }
      const int64_t shown = Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(currency.id);
      if (shown > Balance(currency) - unshown && _ahead.size() < 5)
        _ahead.push_back(Format("{0} read {1} of {2}, with the pay of {3} not yet shown",
                                currency.name, shown, Balance(currency), Join(goals, ", ")));
      // The counters on the screen, the card picker's purse among them, now and then.
      if (_looks % 10 != 0) continue;
      try {
        const int64_t counter = player.Counter(currency);
        if (counter > Balance(currency) - unshown && _ahead.size() < 5)
          _ahead.push_back(
              Format("a {0} counter read {1} of {2}, with the pay of {3} not yet shown",
                     currency.name, counter, Balance(currency), Join(goals, ", ")));
      } catch (const PlayerError&) {
        // No counter of it in sight.
      }
    }
    ++_looks;
    // The chests' offer of keys: its counter never reads fewer keys than opening takes.
    if (player.Sees("KeyOffer/Open") && player.Sees("KeyOffer/Cost")) {
      _sawKeyOffer = true;
      const int64_t takes = std::atoll(player.Read("KeyOffer/Cost").c_str());
      const int64_t shown = Core::DisplayValueRegistry::GetDisplayValueForCurrencyId(Keys.id);
      if (shown < takes && _ahead.size() < 5)
        _ahead.push_back(
            Format("the chests take {0} keys, and the counter reads {1}", takes, shown));
    }
  }

  void CloseWhatComes() {
    for (const char* close : {"level_up_dialog/Close", "super_tournament_hub_dialog/Close",
                              "flash_tournament_hub_dialog/Close"})
      if (player.CanTap(close)) player.Tap(close);
  }

  static inline GoalsShownJourney* watching = nullptr;
  std::string _banner;
  float _since = 0;
  std::map<std::string, float> _inSight;
  std::vector<std::string> _ahead;
  int _looks = 0;
  bool _sawKeyOffer = false;
  bool _sawResults = false;
};

const FrameStep kWatchTheGoals{FramePhase::Draw, &GoalsShownJourney::Watch};

TEST_F(GoalsShownJourney, EveryGoalANewPlayerMeetsShowsLongEnoughAndNoCounterRunsAheadOfIt) {
  Boot();
  player.Wait(1);
  Settle();
  std::set<int> metBefore;
  for (const auto& [id, quest] : QuestManager::Instance()->GetCompletedQuests())
    metBefore.insert(id);
  watching = this;
  player.meanwhile = [&] { CloseWhatComes(); };
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  for (int round = 1; round <= 3; ++round) {
    player.WaitForTheRace();
    player.PlayItOut();
    player.CollectRewards();
    // As soon as the picker takes a choice, the next round.
    player.WaitUntil(
        "the picker",
        [&] {
          CloseWhatComes();
          return player.CanChooseCards(2);
        },
        60);
    player.StartRound({.cards = 2});
  }
  player.WaitUntil(
      "the race",
      [&] {
        CloseWhatComes();
        return GamePlayer::RoomState() == "Base Layer.Race";
      },
      90);
  watching = nullptr;

  std::vector<std::string> met;
  for (const auto& [id, quest] : QuestManager::Instance()->GetCompletedQuests()) {
    if (metBefore.contains(id) || !quest || QuestUIManager::HasMandatoryIntroView(quest.Get()))
      continue;
    met.push_back(quest->GetData()->title);
  }
  EXPECT_GE(met.size(), 4u) << "a new player's first rounds meet several goals";
  for (const auto& title : met) {
    EXPECT_TRUE(_inSight.contains(title)) << title << "'s banner never showed";
    if (_inSight.contains(title))
      EXPECT_GE(_inSight[title], kReadable) << title << "'s banner was hurried off";
  }
  EXPECT_EQ(_ahead, std::vector<std::string>{});
  ExpectServerAgrees();
}

// A goal's keys wait for its banner, which comes after the results; but the chests' offer spends
// keys at once, and its counter shows those it spends. The first goal pays all the keys there are.
TEST_F(GoalsShownJourney, TheChestsCounterShowsTheGoalsKeysThatOpeningSpends) {
  FirstGoalPaysKeys();
  SetStoredBalance(Keys, 0);
  Boot();
  player.Wait(1);
  Settle();
  watching = this;
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  player.WaitForTheRace();
  player.PlayItOut();
  player.WaitUntil(
      "the chests' offer of keys",
      [&] {
        if (!Sight::Named("Continue").empty() && player.CanTap("Buttons/Continue"))
          player.Tap("Buttons/Continue");
        return _sawKeyOffer;
      },
      60);
  player.Wait(0.5);
  player.Screenshot("quests_chests_keys");
  watching = nullptr;
  EXPECT_EQ(_ahead, std::vector<std::string>{});
}

// Goals met over the card picker of a room that offers more balls before its round: the player
// picks at once and leaves the offer unanswered. Each banner still stays its time.
TEST_F(GoalsShownJourney, BannersOverThePickerStayTheirTimeThroughTheOfferThatFollows) {
  // Every goal pays tickets, which the picker's purse counts: it rises as each banner shows.
  for (const auto& quest : server.GameModel<QuestListMessage>("Quests").values) {
    if (!quest) continue;
    auto amount = New<GameCurrencyAmountMessage>();
    amount->currencyId = Testing::Currencies::Tickets.id;
    amount->amount = 10;
    quest->rewardCurrencyGroup = New<GameCurrencyAmountGroupMessage>();
    quest->rewardCurrencyGroup->currencyAmounts = {amount};
  }
  SetStoredLevel(5);
  Boot();
  player.Wait(1);
  Settle();
  player.Wait(1);
  if (player.Sees("collection_levels_intro_dialog")) player.CloseCollectionLevelsIntro();
  watching = this;
  player.EnterRoom("Lantern Festival");
  player.WaitUntil("the picker", [&] { return player.CanChooseCards(4); }, 30);
  std::vector<std::string> met;
  for (int round = 0; round < 2; ++round) {
    std::vector<Ref<IQuest>> active;
    for (const auto& [id, quest] : QuestManager::Instance()->GetActiveQuests())
      if (quest && !QuestUIManager::HasMandatoryIntroView(quest.Get())) active.push_back(quest);
    for (const auto& quest : active) {
      if (met.size() >= 4) break;
      if (QuestManager::Instance()->SkipQuestTask(quest->Id(), 0))
        met.push_back(quest->GetData()->title);
    }
  }
  ASSERT_GE(met.size(), 3u);
  player.WaitFor("achievements_banner_slider/Panel/Name", 5);
  player.Wait(1);
  player.ChooseCards(4);
  bool sawOffer = false;
  player.WaitUntil(
      "the race",
      [&] {
        sawOffer |= player.Sees("pre_game_game_option_view");
        return GamePlayer::RoomState() == "Base Layer.Race";
      },
      60);
  watching = nullptr;
  EXPECT_TRUE(sawOffer) << "the room offered more balls before its round";
  EXPECT_EQ(_ahead, std::vector<std::string>{});
  for (const auto& title : met) {
    EXPECT_TRUE(_inSight.contains(title)) << title << "'s banner never showed";
    if (_inSight.contains(title))
      EXPECT_GE(_inSight[title], kReadable) << title << "'s banner was hurried off";
  }
}

// A goal met in the lobby shows its banner above Play, which keeps its taps, and above the room's
// name, at every size, from the moment it comes to the moment it has faded.
TEST_P(QuestsLobbyJourney, AGoalsBannerInTheLobbyStandsClearOfPlayAndTheRoomsName) {
  server.EditStored<AppUserInfoMessage>(
      "UserInfo", [](auto& user) { user.baseUserInfoMessage->favorAmount = 20; });
  Boot();
  ASSERT_TRUE(QuestManager::Instance()->SkipQuestTask(kWarmUp, 0));
  WaitForTheGoalsBanner();
  const auto play = Sight::OwnArea(*player.Find("lobby_hud_view/Room/Play"));
  const auto name = Sight::OwnArea(*player.Find("lobby_hud_view/Room/Name"));
  ASSERT_TRUE(play && name);
  // The room cards, the middle one's time left and stars among them, and the bottom bar's entries.
  std::vector<std::pair<std::string, Rect>> clear;
  for (const Ref<Game::IRoom>& room : Game::RoomList::Instance()->GetRoomsInWorld(1)) {
    for (const auto& card : Sight::Named(room->LobbyPrefabName()))
      if (const auto area = Sight::OwnArea(*card))
        clear.emplace_back(room->LobbyPrefabName(), *area);
  }
  ASSERT_FALSE(clear.empty());
  for (const auto& entry : player.Find("lobby_hud_view/Bottom")->CopyOfChildren()) {
    if (!entry->IsActiveInHierarchy()) continue;
    if (const auto area = Sight::OwnArea(*entry)) clear.emplace_back(entry->Name(), *area);
  }
  bool shot = false;
  int looks = 0;
  for (Ref<SceneObject> panel; (panel = player.Find("achievements_banner_slider/Panel"));
       player.Wait(0.05)) {
    const auto banner = Sight::OwnArea(*panel);
    ASSERT_TRUE(banner);
    ++looks;
    EXPECT_FALSE(banner->Overlaps(*play)) << "look " << looks;
    EXPECT_FALSE(banner->Overlaps(*name)) << "look " << looks;
    for (const auto& [what, area] : clear)
      EXPECT_FALSE(banner->Overlaps(area)) << what << ", look " << looks;
    if (!shot && looks * 0.05 >= 0.6) {
      player.Screenshot(Format("quests_lobby_banner_{0}x{1}", GetParam().x, GetParam().y));
      EXPECT_TRUE(player.CanTap("lobby_hud_view/Room/Play"));
      shot = true;
    }
    ASSERT_LT(looks, 400) << "the banner goes by itself";
  }
  EXPECT_TRUE(shot);
}

INSTANTIATE_TEST_SUITE_P(Screens, QuestsLobbyJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)),
                         [](const auto& info) {
                           return Format("{0}x{1}", info.param.x, info.param.y);
                         });

/// Each kind of card picker, on screens of each shape.
struct PickerRoom {
  const char* room;
  const char* picker;
};

class QuestsPickerJourney
    : public QuestsJourney,
      public ::testing::WithParamInterface<std::tuple<Vector2Int, PickerRoom>> {
 protected:
  QuestsPickerJourney() : QuestsJourney(DrawnJourneyOptions(std::get<0>(GetParam()))) {}
};

// A goal met over a room's card picker shows its banner clear of the picker, its title and its
// stakes, from the moment it comes to the moment it has gone, whatever the room's picker holds.
TEST_P(QuestsPickerJourney, AGoalsBannerOverThePickerStandsClearOfIt) {
  const auto& [size, kind] = GetParam();
  SetStoredLevel(6);
  server.EditStored<AppUserInfoMessage>(
      "UserInfo", [](auto& user) { user.baseUserInfoMessage->favorAmount = 20; });
  Boot();
  player.CloseCollectionLevelsIntro();
  player.EnterRoom(kind.room);
  player.WaitFor(kind.picker);
  player.Wait(0.5);  // as the picker comes into place
  ASSERT_TRUE(QuestManager::Instance()->SkipQuestTask(kWarmUp, 0));
  player.WaitFor("achievements_banner_slider/Panel/Name", 10);
  const Rect screen{0, 0, static_cast<float>(size.x), static_cast<float>(size.y)};
  bool shot = false;
  int looks = 0;
  for (Ref<SceneObject> panel; (panel = player.Find("achievements_banner_slider/Panel"));
       player.Wait(0.05)) {
    const auto banner = Sight::OwnArea(*panel);
    ASSERT_TRUE(banner);
    ++looks;
    for (const char* part : {"/Panel", "/Panel/Title"}) {
      const Ref<SceneObject> shown = player.Find(std::string(kind.picker) + part);
      ASSERT_TRUE(shown) << part;
      const auto area = Sight::OwnArea(*shown);
      ASSERT_TRUE(area) << part;
      EXPECT_FALSE(banner->Overlaps(*area)) << part << ", look " << looks;
    }
    if (!shot && looks * 0.05 >= 0.6) {
      EXPECT_TRUE(banner->Overlaps(screen)) << "the banner is in sight";
      player.Screenshot(Format("quests_picker_banner_{0}_{1}x{2}", kind.picker, size.x, size.y));
      shot = true;
    }
    ASSERT_LT(looks, 400) << "the banner goes by itself";
  }
  EXPECT_TRUE(shot);
}

INSTANTIATE_TEST_SUITE_P(
    Pickers, QuestsPickerJourney,
    ::testing::Combine(
        ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768), Vector2Int(1600, 720)),
        ::testing::Values(PickerRoom{"Moonlit Garden", "card_picker_dialog"},
                          PickerRoom{"Velvet Skyline", "card_picker_bet_modes_dialog"},
                          PickerRoom{"Sugar Lane", "card_picker_high_stake_dialog"})),
    [](const auto& info) {
      const Vector2Int size = std::get<0>(info.param);
      std::string room = std::get<1>(info.param).room;
      std::erase(room, ' ');
      return Format("{0}_{1}x{2}", room, size.x, size.y);
    });

/// A round of four cards, the most that one page of the cards holds, on screens of each shape.
class QuestsRoundJourney : public QuestsJourney, public ::testing::WithParamInterface<Vector2Int> {
 protected:
  QuestsRoundJourney() : QuestsJourney(DrawnJourneyOptions(GetParam())) {}
};

// A goal met while a round of four cards is under way shows its banner into the round, where it
// covers no card's BINGO! button from the moment it comes to the moment it has gone, and a claim
// tapped on the lowest of them while it stands reaches its card.
TEST_P(QuestsRoundJourney, AGoalsBannerInARoundLeavesEveryBingoButtonInSightAndItsTap) {
  SetStoredLevel(5);
  server.WithPlayer([](Server::Call& call) {
    Server::UserStat(call, "Collections", "MultipleCollectionLevelsIntroViewSeen") = 1;
  });
  server.EditStored<AppUserInfoMessage>(
      "UserInfo", [](auto& user) { user.baseUserInfoMessage->favorAmount = 20; });
  Boot();
  player.EnterRoom("Moonlit Garden");
  player.StartRound({.cards = 4});
  player.WaitUntil("the race", [] { return GamePlayer::RoomState() == "Base Layer.Race"; }, 30);
  player.WaitUntil("a ball is called", [] { return !GamePlayer::CalledNumbers().empty(); }, 30);
  // A goal met as the balls roll, told by its banner alone.
  ASSERT_TRUE(QuestManager::Instance()->SkipQuestTask(kWarmUp, 0));
  player.WaitFor("achievements_banner_slider/Panel/Name", 10);

  const auto buttons = [] {
    std::vector<Ref<SceneObject>> found = Sight::Named("bingo_button_view/Normal");
    for (const auto& single : Sight::Named("bingo_button_single_view/Normal"))
      found.push_back(single);
    return found;
  };
  bool claimed = false;
  int looks = 0;
  for (Ref<SceneObject> panel; (panel = player.Find("achievements_banner_slider/Panel"));
       player.Wait(0.05)) {
    const auto banner = Sight::OwnArea(*panel);
    ASSERT_TRUE(banner);
    ++looks;
    const auto shown = buttons();
    ASSERT_FALSE(shown.empty());
    for (const auto& button : shown) {
      const auto area = Sight::OwnArea(*button);
      ASSERT_TRUE(area);
      EXPECT_FALSE(banner->Overlaps(*area)) << "look " << looks << ": " << button->Name();
    }
    if (!claimed && looks * 0.05 >= 0.6) {
      player.Screenshot(Format("quests_round_banner_{0}x{1}", GetParam().x, GetParam().y));
      // The screen's y axis points up: the lowest button has the least y.
      const auto lowest = *std::ranges::min_element(
          shown, {}, [](const Ref<SceneObject>& button) { return Sight::OwnArea(*button)->y; });
      ASSERT_TRUE(player.Find("achievements_banner_slider/Panel")) << "the banner went too soon";
      player.Tap(lowest);
      claimed = true;
    }
    ASSERT_LT(looks, 400) << "the banner goes by itself";
  }
  ASSERT_TRUE(claimed);
  // Tapped before a card could make a pattern, the claim is false, and its card says so.
  player.WaitUntil(
      "the card answers the claim",
      [&] {
        for (int card = 0; card < 4; ++card)
          if (player.Sees(Format("Card ({0})/Overlays/gamecard_locked", card)) ||
              player.Sees(Format("Card ({0})/Overlays/gamecard_bingoed", card)))
            return true;
        return false;
      },
      5);
}

INSTANTIATE_TEST_SUITE_P(Screens, QuestsRoundJourney,
                         ::testing::Values(Vector2Int(1280, 720), Vector2Int(1024, 768),
                                           Vector2Int(1600, 720)),
                         [](const auto& info) {
                           return Format("{0}x{1}", info.param.x, info.param.y);
                         });

}  // namespace
}  // namespace Tarnix::Quests
