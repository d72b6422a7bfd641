#include "features/quests/dialogs/quest_dialogs.h"

#include <gmock/gmock.h>

#include <functional>

#include "client/models/quest_progress_dictionary.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/quests/quest_manager.h"
#include "protocol/messages/core/quests/quest.gen.h"
#include "protocol/messages/core/quests/quest_views.gen.h"
#include "tests/support/client/link_bridge.h"
#include "tests/support/game/journey_test.h"
#include "ui/views/configurable.h"

namespace Tarnix::Quests {
namespace {

using namespace Testing;

constexpr int kWarmUp = 101;          // play 4 cards in Moonlit Garden, for two power boosts
constexpr int kMoonlitRegular = 301;  // the room's first mastery goal

class QuestDialogsJourney : public JourneyTest {
 protected:
  static Ref<IQuest> WarmUp() {
    const auto* quest = QuestManager::Instance()->GetActiveQuests().Find(kWarmUp);
    return quest ? *quest : nullptr;
  }
};

TEST_F(QuestDialogsJourney, ANewGoalSaysWhatToDoAndItsButtonGoesThere) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  quest->GetData()->introView = New<IntroViewMessage>();
  quest->GetData()->introView->text = "Your first goal in Glimmerhall:";
  UI::ViewPresenter::Present(New<QuestIntroViewController>(quest),
                             UI::ViewPresentation::Background);
  player.WaitFor("achievement_new_goal_dialog/Panel/Body/Go", 3);
  player.Wait(0.5);
  player.Screenshot("quest_new_goal");
  EXPECT_EQ(player.Read("achievement_new_goal_dialog/Panel/Body/Instructions"), "Play 4 cards");
  EXPECT_EQ(player.Read("achievement_new_goal_dialog/Panel/Body/Go"), "PLAY");
  EXPECT_EQ(player.Read("achievement_new_goal_dialog/Panel/Body/Extras/Reward/Amount"), "2");
  EXPECT_TRUE(player.SeesNo("achievement_new_goal_dialog/Panel/Body/Extras/Timer"))
      << "no time limit";
  player.Tap("achievement_new_goal_dialog/Panel/Body/Go");
  player.WaitForRoom();
  player.WaitFor("Moonlit Garden", 5);
  EXPECT_FALSE(quest->IsNew()) << "its intro has been seen";
}

TEST_F(QuestDialogsJourney, TheNewGoalsButtonSaysWhatItsTaskAsks) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  const auto task = quest->GetData()->tasks.at(0);
  const auto controller = New<QuestIntroViewController>(quest);
  struct Case {
    std::string buttonText, action, label;
  };
  // Letters past ASCII are capitals too, as the label's own capitals style writes them.
  for (const Case& each : std::vector<Case>{{"play now", "room:1", "PLAY NOW"},
                                            {"fête à jouer", "room:1", "FÊTE À JOUER"},
                                            {"играть ×2", "room:1", "ИГРАТЬ ×2"},
                                            {"", "room:1", "Let's go"},
                                            {"", "", "OK"}}) {
    task->actionButtonText = each.buttonText;
    task->action = each.action;
    EXPECT_EQ(controller->GoalActionButtonLabel(), each.label) << each.buttonText;
    EXPECT_EQ(QuestCollectionViewController::RowConfig({QuestStateListModel::kInActiveState, quest})
                  .ActionButtonLabel,
              each.label)
        << "the row's button";
  }
  quest->GetData()->tasks.clear();
  EXPECT_EQ(controller->GoalInstructions(), "") << "a quest without tasks";
  EXPECT_EQ(controller->GoalActionButtonLabel(), "OK");
}

TEST_F(QuestDialogsJourney, AGoalCompleteShowsItsRewardAndMarksItSeen) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  quest->GetData()->rewardView = New<RewardViewMessage>();
  quest->GetData()->rewardView->text = "2 power boosts";
  UI::ViewPresenter::Present(New<QuestCompleteViewController>(quest),
                             UI::ViewPresentation::Background);
  player.WaitFor("achievements_completed_dialog/Panel/Body/Collect", 3);
  player.Wait(0.5);
  player.Screenshot("quest_complete");
  EXPECT_EQ(player.Read("achievements_completed_dialog/Panel/Body/Info"), "Warm Up: done!");
  EXPECT_EQ(player.Read("achievements_completed_dialog/Panel/Body/Rewards/Label"),
            "2 power boosts");
  EXPECT_TRUE(quest->SeenComplete());
  player.Tap("achievements_completed_dialog/Panel/Body/Collect");
  player.WaitUntilGone("achievements_completed_dialog");

  // Without a reward view the label is empty, and without rewards the reward goes.
  quest->GetData()->rewardView = nullptr;
  const auto controller = New<QuestCompleteViewController>(quest);
  EXPECT_EQ(controller->QuestRewardLabel(), "");
}

