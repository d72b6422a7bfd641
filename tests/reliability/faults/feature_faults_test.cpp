#include <gmock/gmock.h>

#include "platform/billing/stand_in_store.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "tests/reliability/faults/bag_of_gems.h"
#include "tests/support/client/refusal_watch.h"
#include "tests/support/client/test_server.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;
using Core::StandInStore;

struct FaultCase {
  const char* name;
  Fault fault;
};

class PurchaseFaultTrial : public JourneyTest, public ::testing::WithParamInterface<FaultCase> {
 protected:
  void AskForABagOfGems() { ASSERT_TRUE(Game::AskForABagOfGems(player)) << "no bag of gems"; }

  /// A fault loses or repeats what the client sent, and never makes it dishonest.
  RefusalWatch refusals;
};

class PurchaseFaultTrialWithoutFault : public JourneyTest {
 protected:
  void AskForABagOfGems() { ASSERT_TRUE(Game::AskForABagOfGems(player)) << "no bag of gems"; }

  RefusalWatch refusals;
};

// The store has taken the money when the game asks the server to grant it. Whatever becomes of
// that call, the player gets the gems once: at once, after Retry, or at the next start, and the
// store holds nothing unconsumed once they have.
TEST_P(PurchaseFaultTrial, APurchaseCompletedIntoTheFaultIsGrantedOnceItClears) {
  Boot();
  const int64_t gems = Balance(Currencies::Gems);
  AskForABagOfGems();
  server.SetFault(GetParam().fault);
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitUntil("the connection error", [&] { return player.SeesConnectionError(); }, 300);
  player.Screenshot(Format("purchase_fault_{0}", GetParam().name));

  server.SetFault(Fault::None);
  player.Retry();
  Settle();
  player.Wait(2);
  Settle();
  EXPECT_EQ(StoredBalance(Currencies::Gems), gems + kBagOfGems) << "granted once, after Retry";
  EXPECT_EQ(Balance(Currencies::Gems), gems + kBagOfGems);
  ExpectServerAgrees();

  Restart();
  Settle();
  player.Wait(1);
  Settle();
  EXPECT_EQ(Balance(Currencies::Gems), gems + kBagOfGems) << "and never again";
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty()) << "consumed once granted";
  ExpectServerAgrees();
}

const auto kFaults = ::testing::Values(
    FaultCase{"refused", Fault::Unreachable}, FaultCase{"time_out", Fault::Silent},
    FaultCase{"server_error", Fault::ServerError}, FaultCase{"cut_off", Fault::CutOff},
    FaultCase{"empty", Fault::EmptyReply}, FaultCase{"lost_reply", Fault::DropReply});
const auto kFaultName = [](const auto& info) { return std::string(info.param.name); };

INSTANTIATE_TEST_SUITE_P(, PurchaseFaultTrial, kFaults, kFaultName);

// A success that another call's whole answer stands in for, as a go-between that delivers a late
// answer to the next call would make, is no grant: the completion goes again, and the purchase is
// consumed only once an answer names its order.
TEST_F(PurchaseFaultTrialWithoutFault, AnotherCallsAnswerIsNoGrantOfThePurchase) {
  Boot();
  const int64_t gems = Balance(Currencies::Gems);
  AskForABagOfGems();
  server.FailNext(Fault::Stale, "completePurchase");
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.Wait(3);
  Settle();
  EXPECT_EQ(StoredBalance(Currencies::Gems), gems + kBagOfGems) << "granted once";
  EXPECT_EQ(Balance(Currencies::Gems), gems + kBagOfGems);
  EXPECT_GE(server.CountCalls("completePurchase"), 2) << "taken at the first answer";
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty()) << "consumed once granted";
  ExpectServerAgrees();

  Restart();
  Settle();
  EXPECT_EQ(Balance(Currencies::Gems), gems + kBagOfGems) << "and never again";
  ExpectServerAgrees();
}

