/*
 * Fetches the pictures of a promotion sent by the server, shows them as a full-screen dialog and
 * leads a tap to the promoted app. PromotionAdInitialDialog waits for the login and, if need be,
 * for the promotion's model, then gives the promotion to a PromotionAdDialogPresenter. The
 * presenter fills up to four picture slots and, once those it needs are in, makes a controller
 * that holds the pictures. That controller is both data source and delegate of the view, which
 * reads pictures and rectangles from it at each Configure and sends taps back. A dismissal has to
 * reach CleanUp, because view and controller hold each other.
 */
#include "features/ads/cross_promotion/promotion_ad_dialogs.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "assets/downloads/download_manager.h"
#include "assets/manager/asset_manager.h"
#include "assets/sprites/packed_sprite_codex.h"
#include "base/log.h"
#include "client/context/game_context_controller.h"
#include "client/context/login_controller.h"
#include "core/routines/coroutine_helper.h"
#include "core/text/string_utils.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/fitters.h"
#include "engine/ui/selectable.h"
#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/device_utils.h"
#include "ui/views/dialog.h"

namespace Tarnix::Ads::UI {
namespace {

/// The game's orientation is landscape unless the game allows portrait alone or is held so.
bool GameIsPortrait() {
  return Core::DeviceUtils::IsGamePortraitOrientation();
}

// Kept false: the creative's own placement of its buttons always holds.
constexpr bool kIgnorePromotionCreativeSettingsForWrongOrientation = false;

/// A rectangle of the creative's own pixels that is not empty and stays within its size.
bool LiesInside(const CreativeRect& rect, Vector2 size) {
  // The edges count as inside: in a creative 1000 wide, x 900 with width 100 passes and width 101
  // doesn't. A value that is not a number fails its comparison, so it is turned down as well.
  return rect.width > 0 && rect.height > 0 && rect.x >= 0 && rect.y >= 0 &&
         rect.x + rect.width <= size.x && rect.y + rect.height <= size.y;
}

// Takes the address by value, since the coroutine can outlive the caller's string. Calling back is
// the last step of each path, so a load stopped while it waits doesn't call back at all.
Routine LoadPicture(std::string address, Delegate<void(const Ref<Sprite>&)> callback) {
  if (address.empty()) co_return callback(nullptr);
  if (Core::StringExtensions::CheckValidURL(address)) {
    const auto request = Core::DownloadManager::Instance()->DownloadAsset<Texture>(address, false);
    co_await request;
    const Ref<Texture> texture = request->DownloadAsset();
    co_return callback(texture ? New<Sprite>(texture) : nullptr);
  }
  // A packed sprite is at hand without a wait, so it is tried before the asset load.
  if (const auto packed =
          Core::PackedSpriteCodex::Instance().GetPackedSpriteReferenceIfAvailable(address))
    co_return callback(packed);
  const auto request = Core::AssetManager::Load<Sprite>(address);
  co_await request;
  callback(request->Asset<Sprite>());
}

}  // namespace

Ref<Core::ICoroutineHelper> LoadPromotionPicture(const std::string& address,
                                                 Delegate<void(const Ref<Sprite>&)> callback) {
  return Core::CoroutineHelper::StartCoroutine(LoadPicture(address, std::move(callback)));
}

// The presenter

bool PromotionAdDialogPresenter::Prepares(bool portrait) const {
  // With Landscape set, Prepares(false) is true and Prepares(true) is false; LandscapeAndPortrait
  // answers true to both.
  if (Orientation == DialogOrientation::LandscapeAndPortrait) return true;
  return portrait == (Orientation == DialogOrientation::Portrait);
}

// Starts afresh: the last dialog is dismissed and its pictures are dropped before new ones are
// asked for. Reset leaves _showWhenLoaded alone, so a wish to show that ShowAdDialog noted just
// before calling this survives it.
void PromotionAdDialogPresenter::LoadAdDialog() {
  if (IsLoading()) return;
  Reset();
  _loadFailed = false;
  if (!_dialogData) {
    StopLoading();
    DialogFailedLoading();
    return;
  }
  // Each slot is filled once its picture is in; the last one in shows the dialog if it waits.
  if (Prepares(true)) {
    StartLoading(&PromotionAdDialogPresenter::_backgroundSpritePortrait,
                 _dialogData->BackgroundImageUrlPortrait);
    StartLoading(&PromotionAdDialogPresenter::_closeButtonSpritePortrait,
                 _dialogData->CloseButtonImageUrlPortrait);
  }
  if (Prepares(false)) {
    StartLoading(&PromotionAdDialogPresenter::_backgroundSpriteLandscape,
                 _dialogData->BackgroundImageUrlLandscape);
    StartLoading(&PromotionAdDialogPresenter::_closeButtonSpriteLandscape,
                 _dialogData->CloseButtonImageUrlLandscape);
  }
}

void PromotionAdDialogPresenter::StartLoading(Slot slot, const std::string& address) {
  // A picture that fails before its download begins, one of no address, ends the load there.
  if (_loadFailed) return;
  // Bound weakly, so that a download under way doesn't keep the presenter alive. A picture that
  // needs no wait may have called back by the time its task is added, so the list can hold tasks
  // that have already ended.
  _spriteLoadingTasks.push_back(LoadPromotionPicture(
      address,
      BindWeak(this, [this, slot](const Ref<Sprite>& sprite) { OnLoaded(slot, sprite); })));
}

void PromotionAdDialogPresenter::OnLoaded(Slot slot, const Ref<Sprite>& sprite) {
  if (!sprite) {
    // The first failure stops the other pictures and is reported; a further one in the same load
    // returns here, so DialogFailedLoading is raised once per load.
    if (std::exchange(_loadFailed, true)) return;
    StopLoading();
    DialogFailedLoading();
    return;
  }
  this->*slot = sprite;
  CheckCompletion();
}

// Runs after each picture that arrives and goes on only with the last one needed. The dialog is
// presented before DialogFinishedLoading is raised, so with shouldRemoveSpriteReferences set the
// slots are already empty when handlers hear of it.
void PromotionAdDialogPresenter::CheckCompletion() {
  if (!HasFinishedLoading()) return;
  _spriteLoadingTasks.clear();
  if (std::exchange(_showWhenLoaded, false)) PresentDialog();
  DialogFinishedLoading();
}

// Judges by the filled slots, not by the tasks. An orientation that isn't prepared counts as done:
// with Landscape, the two landscape pictures are enough.
bool PromotionAdDialogPresenter::HasFinishedLoading() const {
  const bool portrait =
      !Prepares(true) || (_backgroundSpritePortrait && _closeButtonSpritePortrait);
  const bool landscape =
      !Prepares(false) || (_backgroundSpriteLandscape && _closeButtonSpriteLandscape);
  return _dialogData && portrait && landscape;
}

void PromotionAdDialogPresenter::StopLoading() {
  // The member is emptied before the first task is stopped, so a call that comes back here
  // meanwhile finds nothing to stop again.
  for (const auto& task : std::exchange(_spriteLoadingTasks, {}))
    if (task) task->Stop();
}

// Loads are stopped first, so that a late picture can't fill a slot that has just been emptied.
// The controller is taken out of its member before it is dismissed, so IsPresenting no longer sees
// it.
void PromotionAdDialogPresenter::Reset() {
  StopLoading();
  if (const auto controller = std::exchange(_controller, nullptr)) controller->Dismiss();
  RemoveSpriteReferences();
}

void PromotionAdDialogPresenter::RemoveSpriteReferences() {
  _backgroundSpritePortrait = nullptr;
  _closeButtonSpritePortrait = nullptr;
  _backgroundSpriteLandscape = nullptr;
  _closeButtonSpriteLandscape = nullptr;
}

void PromotionAdDialogPresenter::ShowAdDialog() {
  // However many fingers tap the news in a frame, one promotion comes up.
  if (IsPresenting()) return;
  if (HasFinishedLoading()) return PresentDialog();
  // Set before the load starts, so that pictures which need no wait still find it. If a load is
  // already running, LoadAdDialog returns at once and that load shows the dialog when it
  // completes.
  _showWhenLoaded = true;
  LoadAdDialog();
}

bool PromotionAdDialogPresenter::IsLoading() const {
  // Asks each task whether it still runs, since an ended one may remain in the list until the next
  // completion or stop.
  return std::ranges::any_of(_spriteLoadingTasks,
                             [](const auto& task) { return task && task->IsRunning(); });
}

bool PromotionAdDialogPresenter::IsPresenting() const {
  return _controller && _controller->UnderWay();
}

void PromotionAdDialogPresenter::PresentDialog() {
  if (IsPresenting()) return;
  _controller = New<FullScreenPromotionAdsViewController>(
      _dialogData, _backgroundSpritePortrait, _closeButtonSpritePortrait,
      _backgroundSpriteLandscape, _closeButtonSpriteLandscape);
  // Set before the controller is presented, so that it holds for every dismissal that follows.
  _controller->shouldUnloadSpriteTextures = shouldRemoveSpriteReferences;
  Tarnix::UI::ViewPresenter::Present(_controller, Tarnix::UI::ViewPresentation::Background);
  // From here the controller holds the pictures in the presenter's stead. The slots are empty, so
  // the next ShowAdDialog after this dialog has gone loads them again.
  if (shouldRemoveSpriteReferences) RemoveSpriteReferences();
}

// The dialog's controller

FullScreenPromotionAdsViewController::FullScreenPromotionAdsViewController(
    Ref<PromotionAdDialog> dialog, Ref<Sprite> portraitBackground, Ref<Sprite> portraitCloseButton,
    Ref<Sprite> landscapeBackground, Ref<Sprite> landscapeCloseButton)
    : DialogController(kPrefabName),
      _promotionAdDialog(std::move(dialog)),
      _portraitBackground(std::move(portraitBackground)),
      _portraitCloseButton(std::move(portraitCloseButton)),
      _landscapeBackground(std::move(landscapeBackground)),
      _landscapeCloseButton(std::move(landscapeCloseButton)) {}

// Chosen anew at each call, so a Reconfigure after a turn of the device picks up the other
// picture. It is null for an orientation that the presenter didn't prepare.
Ref<Sprite> FullScreenPromotionAdsViewController::BackgroundSprite() {
  return IsPortrait() ? _portraitBackground : _landscapeBackground;
}

Ref<Sprite> FullScreenPromotionAdsViewController::CloseButtonSprite() {
  return IsPortrait() ? _portraitCloseButton : _landscapeCloseButton;
}

// While the constant is false this is false for every creative, and Configure goes on to
// LayOutButtons, which decides by the rectangles alone.
bool FullScreenPromotionAdsViewController::IgnoreCreativeSettings() {
  return kIgnorePromotionCreativeSettingsForWrongOrientation && _promotionAdDialog &&
         IsPortrait() != _promotionAdDialog->IsPortrait;
}

bool FullScreenPromotionAdsViewController::IsPortrait() {
  return GameIsPortrait();
}

CreativeRect FullScreenPromotionAdsViewController::Button() {
  return _promotionAdDialog ? _promotionAdDialog->Button : CreativeRect();
}

CreativeRect FullScreenPromotionAdsViewController::CloseButton() {
  return _promotionAdDialog ? _promotionAdDialog->CloseButton : CreativeRect();
}

Vector2 FullScreenPromotionAdsViewController::Size() {
  return _promotionAdDialog ? _promotionAdDialog->Size : Vector2();
}

void FullScreenPromotionAdsViewController::OnViewCreated(Tarnix::UI::Dialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<FullScreenPromotionAdsView>();
  if (!CameWith(_view)) return;
  Reconfigure();
  // Every change of orientation configures the view again. The subscription lives in a member so
  // that OnDismissed can end it.
  _orientationChanged =
      Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
          Bind(this, &FullScreenPromotionAdsViewController::Reconfigure));
}