// The list stays up behind a goal's link: two fingers on the row's button in one frame open the
// link once, and a later press opens it again.
TEST_F(QuestDialogsJourney, TwoFingersOnAGoalsLinkOpenItOnce) {
  const auto bridge = New<Testing::LinkBridge>();
  Core::DeviceBridgeLocator::SetBridge(bridge);
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  quest->GetData()->tasks.at(0)->action = "goToUrl:https://glimmerhall.example/goals";
  const auto list = New<QuestViewController>();
  UI::ViewPresenter::Present(list, UI::ViewPresentation::Immediate);
  Ref<SceneObject> go;
  player.WaitUntil("the goal's row", [&] {
    for (const Ref<QuestItemView>& row : Scenes::FindComponents<QuestItemView>()) {
      const auto rows = list->Rows();
      if (rows && row->Index() >= 0 && row->Index() < std::ssize(rows->QuestList()) &&
          rows->QuestList()[row->Index()].quest == quest)
        go = row->Owner().FindChild("Go");
    }
    return static_cast<bool>(go);
  });
  player.Wait(1);
  player.ClickInOneFrame({go, go});
  player.Wait(0.5);
  EXPECT_EQ(bridge->opened, std::vector<std::string>{"https://glimmerhall.example/goals"});
  player.ClickInOneFrame({go});
  player.Wait(0.5);
  EXPECT_EQ(bridge->opened.size(), 2u) << "a later press opens it again";
  EXPECT_TRUE(player.Sees(QuestViewController::kPrefabName)) << "the list stays";
  Core::DeviceBridgeLocator::SetBridge(nullptr);
}

TEST_F(QuestDialogsJourney, ARowsProgressIsWholeNumbersAndANonTimedRowsTimerHasEnded) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  const QuestItemViewConfig row =
      QuestCollectionViewController::RowConfig({QuestStateListModel::kInActiveState, quest});
  EXPECT_EQ(row.Progress, "0 / 4");
  EXPECT_EQ(row.Title, "Warm Up");
  EXPECT_EQ(row.DetailInfo, "Play 4 cards, in any room");
  EXPECT_TRUE(row.ShowRewardInfo);
  EXPECT_EQ(row.RewardAmount, "2");
  EXPECT_EQ(row.LimitedTimeRemaining, 0);
  EXPECT_EQ(QuestDisplay::ProgressNumber(2.5), "2.5");
  // A count below none, as a spoiled record may hold, reads as none.
  const auto progress = Core::QuestProgressDictionary::Instance()->GetProgressForQuest(kWarmUp);
  ASSERT_TRUE(progress);
  progress->SetProgressForTaskIndex(0, -3);
  EXPECT_EQ(QuestCollectionViewController::RowConfig({QuestStateListModel::kInActiveState, quest})
                .Progress,
            "0 / 4");
  EXPECT_EQ(QuestCollectionViewController::RowConfig({}).Title, "") << "a row outside the list";
}

TEST_F(QuestDialogsJourney, AReusedDialogKeepsNothingOfTheControllersThatShowedItBefore) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  std::vector<Weak<UI::ViewPresenter>> earlier;
  const auto show = [&](Ref<UI::ViewPresenter> controller, const char* name) {
    UI::ViewPresenter::Present(controller, UI::ViewPresentation::Immediate);
    earlier.emplace_back(controller);
    controller = nullptr;
    player.WaitFor(name, 3);
    player.Wait(0.5);
    if (const auto showing = earlier.back().Lock()) showing->Hide();
    player.WaitUntilGone(name);
  };
  for (int showing = 0; showing < 3; ++showing) {
    show(New<QuestIntroViewController>(quest), QuestIntroViewController::kPrefabName);
    show(New<QuestCompleteViewController>(quest), QuestCompleteViewController::kPrefabName);
    show(New<QuestCompleteSliderViewController>(quest, nullptr),
         QuestCompleteSliderViewController::kPrefabName);
  }
  player.Wait(0.2);
  // A pooled view may still know the last presenter that configured it, and no earlier one: every
  // showing would otherwise leave a listener behind that hears each later showing.
  for (size_t i = 0; i + 3 < earlier.size(); ++i) EXPECT_FALSE(earlier[i].Lock()) << i;
}

