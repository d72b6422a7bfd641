#pragma once

#include <cstdint>
#include <string>

#include "base/delegate.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"

namespace Tarnix::Currency {
class ICurrencyAmount;
}

namespace Tarnix::Game::Bingo {

/// What the out-of-balls offer shows and whom its buttons call.
struct EndOfGameUpsellConfig {
  int64_t totalSeconds = 0;
  int extraBallsCount = 0;
  Delegate<std::string(int)> formatter;
  Delegate<void(int64_t)> onCountingDownCallback;
  Delegate<void()> upsellButtonCallback;
  Delegate<void()> declinedUpsellButtonCallback;
  /// The null amount when the price is in more than one currency.
  Ref<Currency::ICurrencyAmount> currencyAmount;
  bool showRewardedVideo = false;
  std::string rewardedVideoExtraBallsCountText;
  Delegate<void()> rewardedVideoButtonCallback;
};

/// The dialog "end_of_game_upsell_dialog": a countdown ring, the balls on offer and their price,
/// and a way out (skip, or close beside the video panel).
class EndOfGameUpsellView final : public Behaviour,
                                  public UI::IConfigurable<EndOfGameUpsellConfig> {
 public:
  static void Describe(Fields<EndOfGameUpsellView>& fields);

  void Configure(const EndOfGameUpsellConfig& config) override;
  /// Moves the ring in steps of one `radialCount`th.
  void UpdateCountdownRadialPercentage(float percentage);

  void HandleUpsellButtonPressed() { _upsellButtonCallback(); }
  void HandleDeclinedUpsellButton() { _declinedUpsellButtonCallback(); }
  void HandleWatchRewardedVideoButton() { _rewardedVideoButtonCallback(); }

 private:
  Ref<UI::CountdownLabel> _countdownLabel;
  Ref<Image> _countdownImage;
  Ref<UI::FontController> _extraBallsCountLabel;
  Ref<Image> _currencyAmountImage;
  Ref<UI::FontController> _currencyAmountLabel;
  Ref<SceneObject> _skipButtonContainer;
  Ref<SceneObject> _closeButtonContainer;
  Ref<SceneObject> _rewardedVideoContainer;
  Ref<UI::FontController> _rewardedVideoExtraBallsCountLabel;
  int _radialCount = 8;

  Delegate<void()> _upsellButtonCallback;
  Delegate<void()> _declinedUpsellButtonCallback;
  Delegate<void()> _rewardedVideoButtonCallback;
};

}  // namespace Tarnix::Game::Bingo