void FullScreenPromotionAdsViewController::Reconfigure() {
  // Passes itself as data source and as delegate. The view now holds the controller while the
  // controller holds the view, until CleanUp lets go of both references.
  if (_view) _view->Configure({this, this});
}

void FullScreenPromotionAdsViewController::HandleGoToAdButtonPressed() {
  // Falls back on the current promotion when the controller was made without one. A tap does
  // nothing if there is neither, or once the dialog no longer shows or its view is gone.
  const Ref<PromotionAdDialog> data =
      _promotionAdDialog ? _promotionAdDialog : PromotionAds::Instance()->Dialog();
  if (!data || !Showing() || !_view) return;
  _view->LaunchOrInstall(data->AppHandler, data->InstallUrl, data->AppId(), data->DirectInstallUrl,
                         data->DirectInstallTrackingUrl);
}

void FullScreenPromotionAdsViewController::OnDismissed() {
  // Handed its pictures, it lets go of them, which frees them (see `RemoveSpriteReferences`).
  if (shouldUnloadSpriteTextures) {
    _portraitBackground = nullptr;
    _portraitCloseButton = nullptr;
    _landscapeBackground = nullptr;
    _landscapeCloseButton = nullptr;
  }
  // Breaks the circle of references between view and controller, and stops a layout that is still
  // waiting for its frames.
  if (const auto view = std::exchange(_view, nullptr)) view->CleanUp();
  _orientationChanged = {};
}

