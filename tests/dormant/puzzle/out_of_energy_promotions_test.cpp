#include "dormant/puzzle/energy/out_of_energy_promotions.h"

#include <string>
#include <vector>

#include "engine/storage/settings.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Energy {
namespace {

using namespace Testing;

/// The sample data's promotions (Lantern Cove 5, Orchard Rush 3, Starfall Solitaire 8), as a
/// puzzle game would bind them.
class OutOfEnergyPromotionsTest : public ClientTest {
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

}  // namespace
}  // namespace Tarnix::Energy