// The list's dialog and the banner are kept for their next showing. Closed, neither holds what
// showed it: not the list's rows, with every goal they listed, nor the banner's goal.
TEST_F(QuestDialogsJourney, AClosedListOrBannerKeepsNothingOfWhatItShowed) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  Weak<QuestCollectionViewController> rows;
  Weak<UI::ViewPresenter> banner;
  {
    const auto list = New<QuestViewController>();
    UI::ViewPresenter::Present(list, UI::ViewPresentation::Immediate);
    player.WaitUntil("the list's rows", [&] { return static_cast<bool>(list->Rows()); });
    rows = list->Rows();
    player.Wait(1);
    ASSERT_FALSE(rows.Lock()->QuestList().empty());
    list->Hide();
    player.WaitUntilGone(QuestViewController::kPrefabName);

    const auto slider = New<QuestCompleteSliderViewController>(quest, nullptr);
    banner = slider;
    UI::ViewPresenter::Present(slider, UI::ViewPresentation::Immediate);
    player.WaitUntil("the banner", [&] { return slider->HasBegun(); });
    player.Wait(0.5);
    slider->Hide();
    player.WaitUntil("the banner to go", [&] { return slider->HasGone(); });
  }
  player.Wait(1);
  EXPECT_FALSE(rows.Lock()) << "the closed list's rows are still held";
  EXPECT_FALSE(banner.Lock()) << "the closed banner's controller is still held";
}

// Each showing fills the kept list and banner again, though the last close emptied them.
TEST_F(QuestDialogsJourney, TheListAndTheBannerShowTheirGoalsAgainAtTheNextShowing) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  for (int showing = 0; showing < 2; ++showing) {
    SCOPED_TRACE(showing);
    const auto list = New<QuestViewController>();
    UI::ViewPresenter::Present(list, UI::ViewPresentation::Immediate);
    player.WaitUntil("the list's rows", [&] { return static_cast<bool>(list->Rows()); });
    player.Wait(1);
    EXPECT_FALSE(list->Rows()->QuestList().empty());
    // The list asks its controller for each row's data through the data contract.
    const auto rows =
        dynamic_cast<UI::ICollectionElementDataProvider<QuestStateInfo>*>(list->Rows().Get());
    ASSERT_TRUE(rows) << "the list serves no row data";
    EXPECT_EQ(rows->GetElementData(0).quest, list->Rows()->QuestList().front().quest);
    EXPECT_FALSE(rows->GetElementData(-1).quest) << "none outside the list";
    // The list, its column and its rows take what they show through the configuration contract.
    EXPECT_TRUE(dynamic_cast<UI::IConfigurable<Ref<IQuestViewDelegate>>*>(
        Scenes::FindComponent<QuestView>().Get()));
    EXPECT_TRUE(dynamic_cast<UI::IConfigurable<QuestCollectionViewConfig>*>(
        Scenes::FindComponent<QuestCollectionView>().Get()));
    EXPECT_TRUE(dynamic_cast<UI::IConfigurable<QuestItemViewConfig>*>(
        Scenes::FindComponent<QuestItemView>().Get()));
    EXPECT_TRUE(player.SeesText("Warm Up")) << "the list's row";
    list->Hide();
    player.WaitUntilGone(QuestViewController::kPrefabName);
    ASSERT_FALSE(player.SeesText("Warm Up")) << "the goal's name stands elsewhere too";

    const auto slider = New<QuestCompleteSliderViewController>(quest, nullptr);
    UI::ViewPresenter::Present(slider, UI::ViewPresentation::Immediate);
    player.WaitUntil("the banner", [&] { return slider->HasBegun(); });
    player.Wait(0.5);
    EXPECT_TRUE(player.SeesText("Warm Up")) << "the banner's goal";
    slider->Hide();
    player.WaitUntil("the banner to go", [&] { return slider->HasGone(); });
    player.Wait(0.5);
  }
}

