#include <iostream>
#include <map>
#include <set>

#include "base/format.h"
#include "base/strings.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "game_data/currency/currency_manager.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Currencies;

/// Whether something of that name is there at all, which is far cheaper to see than a tap.
bool IsThere(std::string_view target) {
  return !Sight::Named(target).empty();
}

/// The dialogs that offer something before a round.
constexpr const char* kOffers[] = {"auto_daub_dialog", "game_options_view",
                                   "pre_game_game_option_view"};

/// What a new player meets in a first evening, played through the pointer as that player would:
/// a round after another in the rooms as they open, with one to four cards, and whatever the game
/// brings up on the way. It counts what a player would count: the offers before each round, the
/// dialogs after it, and every change of a balance beside what was on the screen as it came.
class EveningJourney : public JourneyTest {
 public:
  /// Each frame, notes the goal banner of the evening being played, if one is.
  static void WatchTheBanners() {
    if (watching) watching->NoteTheBanner();
  }

 protected:
  EveningJourney() {
    offerEvents = true;
    offerDailyBonus = true;
  }

  struct Change {
    std::string currency;
    int64_t delta;
    std::string screen;
    int round;
  };

  /// The dialogs on the screen, by the names of their templates.
  static std::string Dialogs() {
    std::vector<std::string> names;
    for (const auto& container : Sight::Named("safe_area_dialog_container")) {
      for (const auto& child : container->Children()) {
        if (child->IsActiveInHierarchy()) names.push_back(child->Name());
      }
    }
    return Join(names, "+");
  }

  std::string Screen() const {
    const std::string dialogs = Dialogs();
    const std::string state = GamePlayer::RoomState();
    return Format("{0} [{1}]", dialogs.empty() ? "no dialog" : dialogs,
                  state.empty() ? (player.IsInLobby() ? "lobby" : "elsewhere") : state);
  }

  void WatchTheWallet() {
    for (const auto& currency : kWatched) _balances[std::string(currency.name)] = Balance(currency);
    _walletWatch =
        Currency::CurrencyManagerFactory::GetCurrencyManager()->OnUserCurrencyChanged().Subscribe(
            Closure([this](const OrderedSet<int>& ids) { HandleCurrencyChanged(ids); }));
  }

  void HandleCurrencyChanged(const OrderedSet<int>&) {
    for (const auto& currency : kWatched) {
      const int64_t now = Balance(currency);
      const int64_t delta = now - _balances[std::string(currency.name)];
      if (delta == 0) continue;
      _balances[std::string(currency.name)] = now;
      _changes.push_back({std::string(currency.name), delta, Screen(), _round});
    }
  }

  /// Waits until the lobby has shown for a while with nothing over it.
  void WaitForAQuietLobby() {
    double quiet = 0;
    player.WaitUntil(
        "a quiet lobby",
        [&] {
          CloseWhatComes();
          // A goal's banner still up holds the dialogs queued behind it.
          const bool banner = IsThere("achievements_banner_slider/Panel/Name") &&
                              player.Sees("achievements_banner_slider/Panel/Name");
          quiet = player.IsInLobby() && Dialogs().empty() && !banner ? quiet + 0.1 : 0;
          player.Wait(0.1);
          return quiet >= 2;
        },
        90);
  }

  /// Closes, as a player would, whatever the game brings up by itself between rounds: it collects
  /// what a dialog hands out, takes its one answer, or closes it.
  void CloseWhatComes() {
    NoteTheNumbersShown();
    if (IsThere("achievements_banner_slider")) _seenBetween.insert("achievements_banner_slider");
    static const std::set<std::string> kNotHere = {
        "post_bingo_reward_dialog",  "auto_daub_dialog",   "game_options_view",
        "pre_game_game_option_view", "card_picker_dialog", "house_ad"};
    for (const auto& container : Sight::Named("safe_area_dialog_container")) {
      for (const auto& child : container->Children()) {
        const std::string name = child->Name();
        if (!child->IsActiveInHierarchy() || kNotHere.contains(name)) continue;
        for (const char* button : {"/Panel/Body/Claim", "/Panel/Body/Collect", "/Panel/Body/Ok",
                                   "/Panel/Close", "/Close", "/Positive"}) {
          const std::string target = name + button;
          if (!IsThere(target) || !player.CanTap(target)) continue;
          _seenBetween.insert(name);
          player.Tap(target);
          player.Wait(0.4);
          break;
        }
      }
    }
  }

