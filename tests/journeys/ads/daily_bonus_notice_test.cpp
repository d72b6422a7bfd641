#include "features/ads/notices/daily_bonus_notice.h"

#include "assets/templates/prefab_loader.h"
#include "base/format.h"
#include "engine/scene/rect_transform.h"
#include "protocol/messages/live_ops/notice.gen.h"
#include "server/call.h"
#include "tests/support/client/shared_constants_editor.h"
#include "tests/support/engine/sight.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::DailyBonus {
namespace {

using namespace Testing;

constexpr int64_t kDay = 24 * 60 * 60;
constexpr char kDays[] = "DailyBonusDialog/Panel/Body/Days/";

class DailyBonusNoticeJourney : public JourneyTest {
 protected:
  DailyBonusNoticeJourney() { offerNotices = true; }

  /// The news and the rating request went long ago; the streak reached `streak` yesterday.
  void StreakReachedYesterday(int streak) {
    server.WithPlayer([&](Server::Call& call) {
      call.Counter("notice:announcement0") = 1;
      call.Counter("notice:rate") = 1;
      call.Counter("notice:dailyBonusDay") = call.Now() / kDay - 1;
      call.Counter("dailyBonusStreak") = streak;
    });
  }

  std::string Cell(int day, std::string_view part) {
    return Format("{0}Day{1}/{2}", kDays, day, part);
  }
};

TEST_F(DailyBonusNoticeJourney, TheDaysFirstLoginShowsHowFarTheStreakHasComeAndCollectPaysNothing) {
  StreakReachedYesterday(2);
  Boot();
  player.WaitFor(Cell(7, "Next"), 5);
  player.Wait(0.5);
  player.Screenshot("daily_bonus_notice");

  // Day 3 of the sample calendar: 100, 150, 200, ...
  EXPECT_EQ(player.Read("DailyBonusDialog/Panel/Body/Today/Amount"), "200");
  for (int day : {1, 2}) {
    EXPECT_TRUE(player.Sees(Cell(day, "Previous"))) << day;
    EXPECT_TRUE(player.SeesNo(Cell(day, "Current"))) << day;
  }
  EXPECT_EQ(player.Read(Cell(3, "Current/Day")), "Day3");
  EXPECT_EQ(player.Read(Cell(3, "Current/Amount")), "200");
  EXPECT_EQ(player.Read(Cell(7, "Next/Amount")), "1000");

  const int64_t coins = Balance(Currencies::Coins);
  player.Tap("DailyBonusDialog/Panel/Body/Collect");
  player.WaitUntilGone("DailyBonusDialog");
  EXPECT_EQ(Balance(Currencies::Coins), coins);
  ExpectServerAgrees();

  // The same day, once more: the streak has been shown.
  Restart();
  player.Wait(1);
  EXPECT_TRUE(player.SeesNo("DailyBonusDialog"));
}

// A day of the calendar that can't be made is left out of it, not drawn bare there; the other
// days are shown and Collect still closes the notice.
TEST_F(DailyBonusNoticeJourney, ADayThatCannotBeMadeIsLeftOutOfTheCalendar) {
  StreakReachedYesterday(2);
  Boot();
  const auto bare = SceneObject::Create("Bare");
  bare->AddComponent<RectTransform>();
  Core::PrefabLoader::DestroyObject(bare, DailyBonusDayCellViewController::kTemplateName, 1, "");
  player.WaitFor(Cell(7, "Next"), 5);
  player.Wait(0.5);
  EXPECT_TRUE(Sight::Named("Bare").empty());
  EXPECT_TRUE(Sight::Named(Format("{0}Day1", kDays)).empty()) << "nothing stands for the first day";
  EXPECT_EQ(player.Read(Cell(3, "Current/Amount")), "200");
  player.Screenshot("daily_bonus_notice_day_left_out");
  player.Tap("DailyBonusDialog/Panel/Body/Collect");
  player.WaitUntilGone("DailyBonusDialog");
}

TEST_F(DailyBonusNoticeJourney, ADayAwayStartsTheStreakAgain) {
  server.WithPlayer([&](Server::Call& call) {
    call.Counter("notice:announcement0") = 1;
    call.Counter("notice:rate") = 1;
    call.Counter("notice:dailyBonusDay") = call.Now() / kDay - 2;
    call.Counter("dailyBonusStreak") = 5;
  });
  Boot();
  player.WaitFor(Cell(1, "Current"), 5);
  EXPECT_EQ(player.Read("DailyBonusDialog/Panel/Body/Today/Amount"), "100");
  EXPECT_TRUE(player.Sees(Cell(2, "Next")));
}

TEST_F(DailyBonusNoticeJourney, ACalendarShorterThanTheDaysShowsTheMissingOnesEmpty) {
  offerNotices = false;
  Boot();

  // A record of today's day 3 whose list of amounts stops at day 2.
  auto notice = New<DailyBonusNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->dailyBonusCount = 3;
  notice->bonusAmount = 0;
  notice->dailyBonusArray = {10, 20};
  const auto controller =
      Tarnix::DisplayNotice::NoticeViewControllers::Make(DailyBonusNoticeViewController::kName);
  ASSERT_TRUE(controller);
  controller->SetNoticeMessage(notice);
  controller->Present(UI::ViewPresentation::Background);
  player.WaitFor(Cell(7, "Next"), 5);
  EXPECT_EQ(player.Read("DailyBonusDialog/Panel/Body/Today/Amount"), "0");
  player.Wait(0.5);
  player.Screenshot("daily_bonus_notice_short_calendar");
  // The days past the end of the list, today among them, have no amount to show.
  EXPECT_EQ(player.Read(Cell(2, "Previous")), "Day2");
  EXPECT_EQ(player.Read(Cell(3, "Current")), "Day3");
  EXPECT_EQ(player.Read(Cell(7, "Next")), "Day7");
}

// A calendar as long as the server says, but where its amounts stop short of a count beyond
// reason, no longer than a month: each day is a view.
TEST_F(DailyBonusNoticeJourney, ACountOfDaysBeyondTheAmountsShowsAMonthAtMost) {
  offerNotices = false;
  Boot();
  EditSharedConstants().maxDailyBonusCount = 5000;
  auto notice = New<DailyBonusNoticeMessage>();
  notice->displayNotice = New<DisplayNoticeMessage>();
  notice->dailyBonusCount = 2;
  notice->dailyBonusArray = {10, 20, 30};
  const auto controller =
      Tarnix::DisplayNotice::NoticeViewControllers::Make(DailyBonusNoticeViewController::kName);
  ASSERT_TRUE(controller);
  controller->SetNoticeMessage(notice);
  controller->Present(UI::ViewPresentation::Background);
  player.WaitFor("DailyBonusDialog/Panel/Body/Today/Amount", 5);
  player.Wait(0.5);
  EXPECT_EQ(Sight::Named(Format("{0}Day2/Current", kDays)).size(), 1u);
  EXPECT_FALSE(Sight::Named(Format("{0}Day31", kDays)).empty());
  EXPECT_TRUE(Sight::Named(Format("{0}Day32", kDays)).empty());
}

}  // namespace
}  // namespace Tarnix::DailyBonus
