#include <string>

#include "engine/graphics/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "game/bingo/extra_balls/end_of_game_upsell_view.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_manager.h"
#include "protocol/messages/core/currency.gen.h"
#include "tests/support/ui/view_test.h"

namespace Tarnix::Game::Bingo {
namespace {

using namespace Tarnix::Testing;

constexpr int kCoins = 1;
constexpr int kUnpictured = 2;

/// Coins with their picture, and a currency whose data names none.
class TwoCurrencies final : public Currency::FixedAnswerCurrencyManager {
 public:
  TwoCurrencies() : FixedAnswerCurrencyManager(false) {}
  Ref<Currency::ICurrency> GetCurrency(int currencyId) const override {
    const auto message = New<GameCurrencyMessage>();
    message->currencyId = currencyId;
    if (currencyId == kCoins) message->displayImage = "icon_coin.png";
    return New<Currency::GameCurrency>(message);
  }
};

class ExtraBallsOfferViewTest : public Tarnix::Testing::ViewTest {
 protected:
  void TearDown() override {
    Currency::CurrencyManagerFactory::SetCurrencyManager(nullptr);
    ViewTest::TearDown();
  }

  static EndOfGameUpsellConfig Offer(int currencyId, int64_t price) {
    return {.totalSeconds = 10,
            .extraBallsCount = 6,
            .formatter = [](int seconds) { return std::to_string(seconds); },
            .currencyAmount = New<Currency::GameCurrencyAmount>(currencyId, price)};
  }
};

// The dialog is kept from one offer to the next: a price in a currency whose data names no
// picture shows the template's (none), not the coin of the offer before it.
TEST_F(ExtraBallsOfferViewTest, APriceInACurrencyWithoutAPictureDoesNotShowTheLastOnes) {
  StartViews();
  Currency::CurrencyManagerFactory::SetCurrencyManager(New<TwoCurrencies>());
  const Ref<SceneObject> dialog = ShowView("end_of_game_upsell_dialog");
  const auto view = dialog->GetComponent<EndOfGameUpsellView>();
  ASSERT_TRUE(view);
  const auto icon = player.Find("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy/Price/Icon")
                        ->GetComponent<Image>();
  ASSERT_TRUE(icon);

  view->Configure(Offer(kCoins, 10));
  player.Wait(0.3);
  const Ref<Sprite> coin = icon->ShownSprite();
  ASSERT_TRUE(coin);
  EXPECT_TRUE(icon->IsEnabled());

  view->Configure(Offer(kUnpictured, 15));
  player.Wait(0.3);
  EXPECT_EQ(player.Read("end_of_game_upsell_dialog/Panel/Body/Buttons/Buy/Price/Amount"), "15");
  EXPECT_FALSE(icon->IsEnabled() && icon->ShownSprite() == coin)
      << "the coin of the last offer beside a price in another currency";
}

// The ring starts as the offer's own countdown would have it: empty for a countdown, whose first
// tick fills it from there, and full for an offer without one, which hears no tick. It showed the
// ring as the offer before it had left it.
TEST_F(ExtraBallsOfferViewTest, TheRingStartsFromItsOwnOfferNotTheLastOnes) {
  StartViews();
  Currency::CurrencyManagerFactory::SetCurrencyManager(New<TwoCurrencies>());
  const Ref<SceneObject> dialog = ShowView("end_of_game_upsell_dialog");
  const auto view = dialog->GetComponent<EndOfGameUpsellView>();
  ASSERT_TRUE(view);
  const auto ring =
      player.Find("end_of_game_upsell_dialog/Panel/Body/Countdown/Ring")->GetComponent<Image>();
  ASSERT_TRUE(ring);

  view->Configure(Offer(kCoins, 10));
  view->UpdateCountdownRadialPercentage(0.5f);  // bought halfway through a second
  EndOfGameUpsellConfig untimed = Offer(kCoins, 10);
  untimed.totalSeconds = 0;
  view->Configure(untimed);
  player.Wait(0.3);
  EXPECT_FLOAT_EQ(ring->FillAmount(), 1) << "the ring of the offer before";

  view->Configure(Offer(kCoins, 10));
  EXPECT_FLOAT_EQ(ring->FillAmount(), 0);
}
}  // namespace
}  // namespace Tarnix::Game::Bingo
