/*
 * Chooses one promotion from the server's dictionary and offers it in a queued dialog. Present
 * takes the promotion and queues ShowView, which builds the dialog and hands the controller to the
 * view inside it; the view fills in pictures and texts and passes the button press back to the
 * controller, which calls the launcher. However the dialog ends, LeaveQueue takes the action off
 * the queue and raises the closed event. The priority of the last choice is kept in the device
 * settings, so the rotation carries on across runs.
 */
#include "dormant/puzzle/energy/out_of_energy_promotions.h"

#include <algorithm>
#include <limits>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "core/scene/game_object_extensions.h"
#include "engine/storage/settings.h"
#include "engine/ui/image.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Energy {

using Core::ComponentExtensions::AddComponentIfMissing;
using Core::ComponentExtensions::GetOrAddComponent;

// Bound weakly, so listening does not keep the model alive; the subscription is held so that
// HandleOnDispose can drop it.
OutOfEnergyPromotions::OutOfEnergyPromotions() {
  _contextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &OutOfEnergyPromotions::HandleGameContextUpdated));
}

void OutOfEnergyPromotions::HandleGameContextUpdated(const Core::GameContextData& updated) {
  // Only the cached choice goes. The stored priority stays, so the next call to CurrentPromotion
  // moves on from it instead of starting at the top.
  if (updated.Contains(kPropertyName)) _currentPromotion = nullptr;
}

void OutOfEnergyPromotions::HandleOnDispose() {
  // The shared instance was forgotten as the disposal began (SharedModel::Dispose).
  _contextUpdated.Reset();
  SharedModel::HandleOnDispose();
}

namespace {

/// Of those above 0 and below the limit, the highest; the first of equals.
Ref<OutOfEnergyPromotionMessage> Highest(const OutOfEnergyPromotionDictionaryMessage& promotions,
                                         int limit) {
  Ref<OutOfEnergyPromotionMessage> best;
  for (const auto& [key, promotion] : promotions.data) {
    // The limit itself is excluded, which is what makes a new choice step down instead of
    // repeating. With priorities 30, 20 and 10 and a limit of 20, only 10 passes.
    if (!promotion || promotion->priority <= 0 || promotion->priority >= limit) continue;
    if (!best || promotion->priority > best->priority) best = promotion;
  }
  return best;
}

}  // namespace

// With priorities 30, 20 and 10, a stored 0 gives 30, a stored 30 gives 20 and a stored 20 gives
// 10. A stored 10 leaves nothing below it, so the second search gives 30 again.
Ref<OutOfEnergyPromotionMessage> OutOfEnergyPromotions::CurrentPromotion() {
  // Returns before the setting is touched: repeated calls do not use up a step, and a call made
  // before the data has come leaves the stored priority alone.
  if (_currentPromotion || !Data()) return _currentPromotion;
  const int stored = Settings::GetInt(kMaxPrioritySetting, 0);
  const int limit = stored == 0 ? std::numeric_limits<int>::max() : stored;
  Ref<OutOfEnergyPromotionMessage> chosen = Highest(*Data(), limit);
  // Below the lowest, round to the highest again.
  if (!chosen) chosen = Highest(*Data(), std::numeric_limits<int>::max());
  // When even the unlimited search finds nothing, 0 is stored, which reads back as no limit.
  Settings::SetInt(kMaxPrioritySetting, chosen ? chosen->priority : 0);
  _currentPromotion = chosen;
  return _currentPromotion;
}

// The controller

Core::QzEvent<>& OutOfEnergyPromotionsViewController::OnOutOfEnergyPromotionsDialogClosed() {
  return _onOutOfEnergyPromotionsDialogClosed->event;
}

void OutOfEnergyPromotionsViewController::Present(
    const Ref<OutOfEnergyPromotionsViewController>& controller,
    UI::ViewPresentation presentationType) {
  // Asking here already takes the promotion, so the step down the priorities is made when the
  // dialog is queued, not when it is shown.
  if (!controller || !controller->Promotion()) return;
  UI::ViewPresentationManagerExtensions::PushUnique<OutOfEnergyPromotionsViewController>(
      UI::ViewPresentationManager::Instance(),
      Bind(controller, &OutOfEnergyPromotionsViewController::ShowView), presentationType);
}

// The flag is separate from the pointer so that a null answer also counts as taken: a controller
// that got no promotion keeps none, even if some arrive later.
const Ref<OutOfEnergyPromotionMessage>& OutOfEnergyPromotionsViewController::Promotion() {
  if (!_promotionTaken) {
    _promotionTaken = true;
    _promotion = OutOfEnergyPromotions::Instance()->CurrentPromotion();
  }
  return _promotion;
}

