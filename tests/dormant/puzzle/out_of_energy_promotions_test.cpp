#include "dormant/puzzle/energy/out_of_energy_promotions.h"

#include <string>
#include <vector>

#include "engine/storage/settings.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/ui/broken_template.h"
#include "tests/support/ui/view_test.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/views/dialog.h"

namespace Tarnix::Energy {
namespace {

using namespace Testing;

/// The sample data's promotions (Lantern Cove 5, Orchard Rush 3, Starfall Solitaire 8), as a
/// puzzle game would bind them.
class OutOfEnergyPromotionsTest : public ViewTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    OutOfEnergyPromotions::Instance()->InitGameContextModel(
        context, OutOfEnergyPromotions::kPropertyName, Core::CacheDataType::SDV, true);
  }

  static std::string Offered() {
    const auto promotion = OutOfEnergyPromotions::Instance()->CurrentPromotion();
    return promotion ? promotion->gameName : "none";
  }

  auto& Promotions() {
    return server.GameModel<OutOfEnergyPromotionDictionaryMessage>(
        OutOfEnergyPromotions::kPropertyName);
  }
};

TEST_F(OutOfEnergyPromotionsTest, EachRunOffersTheNextPriorityDownAndRoundAgain) {
  StartClient();
  std::vector<std::string> offered{Offered()};
  EXPECT_EQ(Offered(), offered[0]) << "the same for the whole run";
  for (int run = 0; run < 3; ++run) {
    RestartClient();
    offered.push_back(Offered());
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"Starfall Solitaire", "Lantern Cove", "Orchard Rush",
                                               "Starfall Solitaire"}));
}

// Within a run the choice stands until the promotions themselves are updated; an update of
// anything else keeps it.
TEST_F(OutOfEnergyPromotionsTest, OnlyAnUpdateOfThePromotionsMovesTheChoiceOn) {
  StartClient();
  const auto updated = [](const char* key) {
    Core::GameContextController::OnGameContextUpdated().Invoke({{key, std::string()}});
  };
  std::vector<std::string> offered{Offered()};
  updated("UserInfo");
  EXPECT_EQ(Offered(), offered[0]) << "another model's update keeps it";
  for (int update = 0; update < 5; ++update) {
    updated(OutOfEnergyPromotions::kPropertyName);
    offered.push_back(Offered());
  }
  EXPECT_EQ(offered,
            (std::vector<std::string>{"Starfall Solitaire", "Lantern Cove", "Orchard Rush",
                                      "Starfall Solitaire", "Lantern Cove", "Orchard Rush"}));
}

TEST_F(OutOfEnergyPromotionsTest, OfEqualPrioritiesTheFirstAndBelowTheLimitTheNext) {
  Promotions().data.Find("starfall_solitaire")->Get()->priority = 0;  // never offered
  Promotions().data.Find("orchard_rush")->Get()->priority = 5;
  Settings::SetInt(OutOfEnergyPromotions::kMaxPrioritySetting, 4);
  StartClient();
  // Nothing is below 4 but the two fives: round to the first of them.
  EXPECT_EQ(Offered(), "Lantern Cove");
  RestartClient();
  EXPECT_EQ(Offered(), "Lantern Cove") << "the second five never comes";
  EXPECT_EQ(Settings::GetInt(OutOfEnergyPromotions::kMaxPrioritySetting), 5);
}

TEST_F(OutOfEnergyPromotionsTest, WithoutPromotionsNothingIsOffered) {
  Promotions().data.Clear();
  StartClient();
  EXPECT_EQ(Offered(), "none");
  const auto controller = New<OutOfEnergyPromotionsViewController>();
  OutOfEnergyPromotionsViewController::Present(controller, UI::ViewPresentation::Immediate);
  EXPECT_FALSE(controller->Promotion());
}

// A dialog whose template can't be had counts as closed, and the dialogs queued behind it show.
TEST_F(OutOfEnergyPromotionsTest, ADialogThatCantBeMadeClosesAndHoldsNothingBack) {
  StartViews();
  int closed = 0;
  const auto listening =
      OutOfEnergyPromotionsViewController::OnOutOfEnergyPromotionsDialogClosed().Subscribe(
          Closure([&] { ++closed; }));
  const auto controller = New<OutOfEnergyPromotionsViewController>();
  controller->prefabName = "no_such_dialog";
  ExpectLoggedError("\"no_such_dialog\" could not be created");
  OutOfEnergyPromotionsViewController::Present(controller, UI::ViewPresentation::Immediate);
  ASSERT_TRUE(RunUntil([&] { return closed > 0; }, 5));
  RunSeconds(0.5);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(UI::ViewPresentationManager::Instance()->IsPresenting());
}

// One whose template came without the view has nothing to show and no button: it goes unseen at
// once, counts as closed, and lets the queue move on.
TEST_F(OutOfEnergyPromotionsTest, ADialogWithoutItsViewGoesUnseenAndHoldsNothingBack) {
  StartViews();
  int closed = 0;
  const auto listening =
      OutOfEnergyPromotionsViewController::OnOutOfEnergyPromotionsDialogClosed().Subscribe(
          Closure([&] { ++closed; }));
  const auto controller = New<OutOfEnergyPromotionsViewController>();
  controller->prefabName = "out_of_energy_promotions_dialog";
  const Ref<SceneObject> bare = StripTemplateOnce<UI::Dialog>(controller->prefabName);
  OutOfEnergyPromotionsViewController::Present(controller, UI::ViewPresentation::Immediate);
  ASSERT_TRUE(RunUntil([&] { return closed > 0; }, 5));
  RunSeconds(1);
  EXPECT_EQ(closed, 1);
  EXPECT_FALSE(bare) << "left standing bare, or pooled";
  EXPECT_FALSE(UI::ViewPresentationManager::Instance()->IsPresenting());
}

}  // namespace
}  // namespace Tarnix::Energy
