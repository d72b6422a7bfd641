#include "assets/templates/prefab_loader.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/bingo/instant_power_ups/instant_power_up_purchase_view.h"
#include "tests/support/ui/view_test.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::PowerUps {
namespace {

using namespace Testing;

/// An offer that can be paid, whose price the round gives only while it is active.
class PricedOffer final : public IInstantPowerUpViewDatasource {
 public:
  bool IsPowerUpButtonEnabled() const override { return active; }
  bool IsInstantPowerUpButtonVisible() const override { return true; }
  bool IsInstantPowerUpCannotAffordContainerVisible() const override { return false; }
  bool CanPurchaseInstantPowerUp() const override { return true; }
  std::string PowerUpCostText() const override { return active ? "15" : ""; }
  std::string PowerUpCostImage() const override { return active ? "currency_gems" : ""; }

  bool active = true;
};

class InstantPowerUpViewTest : public ViewTest {};

// While a bingo lands and once the round has stopped, the round gives no price and the offer
// can't be taken: its button dims and keeps the price it showed, rather than standing as an
// empty gold pill.
TEST_F(InstantPowerUpViewTest, ADimmedButtonKeepsItsPrice) {
  Ref<SceneObject> panel;
  Core::PrefabLoader::Instantiate("instant_boost_canvas",
                                  Closure([&](const Ref<SceneObject>& made) { panel = made; }));
  ASSERT_TRUE(panel);
  const auto view = panel->GetComponent<InstantPowerUpPurchaseView>();
  const auto offer = New<PricedOffer>();
  view->Configure({nullptr, offer});
  const auto price = [&] {
    return panel->FindChild("Panel/Buy/Price/Amount")->GetComponent<UI::FontController>()->Text();
  };
  EXPECT_EQ(price(), "15");
  offer->active = false;
  view->Refresh();
  EXPECT_EQ(price(), "15") << "an empty gold pill";
  EXPECT_TRUE(panel->FindChild("Panel/Buy/Price/Icon")->GetComponent<Image>()->IsEnabled());
  Destroy(*panel);
}

}  // namespace
}  // namespace Tarnix::Game::PowerUps
