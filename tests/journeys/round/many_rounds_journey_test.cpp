#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "base/lists.h"
#include "base/object.h"
#include "base/strings.h"
#include "engine/scene/scene.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"
#include "ui/views/dialog.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/allocator_interface.h>
#define GLIMMERHALL_ASAN_HEAP 1
#endif
#endif

namespace Tarnix::Game::Bingo {
namespace {

using namespace Testing;

/// The round's clocks run this much faster than the frames; the player keeps pace in game time.
constexpr float kGameSpeed = 3;

/// What the process holds: live objects, and bytes on the heap.
struct Footprint {
  int64_t objects = 0;
  int64_t heap = 0;
};

Footprint Measure() {
#ifdef GLIMMERHALL_ASAN_HEAP
  const auto heap = static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
  const auto heap = static_cast<int64_t>(mallinfo2().uordblks);
#endif
  return {LiveObjectCount(), heap};
}

double Growth(int64_t before, int64_t after) {
  return before > 0 ? static_cast<double>(after - before) / static_cast<double>(before) : 0;
}

/// Round after round in the same room, by taps, with one, two and four cards in turn: every line
/// is claimed, the banner goes by itself, and the reward dialog leads back to the picker.
class ManyRoundsJourney : public JourneyTest {
 protected:
  /// The game as a player who has played for weeks meets it: the limited-time events with their
  /// notices and chests, the server's news, the daily bonus, the introductions, the ads after
  /// rounds, the videos and the promotions. Tournaments, quests and goals follow every round as
  /// they always do.
  void OfferEverything() {
    offerEvents = offerInterstitials = offerVideos = offerNotices = offerRoomNews = true;
    offerDailyBonus = offerLooksIntro = offerBetModesIntro = offerScratcher = true;
    offerPromotion = true;
  }

  /// The names of the dialogs that show.
  static std::vector<std::string> Dialogs() {
    std::vector<std::string> showing;
    for (const Ref<UI::DialogBase>& dialog : Scenes::FindComponents<UI::DialogBase>()) {
      if (dialog->Owner().IsActiveInHierarchy()) showing.push_back(dialog->Owner().Name());
    }
    return showing;
  }

  /// A look at what opened by itself (news, a bonus, an event's notice, a chest's letters, an ad),
  /// as a player deals with it: the newest dialog's Close, or its way on where it has none. The
  /// dialogs that it answered go in `closed`; returns whether it tapped.
  bool CloseWhatOpened() {
    static constexpr std::string_view kWaysOn[] = {"/Panel/Close",
                                                   "/Creative/Close",
                                                   "/Close",
                                                   "/Later",
                                                   "/Ok",
                                                   "/Collect",
                                                   "/Buttons/Continue",
                                                   "/Buttons/Skip",
                                                   "/Panel/Body/Buttons/Negative"};
    const std::vector<std::string> showing = Dialogs();
    for (auto dialog = showing.rbegin(); dialog != showing.rend(); ++dialog) {
      for (const std::string_view way : kWaysOn) {
        const std::string target = *dialog + std::string(way);
        if (!Sight::Named(target).empty() && player.CanTap(target)) {
          player.Tap(target);
          ++closed[*dialog];
          return true;
        }
      }
    }
    return false;
  }

  /// Closes what opens until nothing has shown for `quiet` seconds; a dialog that takes no tap for
  /// a while goes with Back.
  void DealWithWhatOpens(double quiet = 2) {
    double still = 0;
    for (int look = 0; still < quiet; ++look) {
      if (look > 400) {
        ADD_FAILURE() << "Dialogs keep opening: " << Join(Dialogs(), ", ") << "\nOn the screen:\n"
                      << player.DescribeScreen();
        return;
      }
      if (Dialogs().empty()) {
        player.Wait(0.25);
        still += 0.25;
        continue;
      }
      still = 0;
      const bool tapped = CloseWhatOpened();
      player.Wait(0.5);
      if (!tapped && look % 6 == 5) player.PressBack();
    }
  }

  /// The dialogs that the player closed, by name, with how often.
  std::map<std::string, int> closed;