void OutOfEnergyPromotionsViewController::ShowView() {
  // Held by both callbacks below, so the controller lives until the dialog has been made or has
  // failed.
  const Ref<OutOfEnergyPromotionsViewController> self(this);
  UI::ViewManagerExtensions::Create<UI::Dialog>(
      UI::ViewManagerRegistry::MainViewManager(), prefabName, Closure([self](UI::Dialog& dialog) {
        const auto view = dialog.GetComponent<OutOfEnergyPromotionsView>();
        if (!view) {
          // Nothing in it could show the game or open it: it goes unseen, and the queue moves on.
          dialog.HideAsBare("The promotion", self->prefabName);
          return self->LeaveQueue();
        }
        // Filled in before Show, so the dialog does not appear with the template's own texts.
        view->Configure(self);
        AddComponentIfMissing<UI::AndroidBackDefaultHideBehavior>(dialog);
        dialog.Show();
        self->_viewEvents = dialog.ShowHideHelper()->Subscribe(self);
        self->_dialog = &dialog;
      }),
      // A dialog that can't be made must not hold the queue, nor whoever waits for it to close.
      Closure([self] { self->LeaveQueue(); }));
}

void OutOfEnergyPromotionsViewController::LeaveQueue() {
  // Removing the queued action may drop the last reference to the controller, which must still
  // raise the event afterwards.
  const Ref<OutOfEnergyPromotionsViewController> keep(this);
  if (UI::ViewPresentationManager::IsInstantiated()) {
    // Names the same object and method that Present queued, so that the action can be matched.
    UI::ViewPresentationManagerExtensions::Remove(
        UI::ViewPresentationManager::Instance(),
        Bind(this, &OutOfEnergyPromotionsViewController::ShowView));
  }
  OnOutOfEnergyPromotionsDialogClosed().Invoke();
}

void OutOfEnergyPromotionsViewController::OnViewDismiss(SceneObject&) {
  const Ref<OutOfEnergyPromotionsViewController> keep(this);
  LeaveQueue();
  // Dropped last, as the subscription may be what keeps the controller alive; the local reference
  // holds it to the end of the call.
  if (const auto dialog = std::exchange(_dialog, nullptr)) _viewEvents.Reset();
}

void OutOfEnergyPromotionsViewController::InstallOrPlay(Ads::UI::PromotionAdsLauncher& launcher) {
  const auto& promotion = Promotion();
  if (!promotion) return;
  launcher.LaunchOrInstall(promotion->appHandler, promotion->installUrl, promotion->appId,
                           promotion->directInstallUrl, promotion->directInstallTrackingUrl);
}

// The view

REGISTER_TYPE(OutOfEnergyPromotionsView);

// The strings are the names the template binds to, so renaming one here means changing the
// template too. The launcher may be left out because Configure supplies one.
void OutOfEnergyPromotionsView::Describe(Fields<OutOfEnergyPromotionsView>& fields) {
  fields.Required("titleImage", &OutOfEnergyPromotionsView::_titleImage);
  fields.Required("iconImage", &OutOfEnergyPromotionsView::_iconImage);
  fields.Required("descriptionText", &OutOfEnergyPromotionsView::_descriptionText);
  fields.Required("installButtonText", &OutOfEnergyPromotionsView::_installButtonText);
  fields.Optional("launcher", &OutOfEnergyPromotionsView::_launcher);
  fields.Method("InstallOrPlayPressed", &OutOfEnergyPromotionsView::InstallOrPlayPressed);
}

namespace {

/// A picture that can't be had leaves the template's own in its place.
void LoadPicture(const Ref<Image>& image, const std::string& address) {
  if (!image) return;
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteFromURL(
      image, address, Closure([image, standIn = image->GetSprite()](bool applied) {
        if (applied || !image) return;
        image->SetSprite(standIn);
        image->SetEnabled(true);
      }),
      true, true);
}

}  // namespace

void OutOfEnergyPromotionsView::Configure(
    const Ref<OutOfEnergyPromotionsViewController>& controller) {
  _controller = controller;
  // Settled before the early return, since both the installed check below and InstallOrPlayPressed
  // need a launcher.
  if (!_launcher) _launcher = GetOrAddComponent<Ads::UI::PromotionAdsLauncher>(Owner());
  const auto promotion = controller ? controller->Promotion() : nullptr;
  if (!promotion) return;
  LoadPicture(_titleImage, Format("{0}/{1}", promotion->imagePath, promotion->titleImage));
  LoadPicture(_iconImage, Format("{0}/{1}", promotion->imagePath, promotion->iconImage));
  // The pattern is a field of the controller, known only at run time: "Try {0}" with the name
  // "Gems" gives "Try Gems".
  _descriptionText->SetText(FormatRuntime(controller->descriptionText, promotion->gameName));
  _installButtonText->SetText(_launcher->CheckAppInstalled(promotion->appHandler, false)
                                  ? controller->playText
                                  : controller->installText);
}

void OutOfEnergyPromotionsView::InstallOrPlayPressed() {
  if (_controller && _launcher) _controller->InstallOrPlay(*_launcher);
}

}  // namespace Tarnix::Energy