  /// Notes the numbers that the dialogs and banners on the screen show, as "+1,200" or "200".
  void NoteTheNumbersShown() {
    NoteTheBanner();
    const Sight sight;
    for (const char* shower : {"safe_area_dialog_container", "post_bingo_reward_dialog"}) {
      for (const auto& found : Sight::Named(shower)) NoteTheNumbers(sight, *found);
    }
  }

  /// Notes the goal banner on the screen, its name and its numbers. A banner stays under two
  /// seconds and comes as often while the player swipes the rooms or taps Play as while it waits,
  /// so every frame looks (`kWatchTheBanners`), not only the player's pauses.
  void NoteTheBanner() {
    if (!IsThere("achievements_banner_slider/Panel/Name") ||
        !player.Sees("achievements_banner_slider/Panel/Name"))
      return;
    const std::string name = player.Read("achievements_banner_slider/Panel/Name");
    if (_bannerNames.empty() || _bannerNames.back() != name) {
      _bannerNames.push_back(name);
      _banners.push_back(Format("round {0}, {1}: {2}", _round, Screen(), name));
    }
    const Sight sight;
    for (const auto& found : Sight::Named("achievements_banner_slider"))
      NoteTheNumbers(sight, *found);
  }

  void NoteTheNumbers(const Sight& sight, SceneObject& shower) {
    for (std::string text : sight.Texts(&shower)) {
      text = Replace(Replace(text, ",", ""), "+", "");
      if (const auto number = ParseInt64(text)) _shown.insert(*number);
    }
  }

  /// Every gain of that round is a number that a dialog or banner showed, in that round or by the
  /// time the next one's balls roll.
  void ExpectEveryGainShown(int round) {
    if (round < 1) return;
    const auto& shown = round == _round ? _shown : _shownBefore;
    for (const auto& change : _changes) {
      if (change.round != round || change.delta <= 0) continue;
      EXPECT_TRUE(shown.contains(change.delta) || _shown.contains(change.delta))
          << "round " << round << ": " << change.currency << " +" << change.delta << " on "
          << change.screen << ", which no dialog showed";
    }
  }

  /// From the card picker to the race: turns each offer down and notes it.
  void StartRoundCountingOffers(int cards, std::set<std::string>& offers) {
    player.ChooseCards(cards);
    double unanswered = 0;
    player.WaitUntil(
        "the countdown",
        [&] {
          const std::string state = GamePlayer::RoomState();
          // A tap on the picker that changed nothing: a player taps again.
          unanswered =
              state == "Base Layer.CardSelection" && Dialogs().empty() ? unanswered + 0.1 : 0;
          player.Wait(0.1);
          if (unanswered > 3) {
            ++_unansweredPicks;
            std::cerr << "  round " << _round << ": the picker's tap changed nothing\n";
            player.Screenshot(Format("evening_unanswered_pick_{0}", _round));
            player.ChooseCards(cards);
            unanswered = 0;
          }
          if (state == "Base Layer.RequestAndCountdown" || state == "Base Layer.Race") return true;
          NoteTheNumbersShown();
          for (const char* offer : kOffers) {
            if (player.Sees(offer)) offers.insert(offer);
          }
          for (const char* refusal : {"auto_daub_dialog/Panel/Skip", "game_options_view/Panel/Play",
                                      "pre_game_game_option_view/Panel/Skip"}) {
            if (IsThere(refusal) && player.CanTap(refusal)) {
              player.Tap(refusal);
              break;
            }
          }
          return false;
        },
        60);
  }

