#pragma once

#include "base/subscription.h"
#include "engine/scene/component.h"
#include "ui/forward.h"

namespace Tarnix::BundlePacks {

namespace UI {
class BundlePackViewController;
}

/// The HUD's way to the bundle-pack offer: hidden unless a pack is on offer and its products are
/// known, with the time left (or a text in its place) and the discount.
class BundlePackButton final : public Behaviour {
 public:
  static void Describe(Fields<BundlePackButton>& fields);

  void OnStart() override;
  /// The HUD put away and shown again (a visit to a room) ends the routine that waits for the
  /// offer's end: it starts again here, so that the button doesn't outlast the offer.
  void OnEnable() override;
  void OnDestroy() override;

  void Refresh();
  void OnButtonPressed();

 private:
  void HandleProductsReceived();
  Routine WaitForTheEndOfTheOffer();
  void WatchForTheEndOfTheOffer();
  void Hide();

  Ref<SceneObject> _content;
  Ref<SceneObject> _saleTimer;
  Ref<Tarnix::UI::CountdownLabel> _saleCountdown;
  Ref<Tarnix::UI::FontController> _noTimerLabel;
  Ref<Tarnix::UI::FontController> _discountLabel;
  bool _isDestroyed = false;
  /// Shown without a countdown: the end of the offer is watched for, while the button is on.
  bool _watchingForTheEnd = false;
  RoutineHandle _endOfTheOffer;
  /// The offer that the last press opened.
  Ref<UI::BundlePackViewController> _opened;
  Subscription _packsUpdated;
};

}  // namespace Tarnix::BundlePacks
