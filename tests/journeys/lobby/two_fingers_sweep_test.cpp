#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "base/format.h"
#include "base/lists.h"
#include "base/strings.h"
#include "engine/scene/scene.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/quests/quest_manager.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "tests/support/game/journey_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

std::string TemplateName(std::string name) {
  constexpr std::string_view kClone = "(Clone)";
  if (name.ends_with(kClone)) name.resize(name.size() - kClone.size());
  return name;
}

/// The dialogs up now, by their template's name, in the tree's order.
std::vector<std::string> DialogsUp() {
  std::vector<std::string> up;
  const auto visit = [&](const auto& self, SceneObject& object) -> void {
    if (!object.IsActiveInHierarchy()) return;
    if (object.GetComponent<UI::DialogBase>()) up.push_back(TemplateName(object.Name()));
    for (SceneObject* child : object.Children()) self(self, *child);
  };
  for (const Ref<SceneObject>& root : Scenes::AllRoots()) visit(visit, *root);
  return up;
}

/// What comes twice: a dialog up, or a controller stacked or queued.
std::vector<std::string> Twins() {
  std::vector<std::string> twins;
  const auto addTwins = [&](std::vector<std::string> kinds, const char* where) {
    std::ranges::sort(kinds);
    for (auto it = kinds.begin(); (it = std::adjacent_find(it, kinds.end())) != kinds.end();) {
      twins.push_back(Format("{0} ({1})", *it, where));
      it = std::upper_bound(it, kinds.end(), *it);
    }
  };
  addTwins(DialogsUp(), "up");
  addTwins(UI::ViewPresentationManager::Instance()->ControllerKinds(), "stacked or queued");
  return twins;
}

/// A screen that the sweep reaches from the lobby, and what shows that it is there.
struct SweptScreen {
  const char* name;
  const char* landmark;
  std::function<void(GamePlayer&)> reach;
  /// The buttons left alone, by a part of their path: those that only take the player on, such as
  /// a count of cards that begins the round, which no dialog answers.
  std::vector<std::string> skip = {};
};

class TwoFingersSweep : public JourneyTest {
 protected:
  /// Back to the lobby from wherever a button led, with nothing over it.
  void BackToTheLobby() {
    constexpr char kGamesMenu[] = "lobby_hud_view/Bottom/Games/Menu";
    for (int tries = 0;
         tries < 40 && !(player.IsInLobby() && DialogsUp().empty() && !player.Sees(kGamesMenu));
         ++tries) {
      if (player.IsInLobby() && DialogsUp().empty()) {
        player.Tap("lobby_hud_view/Bottom/Games/Outside");  // a tap beside the menu closes it
        player.Wait(0.8);
        continue;
      }
      if (player.Sees("post_bingo_reward_dialog")) {
        // Skip opens the chests that come after Continue.
        for (const char* button : {"Buttons/Skip", "Buttons/Continue"}) {
          if (player.CanTap(Format("post_bingo_reward_dialog/{0}", button))) {
            player.Tap(Format("post_bingo_reward_dialog/{0}", button));
            break;
          }
        }
        player.Wait(1);
        continue;
      }
      if (player.IsInRoom() && DialogsUp().empty()) {
        player.WaitUntil(
            "Home to answer", [&] { return player.CanTap("game_hud_root_view/Top/Home"); }, 120);
        player.Tap("game_hud_root_view/Top/Home");
        // A round under way asks first.
        player.WaitUntil("the lobby or the question", [&] {
          return player.IsInLobby() || player.Sees("message_two_actions_dialog");
        });
        if (player.Sees("message_two_actions_dialog")) {
          player.Wait(0.6);
          player.Tap("message_two_actions_dialog/Panel/Body/Buttons/Positive");
        }
        player.WaitForLobby();
        player.Wait(1);
        continue;
      }
      player.PressBack();
      player.Wait(0.8);
    }
  }

  bool AtBase(const SweptScreen& screen, const std::vector<std::string>& base) {
    return player.Sees(screen.landmark) && DialogsUp() == base;
  }

  /// Closes what the click opened, with the back key, and comes back to the screen by its way when
  /// the click left it.
  void ReturnTo(const SweptScreen& screen, const std::vector<std::string>& base) {
    for (int presses = 0; presses < 6 && !AtBase(screen, base); ++presses) {
      player.PressBack();
      player.Wait(0.8);
    }
    if (AtBase(screen, base)) return;
    GoHome();
    screen.reach(player);
  }

