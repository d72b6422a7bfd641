#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "base/lists.h"
#include "base/object.h"
#include "protocol/messages/bingo/round/round_completion.gen.h"
#include "tests/support/game/journey_test.h"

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
    player.SetGameSpeed(kGameSpeed);
    player.EnterRoom("Moonlit Garden");

    constexpr int kCards[] = {1, 2, 4};
    for (int round = 0; round < count && !HasFailure(); ++round) {
      player.PlayARound({.cards = kCards[round % 3]});
      falseClaims += player.FalseClaims();
      trueClaims += player.TrueClaims();
      if (round + 1 == early) earlyFootprint = MeasureTheGame();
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
  }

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
// --gtest_filter='ManyRoundsJourney.*'. It prints the figures.
TEST_F(ManyRoundsJourney, DISABLED_TwoHundredRoundsHoldWhatTwentyHeld) {
  PlayRounds(200, 20);
  EXPECT_EQ(falseClaims, 0);
  EXPECT_LE(Growth(earlyFootprint.objects, lateFootprint.objects), 0.02);
  EXPECT_LE(Growth(earlyFootprint.heap, lateFootprint.heap), 0.02);
}

}  // namespace
}  // namespace Tarnix::Game::Bingo
