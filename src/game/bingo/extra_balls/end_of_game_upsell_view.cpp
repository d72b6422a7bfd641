#include "game/bingo/extra_balls/end_of_game_upsell_view.h"

#include <cmath>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "engine/ui/image.h"
#include "game_data/currency/currency_amount.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Bingo {

void EndOfGameUpsellView::Describe(Fields<EndOfGameUpsellView>& fields) {
  fields.Required("countdownLabel", &EndOfGameUpsellView::_countdownLabel);
  fields.Required("countdownImage", &EndOfGameUpsellView::_countdownImage);
  fields.Required("extraBallsCountLabel", &EndOfGameUpsellView::_extraBallsCountLabel);
  fields.Required("currencyAmountImage", &EndOfGameUpsellView::_currencyAmountImage);
  fields.Required("currencyAmountLabel", &EndOfGameUpsellView::_currencyAmountLabel);
  fields.Required("skipButtonContainer", &EndOfGameUpsellView::_skipButtonContainer);
  fields.Required("closeButtonContainer", &EndOfGameUpsellView::_closeButtonContainer);
  fields.Required("rewardedVideoContainer", &EndOfGameUpsellView::_rewardedVideoContainer);
  fields.Required("rewardedVideoExtraBallsCountLabel",
                  &EndOfGameUpsellView::_rewardedVideoExtraBallsCountLabel);
  fields.Optional("radialCount", &EndOfGameUpsellView::_radialCount);
  fields.Method("HandleUpsellButtonPressed", &EndOfGameUpsellView::HandleUpsellButtonPressed);
  fields.Method("HandleDeclinedUpsellButton", &EndOfGameUpsellView::HandleDeclinedUpsellButton);
  fields.Method("HandleWatchRewardedVideoButton",
                &EndOfGameUpsellView::HandleWatchRewardedVideoButton);
}
REGISTER_TYPE(EndOfGameUpsellView);

void EndOfGameUpsellView::Configure(const EndOfGameUpsellConfig& config) {
  // The dialog is kept from one offer to the next: the ring starts as this offer's first tick
  // would set it, empty, and full for an offer without a countdown, which has no tick to set it and
  // would show the last offer's ring.
  UpdateCountdownRadialPercentage(config.totalSeconds > 0 ? 0 : 1);
  _countdownLabel->SetupCountdown(config.totalSeconds, config.formatter,
                                  config.onCountingDownCallback, nullptr);
  _extraBallsCountLabel->SetText(Format("{0}", config.extraBallsCount));
  // A price in more than one currency comes as the null amount: rather than offer the balls for
  // nothing, the price and its picture are left out, and the purchase charges the whole price.
  const bool hasAmount = Currency::IsValid(config.currencyAmount);
  _currencyAmountLabel->SetText(hasAmount ? Format("{0}", config.currencyAmount->Amount()) : "");
  _currencyAmountImage->Owner().SetActive(hasAmount);
  // The dialog is kept from one offer to the next: a currency that names no picture shows the
  // template's, not the last offer's.
  if (hasAmount) {
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(
        _currencyAmountImage, Currency::GetCurrencyThumbnail(*config.currencyAmount));
  }
  _skipButtonContainer->SetActive(!config.showRewardedVideo);
  _closeButtonContainer->SetActive(config.showRewardedVideo);
  _rewardedVideoContainer->SetActive(config.showRewardedVideo);
  _rewardedVideoExtraBallsCountLabel->SetText(config.rewardedVideoExtraBallsCountText);
  _upsellButtonCallback = config.upsellButtonCallback;
  _declinedUpsellButtonCallback = config.declinedUpsellButtonCallback;
  _rewardedVideoButtonCallback = config.rewardedVideoButtonCallback;
}

void EndOfGameUpsellView::UpdateCountdownRadialPercentage(float percentage) {
  const int steps = std::max(_radialCount, 1);
  _countdownImage->SetFillAmount(std::floor(static_cast<float>(steps) * percentage) /
                                 static_cast<float>(steps));
}

}  // namespace Tarnix::Game::Bingo