  /// Presses every tappable button of the screen with two fingers in one frame, one at a time.
  void Sweep(const SweptScreen& screen) {
    SCOPED_TRACE(screen.name);
    screen.reach(player);
    player.WaitFor(screen.landmark);
    const std::vector<std::string> base = DialogsUp();
    ASSERT_TRUE(Twins().empty()) << screen.name << " comes up with twins: " << Join(Twins(), ", ");

    // Each button by its path and its place among those of that path, so that one on a screen
    // made afresh after a click that left it is found again.
    std::vector<std::pair<std::string, int>> buttons;
    std::map<std::string, int> seen;
    for (const Ref<SceneObject>& button : player.TappableButtons())
      buttons.emplace_back(button->Path(), seen[button->Path()]++);
    ASSERT_FALSE(buttons.empty()) << screen.name << " shows no button to press";
    const int before = pressed;

    for (size_t index = 0; index < buttons.size(); ++index) {
      const auto& [path, placeOfIt] = buttons[index];
      int place = placeOfIt;
      Ref<SceneObject> button;
      for (const Ref<SceneObject>& candidate : player.TappableButtons()) {
        if (candidate->Path() == path && place-- == 0) button = candidate;
      }
      if (!button) continue;  // gone with what an earlier press changed
      if (std::ranges::any_of(
              screen.skip, [&](const std::string& part) { return path.find(part) != path.npos; }))
        continue;
      SCOPED_TRACE(path);
      ++pressed;
      player.ClickInOneFrame({button, button});
      player.Wait(1);
      const std::vector<std::string> twins = Twins();
      EXPECT_TRUE(twins.empty()) << "two fingers on " << path << " on " << screen.name
                                 << " leave twins: " << Join(twins, ", ") << "\n"
                                 << UI::ViewPresentationManager::Instance()->ToString();
      if (index + 1 < buttons.size()) ReturnTo(screen, base);
    }
    std::printf("%s: %d buttons pressed of %d in view\n", screen.name, pressed - before,
                Count(buttons));
    GoHome();
  }

  /// Where every screen's way begins.
  void GoHome() {
    if (!startsOnTheWorldMap) return BackToTheLobby();
    if (player.IsOnTheWorldMap() && DialogsUp().empty()) return;
    RestartEngine();
    BootOnTheWorldMap();
  }

  bool startsOnTheWorldMap = false;

  int pressed = 0;
};

void OpenFromTheLobby(GamePlayer& player, const char* door, const char* dialog) {
  player.Tap(door);
  player.WaitFor(dialog);
  player.Wait(1);  // until it has come in and answers taps
}