  int Completions() {
    return completionsForgotten +
           Count(server.ReceivedEvents<CompleteBingoGameChangeEventMessage>());
  }

  /// The footprint of the game alone: the local server runs in this process too, and keeps every
  /// call it was sent for the test to look at, so those go first.
  Footprint MeasureTheGame() {
    completionsForgotten = Completions();
    server.calls.clear();
    return Measure();
  }

  /// Plays that many rounds and measures the footprint at the picker after `early` rounds and at
  /// the end.
  void PlayRounds(int count, int early) {
    SetStoredBalance(Currencies::Tickets, 20 * count);
    Boot();
    if (offeringEverything) {
      DealWithWhatOpens();
      player.meanwhile = [this] { CloseWhatOpened(); };
    }
    player.SetGameSpeed(kGameSpeed);
    player.EnterRoom("Moonlit Garden");

    constexpr int kCards[] = {1, 2, 4};
    for (int round = 0; round < count && !HasFailure(); ++round) {
      player.PlayARound({.cards = kCards[round % 3]});
      if (offeringEverything) DealWithWhatOpens(1);
      falseClaims += player.FalseClaims();
      trueClaims += player.TrueClaims();
      if (round + 1 == early) earlyFootprint = MeasureTheGame();
      // The long form shows how the footprint goes on the way.
      if (count > 20 && (round + 1) % 20 == 0) {
        const Footprint now = MeasureTheGame();
        std::printf("after %d rounds: %lld objects, %lld heap bytes\n", round + 1,
                    static_cast<long long>(now.objects), static_cast<long long>(now.heap));
      }
    }
    player.Wait(1);
    lateFootprint = MeasureTheGame();
    ASSERT_EQ(player.RoundsPlayed(), count);
    std::printf(
        "%d rounds, %d won claims; after %d: %lld objects, %lld heap bytes; after %d: "
        "%lld objects, %lld heap bytes\n",
        count, trueClaims, early, static_cast<long long>(earlyFootprint.objects),
        static_cast<long long>(earlyFootprint.heap), count,
        static_cast<long long>(lateFootprint.objects), static_cast<long long>(lateFootprint.heap));
    for (const auto& [dialog, times] : closed)
      std::printf("closed %s %d times\n", dialog.c_str(), times);
  }

  /// Set before `PlayRounds`: the game with everything on, and a player who deals with it.
  bool offeringEverything = false;

  int trueClaims = 0;
  int falseClaims = 0;
  int completionsForgotten = 0;
  Footprint earlyFootprint;
  Footprint lateFootprint;
};

TEST_F(ManyRoundsJourney, TwentyRoundsInARowLogNoErrorAndLeaveNothingBehind) {
  PlayRounds(20, 5);
  EXPECT_EQ(falseClaims, 0);
  EXPECT_GT(trueClaims, 0) << "an attentive player wins now and then";
  // Once each card count has been played, the pools and caches hold what a round needs.
  EXPECT_LE(Growth(earlyFootprint.objects, lateFootprint.objects), 0.02);

  Flush();
  EXPECT_EQ(Completions(), 20);
  ExpectServerAgrees();  // the cards played too

  player.Tap("game_hud_root_view/Top/Home");
  player.WaitForLobby();
}

// The long form, which the checks leave out: --gtest_also_run_disabled_tests
// --gtest_filter='ManyRoundsJourney.*'. Every feature is on: the events drop their chests and
// letters into the rounds, the level-ups bring their news, ads come after rounds, and the player
// closes what opens. It prints the figures on the way.
TEST_F(ManyRoundsJourney, DISABLED_TwoHundredRoundsHoldWhatTwentyHeld) {
  OfferEverything();
  offeringEverything = true;
  PlayRounds(200, 20);
  EXPECT_EQ(falseClaims, 0);
  EXPECT_LE(Growth(earlyFootprint.objects, lateFootprint.objects), 0.01);
  EXPECT_LE(Growth(earlyFootprint.heap, lateFootprint.heap), 0.01);

  Flush();
  EXPECT_EQ(Completions(), 200);
  ExpectServerAgrees();
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