// The dialog's view

void FullScreenPromotionAdsView::Describe(Fields<FullScreenPromotionAdsView>& fields) {
  fields.Required("backgroundImage", &FullScreenPromotionAdsView::_backgroundImage);
  fields.Required("closeButton", &FullScreenPromotionAdsView::_closeButton);
  fields.Required("goToAdButton", &FullScreenPromotionAdsView::_goToAdButton);
  // The one optional field of the view, hence the null check in Configure; the required ones are
  // used without one.
  fields.Optional("backgroundAspectRatioFitter",
                  &FullScreenPromotionAdsView::_backgroundAspectRatioFitter);
  fields.Required("closeButtonPortrait", &FullScreenPromotionAdsView::_closeButtonPortrait);
  fields.Required("closeButtonLandscape", &FullScreenPromotionAdsView::_closeButtonLandscape);
  fields.Required("goToAdButtonFullScreen", &FullScreenPromotionAdsView::_goToAdButtonFullScreen);
  fields.Method("GoToApp", &FullScreenPromotionAdsView::GoToApp);
}
REGISTER_TYPE(FullScreenPromotionAdsView);

// Runs at creation and again at each change of orientation, so it has to undo what the last run
// left behind, the waiting layout included.
void FullScreenPromotionAdsView::Configure(const FullScreenPromotionAdsViewConfig& config) {
  _dataSource = config.viewDataSource;
  _delegate = config.viewDelegate;
  if (!_dataSource) return;
  const Ref<Sprite> background = _dataSource->BackgroundSprite();
  _backgroundImage->SetSprite(background);
  if (_backgroundAspectRatioFitter && background) {
    const Vector2 size = background->CanvasSize();
    // A picture of 1920 by 1080 gives about 1.78. One of no height leaves the fitter as it was,
    // which avoids a division by zero.
    if (size.y > 0) _backgroundAspectRatioFitter->SetAspectRatio(size.x / size.y);
  }

  // A layout left from the last call would otherwise go on beside the new one.
  if (_buttonSetUpTask) _buttonSetUpTask->Stop();
  _buttonSetUpTask = nullptr;
  if (_dataSource->IgnoreCreativeSettings()) return ShowButtons(true);
  ShowButtons(false);
  _buttonSetUpTask = Core::CoroutineHelper::StartCoroutine(LayOutButtons());
}

