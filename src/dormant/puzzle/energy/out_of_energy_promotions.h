#pragma once

#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/game_context_controller.h"
#include "client/context/game_context_model.h"
#include "core/events/qz_event.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/ads/cross_promotion/promotion_ads_launcher.h"
#include "protocol/messages/dormant/puzzle/energy_promotion.gen.h"
#include "ui/forward.h"
#include "ui/presentation/presentation_action.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

// When the puzzle player runs out of energy, the game can offer one of the maker's other games.
namespace Tarnix::Energy {

/// The promoted games from the server, and the one to offer now. Each new choice goes one step
/// down the priorities, remembered on the device, and round to the highest again after the lowest.
class OutOfEnergyPromotions final
    : public Core::SharedModel<OutOfEnergyPromotionDictionaryMessage, OutOfEnergyPromotions> {
 public:
  static constexpr char kPropertyName[] = "OutOfEnergyPromoGameList";
  /// The priority of the promotion chosen last; absent or 0 for no limit.
  static constexpr char kMaxPrioritySetting[] = "OutOfEnergyPromotionMaxPriority";

  OutOfEnergyPromotions();

  /// The same until the promotions are updated; none without any of a priority above 0.
  Ref<OutOfEnergyPromotionMessage> CurrentPromotion();

 protected:
  void HandleOnDispose() override;

 private:
  void HandleGameContextUpdated(const Core::GameContextData& updated);

  Ref<OutOfEnergyPromotionMessage> _currentPromotion;
  Subscription _contextUpdated;
};

/// The dialog that offers the promotion of the moment. It lives through its queued action and its
/// subscription to the dialog, and goes when the dialog does.
class OutOfEnergyPromotionsViewController final : public UI::IViewDismissSubscriber {
 public:
  /// Heard each time the dialog has gone. It is made holding one handler that does nothing.
  static Core::QzEvent<>& OnOutOfEnergyPromotionsDialogClosed();

  /// Queues the dialog, once; nothing without a promotion.
  static void Present(const Ref<OutOfEnergyPromotionsViewController>& controller,
                      UI::ViewPresentation presentationType);

  /// Taken once from the promotions.
  const Ref<OutOfEnergyPromotionMessage>& Promotion();
  void ShowView();
  void OnViewDismiss(SceneObject& view) override;
  /// Opens the promoted game when it is installed, otherwise leads to its installation; the
  /// launcher then hides the dialog.
  void InstallOrPlay(Ads::UI::PromotionAdsLauncher& launcher);

  /// The dialog's template.
  std::string prefabName;
  /// "{0}" is the promoted game's name.
  std::string descriptionText;
  /// The button's text for an installed game, and for one to install.
  std::string playText;
  std::string installText;

 private:
  /// What OnOutOfEnergyPromotionsDialogClosed gives, made holding one handler that does nothing, so
  /// that raising it always reaches one.
  struct ClosedEvent {
    ClosedEvent() {
      event += [] {};
    }
    Core::QzEvent<> event;
  };
  static inline Static<ClosedEvent> _onOutOfEnergyPromotionsDialogClosed;
  /// The queue moves on and the dialog counts as closed, whether it went or never came.
  void LeaveQueue();

  Ref<UI::Dialog> _dialog;
  Ref<OutOfEnergyPromotionMessage> _promotion;
  bool _promotionTaken = false;
  Subscription _viewEvents;
};

/// The dialog's pictures, texts and button. Unless the template names a launcher, it uses the one
/// on its own object, added when there is none, which hides the dialog that it sits on.
class OutOfEnergyPromotionsView final
    : public Behaviour,
      public UI::IConfigurable<Ref<OutOfEnergyPromotionsViewController>> {
 public:
  static void Describe(Fields<OutOfEnergyPromotionsView>& fields);

  void Configure(const Ref<OutOfEnergyPromotionsViewController>& controller) override;
  void InstallOrPlayPressed();

 private:
  Ref<Image> _titleImage;
  Ref<Image> _iconImage;
  Ref<UI::FontController> _descriptionText;
  Ref<UI::FontController> _installButtonText;
  Ref<Ads::UI::PromotionAdsLauncher> _launcher;
  Ref<OutOfEnergyPromotionsViewController> _controller;
};

}  // namespace Tarnix::Energy