// The banner shows the goal's own icon from the game's pictures, even one whose name reads as a web
// address: it fetches nothing.
TEST_F(QuestDialogsJourney, TheBannerLoadsItsIconFromTheGamesPicturesAlone) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  quest->GetData()->icon = "https://glimmerhall.example/goal_star.png";
  server.downloads.clear();
  const auto banner = New<QuestCompleteSliderViewController>(quest, nullptr);
  UI::ViewPresenter::Present(banner, UI::ViewPresentation::Immediate);
  player.WaitUntil("the banner", [&] { return banner->HasBegun(); });
  player.Wait(1);
  EXPECT_THAT(server.downloads,
              ::testing::Not(::testing::Contains(::testing::HasSubstr("goal_star"))));
  banner->Hide();
  player.WaitUntil("the banner to go", [&] { return banner->HasGone(); });
}

// A room's introduction came up over a goal's banner that had just begun, which ran its time out
// beneath it, blurred, so that no one could read what the goal paid. A banner under a dialog waits
// for it to go, and then stays its time.
TEST_F(QuestDialogsJourney, AGoalsBannerUnderADialogWaitsForItToGoAndThenStaysItsTime) {
  Boot();
  const auto quest = WarmUp();
  ASSERT_TRUE(quest);
  const auto banner = New<QuestCompleteSliderViewController>(quest, nullptr);
  UI::ViewPresenter::Present(banner, UI::ViewPresentation::Background);
  player.WaitFor(QuestCompleteSliderViewController::kPrefabName, 3);
  player.Wait(0.2);
  const auto cover = New<QuestIntroViewController>(quest);
  UI::ViewPresenter::Present(cover, UI::ViewPresentation::Immediate);
  player.WaitFor(QuestIntroViewController::kPrefabName, 3);
  player.Wait(6);
  EXPECT_FALSE(banner->HasGone()) << "the banner went while the dialog stood over it";
  cover->Hide();
  player.WaitUntilGone(QuestIntroViewController::kPrefabName);
  player.Wait(2);
  EXPECT_FALSE(banner->HasGone()) << "the banner went as soon as the dialog did";
  player.Wait(2.5);
  EXPECT_TRUE(banner->HasGone()) << "the banner stayed after its time";
}

// A room's mastery goal names no picture: shown after a goal that has one, each pooled dialog shows
// the goals' badge, not the picture it showed before.
TEST_F(QuestDialogsJourney, AGoalWithoutAPictureShowsTheBadgeInADialogThatShowedAnother) {
  Boot();
  const auto pictured = WarmUp();
  const auto* found = QuestManager::Instance()->GetActiveQuests().Find(kMoonlitRegular);
  ASSERT_TRUE(pictured && found && *found);
  const Ref<IQuest> plain = *found;
  ASSERT_TRUE(plain->GetData()->icon.empty());
  struct Case {
    const char* name;
    std::function<Ref<UI::ViewPresenter>(Ref<IQuest>)> make;
  };
  const std::vector<Case> cases = {
      {QuestIntroViewController::kPrefabName,
       [](Ref<IQuest> quest) { return New<QuestIntroViewController>(quest); }},
      {QuestCompleteViewController::kPrefabName,
       [](Ref<IQuest> quest) { return New<QuestCompleteViewController>(quest); }},
      {QuestCompleteSliderViewController::kPrefabName,
       [](Ref<IQuest> quest) { return New<QuestCompleteSliderViewController>(quest, nullptr); }},
  };
  for (const Case& each : cases) {
    const std::string badge = std::string(each.name) + "/Badge/Icon";
    const auto picture = [&] {
      const Ref<SceneObject> icon = player.Find(badge);
      const auto image = icon ? icon->GetComponent<Image>() : nullptr;
      return image && image->GetSprite() ? image->GetSprite()->Name() : std::string();
    };
    for (const Ref<IQuest>& quest : {pictured, plain}) {
      const Ref<UI::ViewPresenter> controller = each.make(quest);
      UI::ViewPresenter::Present(controller, UI::ViewPresentation::Immediate);
      player.WaitFor(each.name, 3);
      player.Wait(0.5);
      EXPECT_EQ(picture(), quest == plain ? "quest_goal" : pictured->GetData()->icon) << each.name;
      controller->Hide();
      player.WaitUntilGone(each.name);
    }
  }
}

}  // namespace
}  // namespace Tarnix::Quests