// Switches all five buttons off before turning two on, since an earlier call may have shown a
// different pair.
void FullScreenPromotionAdsView::ShowButtons(bool wholeCreative) {
  const bool portrait = _dataSource->IsPortrait();
  Ref<SceneObject> goButton = _goToAdButton;
  Ref<SceneObject> closeButton = _closeButton;
  for (const auto& each : {_closeButton, _goToAdButton, _closeButtonPortrait, _closeButtonLandscape,
                           _goToAdButtonFullScreen})
    each->SetActive(false);
  if (wholeCreative) {
    goButton = _goToAdButtonFullScreen;
    closeButton = portrait ? _closeButtonPortrait : _closeButtonLandscape;
  }
  goButton->SetActive(true);
  closeButton->SetActive(true);
  // GoToApp switches its button off when pressed; showing it again makes it usable again.
  if (const auto selectable = goButton->GetComponent<Selectable>())
    selectable->SetInteractable(true);
  if (const auto image = closeButton->GetComponent<Image>())
    image->SetSprite(_dataSource->CloseButtonSprite());
  if (!wholeCreative) return;
  if (const auto image = _closeButtonPortrait->GetComponent<Image>()) {
    image->SetDrawMode(Image::DrawMode::Simple);
    image->SetPreserveAspect(true);
  }
}

