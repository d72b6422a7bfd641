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
  std::string PowerUpCostImage() const override { return active ? image : ""; }

  bool active = true;
  std::string image = "currency_gems";
};

class InstantPowerUpViewTest : public ViewTest {
 protected:
  static Ref<SceneObject> MakePanel() {
    Ref<SceneObject> panel;
    Core::PrefabLoader::Instantiate("instant_boost_canvas",
                                    Closure([&](const Ref<SceneObject>& made) { panel = made; }));
    return panel;
  }
};

// While a bingo lands and once the round has stopped, the round gives no price and the offer
// can't be taken: its button dims and keeps the price it showed, rather than standing as an
// empty gold pill.
TEST_F(InstantPowerUpViewTest, ADimmedButtonKeepsItsPrice) {
  const Ref<SceneObject> panel = MakePanel();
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

// A price in another currency, refreshed as the round refreshes the panel, shows no picture of the
// currency before while its own loads, nor when it can't be had.
TEST_F(InstantPowerUpViewTest, APriceInAnotherCurrencyShowsNoPictureOfTheOneBefore) {
  const Ref<SceneObject> panel = MakePanel();
  ASSERT_TRUE(panel);
  const auto view = panel->GetComponent<InstantPowerUpPurchaseView>();
  const auto offer = New<PricedOffer>();
  view->Configure({nullptr, offer});
  const auto icon = panel->FindChild("Panel/Buy/Price/Icon")->GetComponent<Image>();
  const auto shown = [&] {
    return icon->IsEnabled() && icon->GetSprite() ? icon->GetSprite()->Name() : std::string();
  };
  player.Wait(0.3);
  ASSERT_EQ(shown(), "currency_gems");
  offer->image = "no_such_currency_picture";
  for (int refresh = 0; refresh < 3; ++refresh) {
    view->Refresh();
    EXPECT_EQ(shown(), "") << "the gems of the price before";
    player.Wait(0.1);
  }
  offer->image = "currency_gems";
  view->Refresh();
  player.Wait(0.3);
  view->Refresh();
  EXPECT_EQ(shown(), "currency_gems");
  Destroy(*panel);
}

}  // namespace
}  // namespace Tarnix::Game::PowerUps
