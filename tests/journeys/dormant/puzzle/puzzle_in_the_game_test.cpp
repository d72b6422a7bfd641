// What the running game meets of the puzzle features: an energy reward, which adds to the puzzle
// energy that no one has bound, and the notices of the replay event and of the king of the hill,
// whose dialogs the game lacks. All pass without a trace, and the notice after them shows.

#include "dormant/puzzle/energy/energy_manager.h"
#include "features/ads/notices/display_notices.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_factory.h"
#include "protocol/messages/dormant/puzzle/events/king_of_the_hill_notice.gen.h"
#include "protocol/messages/dormant/puzzle/events/react_experience_notice.gen.h"
#include "protocol/messages/dormant/puzzle/replay_event_notice.gen.h"
#include "protocol/messages/live_ops/notice.gen.h"
#include "protocol/messages/live_ops/notice_kinds.gen.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class PuzzleInTheGameJourney : public JourneyTest {};

TEST_F(PuzzleInTheGameJourney, AnEnergyRewardAndAReplayNoticePassHarmlesslyAndTheNextNoticeShows) {
  Boot();
  const int64_t coins = Balance(Currencies::Coins);

  // A reward as the server describes it, with energy beside its coins.
  const auto descriptor = New<Rewards::RewardDescriptor>();
  descriptor->SetEnergy(5);
  descriptor->SetCash(25);
  const auto rewards =
      Rewards::RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(*descriptor);
  ASSERT_EQ(rewards.size(), 2u);
  for (const auto& reward : rewards) EXPECT_NO_THROW(reward->Apply());
  EXPECT_EQ(Energy::EnergyManager::Instance()->Energy(), 0);

  // The server's notices of a login: the replay event's end and the puzzle's rewards popup, whose
  // dialogs the game lacks, then an announcement.
  const auto replay = New<ReplayEventNoticeMessage>();
  replay->displayNotice = New<DisplayNoticeMessage>();
  replay->rank = 3;
  const auto popup = New<ReactExperienceRewardsNoticeMessage>();
  popup->displayNotice = New<DisplayNoticeMessage>();
  popup->headerText = "Rewards!";
  const auto announcement = New<AnnouncementNoticeMessage>();
  announcement->displayNotice = New<DisplayNoticeMessage>();
  announcement->text = "The harbour room opens tonight.";
  // The king of the hill's three, as the server writes them, each under its full type name.
  const auto dethroned = New<KingOfTheHillDethronementNoticeMessage>();
  dethroned->displayNotice = New<DisplayNoticeMessage>();
  const auto ended = New<KingOfTheHillEventEndRewardNoticeMessage>();
  ended->displayNotice = New<DisplayNoticeMessage>();
  ended->rank = 2;
  const auto endedWithImages = New<KingOfTheHillEventEndRewardWithImagesNoticeMessage>();
  endedWithImages->displayNotice = New<DisplayNoticeMessage>();
  endedWithImages->characterImage = "king";
  const auto sent = New<DisplayNoticesMessage>();
  sent->displayNotices = {dethroned, ended, endedWithImages};
  const auto notices = New<DisplayNoticesMessage>();
  notices->Deserialize(sent->Serialize());
  ASSERT_EQ(notices->displayNotices.size(), 3u);
  EXPECT_TRUE(As<KingOfTheHillDethronementNoticeMessage>(notices->displayNotices[0]));
  EXPECT_EQ(As<KingOfTheHillEventEndRewardNoticeMessage>(notices->displayNotices[1])->rank, 2);
  EXPECT_EQ(ended->ControllerNamespaceAndClassName(),
            endedWithImages->ControllerNamespaceAndClassName());

  notices->displayNotices.insert(notices->displayNotices.end(), {replay, popup, announcement});
  Tarnix::DisplayNotice::DisplayNotices::Instance()->SetData(notices);
  Scenes::FindComponent<Tarnix::DisplayNotice::NoticeManager>()->ProcessDisplayNotices();

  player.WaitFor("announcement_notice_dialog/Panel/Body/Buttons/Go", 3);
  EXPECT_EQ(player.Read("announcement_notice_dialog/Panel/Body/Message"),
            "The harbour room opens tonight.");
  player.Tap("announcement_notice_dialog/Panel/Body/Buttons/Go");
  player.WaitUntilGone("announcement_notice_dialog");
  player.WaitForLobby();
  EXPECT_EQ(Balance(Currencies::Coins), coins);
}

}  // namespace
}  // namespace Tarnix::Game