Routine FullScreenPromotionAdsView::LayOutButtons() {
  // Once the picture's new shape has been laid out.
  co_await NextFrame();
  co_await NextFrame();
  // CleanUp empties the data source, so it is checked after the wait and not before.
  if (!_dataSource || !_backgroundImage) co_return;
  // The creative's size and its buttons are the server's. Buttons that don't both lie inside the
  // creative (one of no height, or of none that is a number, has no inside) would be scaled out
  // of sight and out of reach: the whole creative is the way in then, with the close button in
  // its corner, as for a creative of the other orientation.
  const Vector2 size = _dataSource->Size();
  const CreativeRect go = _dataSource->Button();
  const CreativeRect close = _dataSource->CloseButton();
  // Shown height over the creative's height: 540 over 1080 gives 0.5. A height of zero or less
  // yields a value that is not a number, which the finite test below catches together with a bad
  // picture size.
  const float ratio = size.y > 0 ? _backgroundImage->Owner().GetRectTransform()->Size().y / size.y
                                 : std::numeric_limits<float>::quiet_NaN();
  if (!std::isfinite(ratio) || !LiesInside(go, size) || !LiesInside(close, size)) {
    ShowButtons(true);
    co_return;
  }
  ConfigureButton(*_goToAdButton, go, ratio);
  ConfigureButton(*_closeButton, close, ratio);
}

// The one ratio serves both axes, which suits a picture shown in its own proportions. At 0.5, a
// rectangle at x 100, y 200, 300 wide and 80 high becomes 150 by 40 at (50, -100). The y is
// negated because the creative counts it downwards.
void FullScreenPromotionAdsView::ConfigureButton(SceneObject& button, const CreativeRect& rectangle,
                                                 float ratio) {
  RectTransform* rect = button.GetRectTransform();
  if (!rect) return;
  rect->SetSizeDelta({rectangle.width * ratio, rectangle.height * ratio});
  rect->SetAnchoredPosition({rectangle.x * ratio, -(rectangle.y * ratio)});
}

void FullScreenPromotionAdsView::GoToApp() {
  if (const auto selectable = _goToAdButton->GetComponent<Selectable>())
    selectable->SetInteractable(false);
  if (_delegate) _delegate->HandleGoToAdButtonPressed();
}

// Called on dismissal and again when the view is destroyed. Each member is emptied as it is dealt
// with, so a second call finds nothing left to do.
void FullScreenPromotionAdsView::CleanUp() {
  if (const auto task = std::exchange(_buttonSetUpTask, nullptr)) task->Stop();
  _delegate = nullptr;
  _dataSource = nullptr;
}

// After login

void PromotionAdInitialDialog::Describe(Fields<PromotionAdInitialDialog>& fields) {
  // Left out, it keeps its default of Landscape, and only the two landscape pictures are fetched.
  fields.Optional("orientation", &PromotionAdInitialDialog::orientation);
}
REGISTER_TYPE(PromotionAdInitialDialog);

// Subscribes first and then looks whether the player is already logged in, so a login that came
// before this object woke is served too. Whichever road is taken drops the subscription, so later
// logins don't show the promotion again.
void PromotionAdInitialDialog::OnWake() {
  _loginSuccess = Core::LoginController::OnLoginSuccess().Subscribe(
      BindWeak(this, [this](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
        _loginSuccess = {};
        PresentAfterLogin();
      }));
  const auto login = Core::LoginController::Instance();
  if (login && login->isLoggedIn) {
    _loginSuccess = {};
    PresentAfterLogin();
  }
}

void PromotionAdInitialDialog::PresentAfterLogin() {
  if (PromotionAds::Instance()->HasDialog()) return PresentInitialAdDialogIfNecessary();
  // The login's models may still be on their way: the promotion shows when they arrive.
  _contextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, [this](const Core::GameContextData& updatedKeys) {
        // Updates that don't name the promotion's model are passed over and the wait goes on; the
        // first that does ends it.
        if (!updatedKeys.Contains(kModelKey)) return;
        _contextUpdated = {};
        PresentInitialAdDialogIfNecessary();
      }));
}

void PromotionAdInitialDialog::OnDestroy() {
  _loginSuccess = {};
  _contextUpdated = {};
}

void PromotionAdInitialDialog::PresentInitialAdDialogIfNecessary() {
  // Stops the earlier presenter's downloads and dismisses its dialog, even if there turns out to
  // be no promotion to put in its place.
  if (_dialogPresenter) _dialogPresenter->Reset();
  const auto& dialog = PromotionAds::Instance()->Dialog();
  if (!dialog) return;
  _dialogPresenter = New<PromotionAdDialogPresenter>(dialog);
  _dialogPresenter->Orientation = orientation;
  _dialogPresenter->shouldRemoveSpriteReferences = true;
  _dialogPresenter->ShowAdDialog();
}

}  // namespace Tarnix::Ads::UI
