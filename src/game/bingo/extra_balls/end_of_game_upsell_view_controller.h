#pragma once

#include <cstdint>
#include <string>

#include "base/delegate.h"
#include "base/multicast.h"
#include "base/subscription.h"
#include "core/forward.h"
#include "engine/scene/routine.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/views/view_events.h"

namespace Tarnix::Currency {
class ICurrencyCost;
}
namespace Tarnix::UI {}  // namespace Tarnix::UI
namespace Tarnix::Game::RewardedVideoAds {
class RewardedVideoAdsModel;
}

namespace Tarnix::Game::Bingo {

class EndOfGameUpsellView;

/// The offer of more balls when a round has run out: one package for the room's price (dearer with
/// every offer of the round), or, where a video is on offer, balls for watching it. It only reports
/// the player's choice; the state that shows it adds the balls.
class EndOfGameUpsellViewController final : public UI::DialogPresenter<UI::ReusableView> {
 public:
  static constexpr char kViewNameForTracking[] = "ExtraBingoOverlayView";
  static constexpr char kChannelNameForTracking[] = "ExtraBalls";
  static constexpr char kViewName[] = "end_of_game_upsell_dialog";

  EndOfGameUpsellViewController(int countdownStartNumber, int extraBallsCount,
                                int extraBallsCountForExtraBallsCurrency,
                                Delegate<void()> upsellButtonCallback,
                                Delegate<void()> declinedUpsellButtonCallback);

  /// After a purchase, with whether it was paid in the extra-balls currency.
  /// It starts with no handler: raised to nobody, an event does nothing.
  Multicast<void(bool)> BoughtExtraBalls;

  /// The dialog may still be closing when its state has gone; it needs nothing more of this.
  void Dismiss() { DismissNow(); }

  bool ShowRewardedVideo() const;
  std::string GetRewardedVideoExtraBallsCountText() const;
  /// The price of this offer, read through the room's hook.
  static Ref<Currency::ICurrencyCost> GetEndOfGameUpsellCurrencyCost();

  void HandleUpsellButtonPressed();
  void HandleDeclinedUpsellButtonPressed();
  void HandleRewardedVideoButtonPressed();
  void HandlePurchaseExtraBalls(const Ref<Currency::ICurrencyCost>& currencyCost);
  void HandleDidPlayVideoEvent(bool result);
  void HandleCountdownUpdated(int64_t remaining);

  Ref<UI::ReusableView> Dialog() const { return GetDialog(); }

 private:
  void OnViewCreated(UI::ReusableView& view) override;
  void BindBackButton(UI::ViewOwner&) override {}
  void OnDismissed() override;
  void StopRadialAnimation();
  Routine AnimateRadial();

  // The dialog while it exists, and its pending load, are the presenter's; this is its component.
  Ref<EndOfGameUpsellView> _view;
  Ref<Core::ICoroutineHelper> _radialAnimation;

  Delegate<void()> _upsellButtonCallback;
  Delegate<void()> _declinedUpsellButtonCallback;
  // The offer answers once, a purchase or a refusal: its state leaves only at the graph's next
  // step, and a second Buy in the frame of the first would charge again, add the balls again and
  // send a purchase of an offer taken already, which the server refuses.
  bool _answered = false;
  int _countdownStartNumber = 0;
  int _extraBallsCount = 0;
  int _extraBallsCountForExtraBallsCurrency = 0;
  Ref<RewardedVideoAds::RewardedVideoAdsModel> _rewardedVideoAdsModel;
  Subscription _didPlayVideo;
};

}  // namespace Tarnix::Game::Bingo