// Every button in view on the screens that a player reaches without a connection, pressed by two
// fingers in one frame, opens what it opens once: no dialog is up twice and none is stacked or
// queued twice.
TEST_F(TwoFingersSweep, NoDoorOpensItsDialogTwice) {
  const std::vector<SweptScreen> screens = {
      {"the lobby", "lobby_hud_view", [](GamePlayer&) {}},
      {"the profile", "profile_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Level", "profile_dialog");
       }},
      {"the settings", "settings_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Settings", "settings_dialog");
       }},
      {"the help", "help_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Settings", "settings_dialog");
         player.Tap("settings_dialog/Help");
         player.WaitFor("help_dialog");
         player.Wait(1);
       }},
      {"the currency store", "currency_store_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Top/Coins", "currency_store_dialog");
       }},
      {"the power-up store", "power_up_store_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/PowerUpStore", "power_up_store_dialog");
       }},
      {"the keys store", "keys_store_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Keys", "keys_store_dialog");
       }},
      {"the collections", "collectibles_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Bottom/Collection", "collectibles_dialog");
       }},
      {"the goals", "achievements_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Goals", "achievements_dialog");
       }},
      {"the friends", "social_dialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/Friends", "social_dialog");
       }},
      {"the maker's other games", "QzNetworkDialog",
       [](GamePlayer& player) {
         OpenFromTheLobby(player, "lobby_hud_view/MoreGames", "QzNetworkDialog");
       }},
      {"the games menu", "lobby_hud_view/Bottom/Games/Menu",
       [](GamePlayer& player) {
         player.Tap("lobby_hud_view/Bottom/Games/Button");
         player.WaitFor("lobby_hud_view/Bottom/Games/Menu");
         player.Wait(1);
       }},
      {"the slots", "slots_dialog",
       [](GamePlayer& player) {
         player.OpenFromTheGamesMenu("Slots");
         player.WaitFor("slots_dialog");
         player.Wait(1);
       }},
      {"a room before its round",
       "game_hud_root_view",
       [](GamePlayer& player) {
         player.EnterRoom(player.CentredRoom());
         player.Wait(1);
       },
       {"card_picker_view"}},
      {"the results", "post_bingo_reward_dialog",
       [](GamePlayer& player) {
         player.EnterRoom(player.CentredRoom());
         player.StartRound({.cards = 1});
         player.WaitForTheRace();
         player.PlayItOut();
         player.WaitFor("post_bingo_reward_dialog", 60);
         player.WaitUntil("Continue to answer", [&] {
           return player.CanTap("post_bingo_reward_dialog/Buttons/Continue");
         });
         player.Wait(1);
       }},
      {"a room between rounds",
       "game_hud_root_view",
       [](GamePlayer& player) {
         player.EnterRoom(player.CentredRoom());
         player.PlayARound({.cards = 1});
         player.Wait(1);
         // A new level's dialog comes by itself over the picker.
         if (player.Sees("level_up_dialog")) {
           player.Tap("level_up_dialog/Close");
           player.WaitUntilGone("level_up_dialog");
         }
       },
       {"card_picker_view"}},
  };
  Boot();
  for (const SweptScreen& screen : screens) Sweep(screen);
  EXPECT_GT(pressed, 40) << "the sweep pressed too few buttons to prove anything";
}

// The same in the looks' dialog, which opens from level 4: its tabs, its looks and its preview,
// and the daubs' tab, whose looks are locked but the first, with the buttons on their fronts.
TEST_F(TwoFingersSweep, NoDoorOfTheLooksOpensItsDialogTwice) {
  SetStoredLevel(4);
  Boot();
  Sweep({"the looks", "game_customization_dialog", [](GamePlayer& player) {
           OpenFromTheLobby(player, "lobby_hud_view/Top/Looks", "game_customization_dialog");
         }});
  Sweep({"the looks' daubs",
         "game_customization_dialog",
         [](GamePlayer& player) {
           OpenFromTheLobby(player, "lobby_hud_view/Top/Looks", "game_customization_dialog");
           for (const auto& tab :
                player.FindAll("game_customization_dialog/game_customization_tab_toggle")) {
             if (player.Read(tab->Path() + "/Label") == "Daubs") player.Tap(tab);
           }
           player.Wait(1);
         },
         // A card's info turns it over, hiding its own button until the dialog opens again.
         {"/Front/Info"}});
  EXPECT_GT(pressed, 6) << "the sweep pressed too few buttons to prove anything";
}

// The same in a round under way: its HUD's doors (the settings, the way home, the panels of the
// right side) open what they open once. The daubs and the bingo button only play the round.
TEST_F(TwoFingersSweep, NoDoorOfARoundUnderWayOpensItsDialogTwice) {
  const std::vector<SweptScreen> screens = {
      {"a round under way",
       "game_hud_root_view",
       [](GamePlayer& player) {
         player.EnterRoom(player.CentredRoom());
         player.StartRound({.cards = 1});
         player.WaitForTheRace();
         player.Wait(1);
       },
       {"Cards", "bingo_button", "card_view", "Tiles"}},
  };
  Boot();
  for (const SweptScreen& screen : screens) Sweep(screen);
  EXPECT_GT(pressed, 3) << "the sweep pressed too few buttons to prove anything";
}

