#include "features/tutorials/tutorial_factory.h"
#include "game_data/currency/currency_manager.h"
#include "tests/features/tutorials/tutorial_support.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Tutorials {
namespace {

using namespace Tarnix::Testing;

class PracticePurseJourney : public JourneyTest {};

// Each entry into the practice room lends the player a purse that affords everything; with two in
// one step, the real purse comes back only after the last has ended, and not the first's loan.
TEST_F(PracticePurseJourney, TwoEntriesInAStepGiveTheRealPurseBackOnlyAfterTheLast) {
  Boot();
  const auto purse = [] { return Currency::CurrencyManagerFactory::GetCurrencyManager(); };
  const Ref<Currency::ICurrencyManager> real = purse();
  const auto entry = [] {
    const auto message = Testing::ActionMessage(1, "EnterPregame");
    message->revertsOnEnded = true;
    return TutorialActionMessageExtensions::MakeAction(*message);
  };
  const auto first = entry();
  const auto second = entry();
  first->OnActionStarted();
  second->OnActionStarted();
  EXPECT_NE(purse(), real);
  first->OnActionEnded();
  EXPECT_NE(purse(), real) << "the second still lends its purse";
  second->OnActionEnded();
  EXPECT_EQ(purse(), real);
}

// An entry started again while its room-loading view is still up takes that view down: only the
// new entry's view covers the screen, and it goes once the room is in.
TEST_F(PracticePurseJourney, AnEntryStartedAgainUnderItsLoadingViewLeavesNoViewUp) {
  Boot();
  const auto message = Testing::ActionMessage(1, "EnterPregame");
  const auto action = TutorialActionMessageExtensions::MakeAction(*message);
  action->OnActionStarted();
  RunFrames(2);
  action->OnActionStarted();
  EXPECT_TRUE(RunUntil([&] { return action->IsFinishedLoading(); }, 600));
  player.Wait(2);
  EXPECT_TRUE(player.SeesNo("full_screen_room_loading_view"));
}

}  // namespace
}  // namespace Tarnix::Tutorials