// The store took the money, and the server turned the completion away: the player reads that
// nothing paid for is lost, and the next start completes it.
TEST_F(PurchaseFaultTrialWithoutFault, APaidPurchaseThatFailsSaysThatItsPaymentIsKept) {
  Boot();
  const int64_t gems = Balance(Currencies::Gems);
  AskForABagOfGems();
  server.FailNext(Fault::Refuse, "completePurchase");
  player.Tap("message_dialog/Panel/Body/Buttons/Positive");
  player.WaitFor("message_dialog", 5);
  player.Wait(1);
  player.Screenshot("paid_purchase_failed");
  EXPECT_THAT(player.Read("message_dialog/Message"), ::testing::StartsWith("Nothing you paid for"));
  EXPECT_EQ(Core::StandInStore::OwnedProductIds().size(), 1u);

  Restart();
  Settle();
  player.Wait(1);
  Settle();
  EXPECT_EQ(StoredBalance(Currencies::Gems), gems + kBagOfGems);
  EXPECT_EQ(Balance(Currencies::Gems), gems + kBagOfGems);
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty());
  ExpectServerAgrees();
}

class LeaderboardFaultTrial : public PurchaseFaultTrial {};

// The leaderboard is asked for when its dialog opens. Into a fault, the game says so or shows
// what it has, never waits for ever; once the server answers, the board comes and both sides agree.
TEST_P(LeaderboardFaultTrial, ALeaderboardAskedForIntoTheFaultNeverHangsTheHub) {
  SetStoredLevel(10);
  Launch();
  player.WaitForTheWorldMap();
  Settle();
  player.CloseTheStartsNotices();
  player.OpenTheTournamentWorld();
  player.FindRoom("Starlight Tournament");
  player.Tap("lobby_hud_view/Room/Play");
  player.WaitForTournamentHub();
  player.CloseTheStartsNotices();
  // The login brought the boards; the dialog asks again once they are half a minute old.
  player.Wait(31);

  const int asked = server.CountCalls<GetTournamentLeaderboardsMessage>();
  server.SetFault(GetParam().fault);
  player.Tap("tournament_hub_dialog/Panel/Body/Actions/Leaderboard");
  player.WaitUntil("the connection error", [&] { return player.SeesConnectionError(); }, 300);
  // A refused connection reaches no server to count it.
  if (GetParam().fault != Fault::Unreachable)
    EXPECT_GT(server.CountCalls<GetTournamentLeaderboardsMessage>(), asked) << "the dialog asked";
  player.Screenshot(Format("leaderboard_fault_{0}", GetParam().name));
  server.SetFault(Fault::None);
  // A player of level 10 comes back to the world map.
  player.Tap("connection_error_dialog/Retry");
  player.WaitFor("lobby_hud_view/WorldMap/Tournament", 30);
  Settle();
  ExpectServerAgrees();
}

// A refused connection, no answer at all, and an answer lost after the server read the call.
const auto kSomeFaults = ::testing::Values(FaultCase{"refused", Fault::Unreachable},
                                           FaultCase{"time_out", Fault::Silent},
                                           FaultCase{"lost_reply", Fault::DropReply});

INSTANTIATE_TEST_SUITE_P(, LeaderboardFaultTrial, kSomeFaults, kFaultName);

// The server's news is marked seen when the player closes it. Closed into a fault, it shows once:
// the mark arrives once the server answers, and the next start shows no news again.
class NoticeFaultTrial : public PurchaseFaultTrial {};

TEST_P(NoticeFaultTrial, ANoticeClosedIntoTheFaultStaysSeen) {
  offerNotices = true;
  Launch();
  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 30);
  player.Wait(0.6);
  server.SetFault(GetParam().fault);
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitUntilGone("announcement_notice_dialog");
  player.Wait(3);
  server.SetFault(Fault::None);
  if (player.SeesConnectionError()) player.Retry();
  player.WaitForLobby();
  ExpectServerAgrees();

  Restart();
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("announcement_notice_dialog"));
}

INSTANTIATE_TEST_SUITE_P(, NoticeFaultTrial, kSomeFaults, kFaultName);

}  // namespace
}  // namespace Tarnix::Game