  void TearDown() override {
    watching = nullptr;
    JourneyTest::TearDown();
  }

  /// The evening whose banners every frame notes, if one is being played.
  static inline EveningJourney* watching = nullptr;

  static constexpr NamedCurrency kWatched[] = {Coins, Gems, Tickets, Keys, ScratchCards};
  std::map<std::string, int64_t> _balances;
  std::vector<Change> _changes;
  std::set<std::string> _seenBetween;
  std::set<int64_t> _shown;
  std::set<int64_t> _shownBefore;  // in the round before
  std::vector<std::string> _banners;
  std::vector<std::string> _bannerNames;  // each as it came, once while it stays
  Subscription _walletWatch;
  int _round = 0;
  int _unansweredPicks = 0;
};

const FrameStep kWatchTheBanners{FramePhase::Draw, &EveningJourney::WatchTheBanners};

TEST_F(EveningJourney, ANewPlayersFirstEveningPacesItsDialogsAndShowsEveryBalanceChange) {
  Launch();
  watching = this;
  WaitForAQuietLobby();
  Settle();
  WatchTheWallet();
  const int64_t start = Core::TimeUtils::Now();
  player.Screenshot("evening_lobby_first");

  // The rooms as they open, and the cards that a player tries in turn.
  const std::vector<std::pair<std::string, int>> rooms = {
      {"Moonlit Garden", 1},   {"Sunny Harbour", 1}, {"Sugar Lane", 1},
      {"Lantern Festival", 2}, {"Lantern Maze", 3},  {"Coral Cove", 4}};
  const int cardsByRound[] = {1, 2, 4, 2, 4, 2, 4, 1, 4, 2, 4, 2, 4, 4, 2, 4};
  std::string currentRoom;
  for (_round = 1; _round <= static_cast<int>(std::size(cardsByRound)); ++_round) {
    if (_round == 9) {
      // Halfway, the player leaves the game and comes back: what the start brings shows itself,
      // and no balance moves unexplained.
      player.WaitUntil(
          "the picker, to quit",
          [&] {
            CloseWhatComes();
            return player.CanChooseCards(1) && Dialogs().empty();
          },
          60);
      Restart(600);
      WaitForAQuietLobby();
      Settle();
      NoteTheNumbersShown();
      for (const auto& currency : kWatched) {
        const int64_t delta = Balance(currency) - _balances[std::string(currency.name)];
        if (delta != 0)
          _changes.push_back({std::string(currency.name), delta, "the restart", _round});
      }
      WatchTheWallet();
      currentRoom.clear();
    }
    const int level = Core::UserInfo::Instance()->Level();
    std::string room = "Moonlit Garden";
    for (size_t i = 0; i < rooms.size(); ++i) {
      if (rooms[(i + _round) % rooms.size()].second <= level) {
        room = rooms[(i + _round) % rooms.size()].first;
        break;
      }
    }
    if (room != currentRoom) {
      if (!currentRoom.empty()) {
        player.WaitUntil(
            "the picker, to leave",
            [&] {
              CloseWhatComes();
              return player.CanTap("game_hud_root_view/Top/Home") && Dialogs().empty();
            },
            60);
        player.Tap("game_hud_root_view/Top/Home");
      }
      WaitForAQuietLobby();
      player.EnterRoom(room);
      currentRoom = room;
    }
    player.WaitUntil(
        "the picker",
        [&] {
          CloseWhatComes();
          return player.CanChooseCards(1);
        },
        60);
    player.Wait(0.6);  // as a player sees the picker come in before choosing
    std::set<std::string> offers;
    const int cards = std::min(cardsByRound[_round - 1], level >= 3 ? 4 : 2);
    StartRoundCountingOffers(cards, offers);
    EXPECT_LE(offers.size(), 1u) << "round " << _round << " in " << room << " offered "
                                 << Join(std::vector<std::string>(offers.begin(), offers.end()),
                                         ", ");
    player.WaitForTheRace();
    NoteTheNumbersShown();
    // What the round before paid shows by the time this one's balls roll, and no later.
    ExpectEveryGainShown(_round - 1);
    _shownBefore = std::exchange(_shown, {});
    // The lanterns' cards are won by their walks, not by a claim.
    player.PlayItOut(room != "Lantern Maze");
    player.WaitUntil(
        "the reward dialog", [&] { return player.Sees("post_bingo_reward_dialog"); }, 120);
    player.Wait(2);
    NoteTheNumbersShown();
    if (_round % 4 == 1) player.Screenshot(Format("evening_results_{0}", _round));
    _seenBetween.clear();
    // Continue, and Skip while the chests open, noting what each shows.
    player.Tap("Buttons/Continue");
    int looks = 0;
    player.WaitUntil(
        "the reward dialog to go",
        [&] {
          NoteTheNumbersShown();
          if (!player.Sees("post_bingo_reward_dialog")) return true;
          if (IsThere("Buttons/Skip") && player.CanTap("Buttons/Skip")) {
            player.Tap("Buttons/Skip");
          } else if (++looks % 40 == 0 && player.CanTap("Buttons/Continue")) {
            player.Tap("Buttons/Continue");
          }
          return false;
        },
        30);
    player.WaitUntil(
        "the next round's choice",
        [&] {
          CloseWhatComes();
          return player.CanChooseCards(1) || player.Sees("task_chain_dialog");
        },
        90);
    std::cout << "round " << _round << " (" << room << ", " << cards << " cards, level "
              << Core::UserInfo::Instance()->Level() << "): offers "
              << Join(std::vector<std::string>(offers.begin(), offers.end()), ", ") << "; then "
              << Join(std::vector<std::string>(_seenBetween.begin(), _seenBetween.end()), ", ")
              << "\n";
    {
      std::set<std::string> dialogs = _seenBetween;
      dialogs.erase("achievements_banner_slider");  // a banner, which holds nothing up
      dialogs.erase("level_up_dialog");  // which every new level brings, wherever it is reached
      EXPECT_LE(dialogs.size(), 2u)
          << "round " << _round << " ended in the results and "
          << Join(std::vector<std::string>(dialogs.begin(), dialogs.end()), ", ");
    }
    Flush();
    ExpectServerAgrees();
  }
  // No next round's balls roll to bring the last one's goal banners: the player waits at the
  // picker, with whatever the round's end brought closed, and watches them come.
  --_round;
  player.WaitUntil(
      "the picker after the last round",
      [&] {
        CloseWhatComes();
        return player.CanChooseCards(1) && Dialogs().empty();
      },
      90);
  double watched = 0;
  player.WaitUntil(
      "the last round's goal banners",
      [&] {
        CloseWhatComes();
        watched = IsThere("achievements_banner_slider") &&
                          player.Sees("achievements_banner_slider/Panel/Name")
                      ? 0
                      : watched + 0.1;
        player.Wait(0.1);
        return watched >= 4;
      },
      60);
  ExpectEveryGainShown(_round);
  player.Screenshot("evening_last_picker");
  std::cout << "the evening took " << (Core::TimeUtils::Now() - start) / 60 << " minutes\n";
  EXPECT_GE(Core::TimeUtils::Now() - start, 30 * 60) << "a first evening of half an hour";
  EXPECT_EQ(_unansweredPicks, 0) << "taps on the card picker that started nothing";

  for (const auto& banner : _banners) std::cout << "banner " << banner << "\n";
  for (const auto& change : _changes) {
    std::cout << "round " << change.round << ": " << change.currency << " "
              << (change.delta > 0 ? "+" : "") << change.delta << " on " << change.screen << "\n";
  }
}

}  // namespace
}  // namespace Tarnix::Testing