// The table and the patterns pressed together, in either order, leave one panel on the right
// side, and the way back from it still leads to the room's own.
TEST_F(TwoFingersSweep, TheRightSidesDoorsPressedTogetherLeaveOnePanel) {
  constexpr char kTable[] = "game_hud_root_view/Left/Table";
  constexpr char kPatterns[] = "bingo_info_and_bingo_left_canvas/PatternsButton/Patterns";
  const std::vector<std::string> panels = {"bingo_info_and_bingo_left_canvas",
                                           "bingo_ball_called_out_number_dialog",
                                           "bingo_win_patterns_small_view"};
  const auto shown = [&] {
    std::vector<std::string> up;
    for (const std::string& panel : panels) {
      if (player.Sees(panel)) up.push_back(panel);
    }
    return up;
  };
  Boot();
  player.EnterRoom(player.CentredRoom());
  player.StartRound({.cards = 1});
  player.WaitForTheRace();
  for (const bool tableFirst : {true, false}) {
    SCOPED_TRACE(tableFirst ? "the table first" : "the patterns first");
    player.WaitFor(kPatterns);
    player.Wait(1);
    if (tableFirst) {
      player.ClickInOneFrame({std::string_view(kTable), std::string_view(kPatterns)});
    } else {
      player.ClickInOneFrame({std::string_view(kPatterns), std::string_view(kTable)});
    }
    player.Wait(1.5);
    const std::vector<std::string> up = shown();
    ASSERT_EQ(up.size(), 1u) << Join(up, ", ");
    // Back to the players' panel: the table's toggle, or the patterns' close.
    player.Tap(up.front() == panels[2] ? "bingo_win_patterns_small_view/Panel/Close" : kTable);
    player.Wait(1.5);
    EXPECT_EQ(shown(), std::vector<std::string>{panels[0]});
  }
}

// The same on the world map of a player of level 10, in the tournaments' world and in a
// tournament's hub, whose prize table and info are doors of their own.
TEST_F(TwoFingersSweep, NoDoorOfTheHubsOpensItsDialogTwice) {
  const auto openTheHub = [](GamePlayer& player) {
    player.OpenTheTournamentWorld();
    player.EnterRoom("Starlight Tournament");
    player.WaitForTournamentHub();
    player.CloseTheStartsNotices();
    player.Wait(1);
  };
  const std::vector<SweptScreen> screens = {
      {"the world map", "lobby_hud_view/WorldMap", [](GamePlayer&) {}},
      {"the tournaments' world", "lobby_hud_view/Room/Play",
       [](GamePlayer& player) { player.OpenTheTournamentWorld(); }},
      // Play and Replay begin a round, which no dialog answers.
      {"a tournament's hub",
       "tournament_hub_dialog",
       openTheHub,
       {"Actions/Play", "Actions/Replay"}},
  };
  SetStoredLevel(10);
  startsOnTheWorldMap = true;
  BootOnTheWorldMap();
  for (const SweptScreen& screen : screens) Sweep(screen);
  EXPECT_GT(pressed, 15) << "the sweep pressed too few buttons to prove anything";
}

// The same on the bundle pack's offer of a player of level 2, which its button in the lobby's HUD
// opens: Buy, which asks the device's store, the items and Close.
TEST_F(TwoFingersSweep, NoDoorOfTheBundlePacksOfferOpensItsDialogTwice) {
  SetStoredLevel(2);
  Boot();
  player.WaitFor("BundlePack/Content");
  Sweep({"the bundle pack's offer", "bundle_pack_dialog", [](GamePlayer& player) {
           OpenFromTheLobby(player, "BundlePack/Content/Button", "bundle_pack_dialog");
         }});
  EXPECT_GE(pressed, 2) << "the sweep pressed too few buttons to prove anything";
}

// The same on a new goal, whose button hands its task's action on as it closes: two fingers on it
// take the player into the goal's room once, or open the store once.
TEST_F(TwoFingersSweep, NoDoorOfANewGoalOpensItsDialogTwice) {
  Boot();
  const auto present = [](const char* action) {
    return [action](GamePlayer& player) {
      const auto& quests = ::Tarnix::Quests::QuestManager::Instance()->GetActiveQuests();
      ASSERT_FALSE(quests.empty());
      const Ref<::Tarnix::Quests::IQuest> quest = quests.begin()->second;
      quest->GetData()->tasks.at(0)->action = action;
      UI::ViewPresenter::Present(New<::Tarnix::Quests::QuestIntroViewController>(quest),
                                 UI::ViewPresentation::Background);
      player.WaitFor(::Tarnix::Quests::QuestIntroViewController::kPrefabName, 3);
      player.Wait(1);
    };
  };
  Sweep({"a new goal that goes to its room", "achievement_new_goal_dialog", present("room:1")});
  Sweep({"a new goal that opens the store", "achievement_new_goal_dialog",
         present("goToCurrencyStore")});
  EXPECT_GE(pressed, 4) << "the sweep pressed too few buttons to prove anything";
}

}  // namespace
}  // namespace Tarnix::Game
