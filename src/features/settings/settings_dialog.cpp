/*
 * Shows the settings, passes their taps to the controller and writes the choices back. The
 * controller is both data source and delegate of the view: a refresh passes it to Configure, which
 * reads the values again, and a press comes back with the state of its toggle. Sound and music are
 * stored and applied on the press, while cards per page, flashing tiles and notifications wait in
 * the controller's fields until a dialog that showed is dismissed. Sign-in events refresh the
 * dialog while it is up, so the waiting choices are read from those fields: the stored values
 * would undo a tap.
 */
#include "features/settings/settings_dialog.h"

#include "base/format.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "engine/authoring/fields.h"
#include "engine/ui/controls/toggle.h"
#include "engine/ui/image.h"
#include "features/settings/help_dialog.h"
#include "features/social/apple_sign_in_manager.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"
#include "input/audio/audio_controller.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_load_request.h"
#include "ui/widgets/buttons/toggle_extensions.h"

namespace Tarnix::Game {

using namespace UI;

void SettingsView::Describe(Fields<SettingsView>& fields) {
  // Configure uses the four required fields without a null check, so turning one of them into an
  // optional field needs a check there too.
  fields.Required("musicToggle", &SettingsView::_musicToggle);
  fields.Required("sfxToggle", &SettingsView::_sfxToggle);
  fields.Required("allLocalNotificationToggle", &SettingsView::_allLocalNotificationToggle);
  fields.Required("idLabel", &SettingsView::_idLabel);
  fields.Optional("maxCardsPerPageToggle", &SettingsView::_maxCardsPerPageToggle);
  fields.Optional("maxCardsPerPageToggleContainer", &SettingsView::_maxCardsPerPageToggleContainer);
  fields.Optional("maxCardsToggleText", &SettingsView::_maxCardsToggleText);
  fields.Optional("showFlashingTilesToggle", &SettingsView::_showFlashingTilesToggle);
  fields.Optional("showFlashingTilesToggleContainer",
                  &SettingsView::_showFlashingTilesToggleContainer);
  fields.Optional("socialContainer", &SettingsView::_socialContainer);
  fields.Optional("facebookContainer", &SettingsView::_facebookContainer);
  fields.Optional("facebookAndAppleContainer", &SettingsView::_facebookAndAppleContainer);
  fields.Optional("facebookLoggedOutContainers", &SettingsView::_facebookLoggedOutContainers);
  fields.Optional("facebookLoggedInContainers", &SettingsView::_facebookLoggedInContainers);
  fields.Optional("facebookProfileImages", &SettingsView::_facebookProfileImages);
  fields.Optional("facebookUserNameLabels", &SettingsView::_facebookUserNameLabels);
  fields.Optional("appleSignedOutContainer", &SettingsView::_appleSignedOutContainer);
  fields.Optional("appleSignedInContainer", &SettingsView::_appleSignedInContainer);
  fields.Optional("invalidInGameSelectables", &SettingsView::_invalidInGameSelectables);
  fields.Method("OnClosePressed", &SettingsView::OnClosePressed);
  fields.Method("OnMusicPressed", &SettingsView::OnMusicPressed);
  fields.Method("OnSFXPressed", &SettingsView::OnSFXPressed);
  fields.Method("OnNotificationPressed", &SettingsView::OnNotificationPressed);
  fields.Method("OnFBConnectPressed", &SettingsView::OnFBConnectPressed);
  fields.Method("OnFBLogoutPressed", &SettingsView::OnFBLogoutPressed);
  fields.Method("OnAppleSignInPressed", &SettingsView::OnAppleSignInPressed);
  fields.Method("OnOpenHelpPressed", &SettingsView::OnOpenHelpPressed);
  fields.Method("OnMaxCardsPerPagePressed", &SettingsView::OnMaxCardsPerPagePressed);
  fields.Method("OnShowFlashingTilesPressed", &SettingsView::OnShowFlashingTilesPressed);
}
REGISTER_TYPE(SettingsView);

// Takes an empty reference without complaint, so that Configure can treat optional containers like
// the others.
void SettingsView::SetActive(const Ref<SceneObject>& object, bool active) {
  if (object) object->SetActive(active);
}

// The list is emptied before the first download is stopped, so the member is already clear if
// stopping one leads back here, and a second call finds nothing to stop.
void SettingsView::StopPictureDownloads() {
  for (const auto& download : std::exchange(_pictureDownloads, {})) download.Stop();
}

// Starts one download for each filled image slot, all for the same user. The handles are added to
// the list, so callers stop the earlier downloads first.
void SettingsView::StartPictureDownloads(const std::string& facebookUserId) {
  for (const auto& image : _facebookProfileImages)
    if (image)
      _pictureDownloads.push_back(
          StartRoutine(::Tarnix::Social::FacebookHelper::Instance()->DownloadProfileImageForFbuid(
              facebookUserId, "normal", image, "", true)));
}

// Taking the id out of the field makes the request run once: being enabled again without a new
// Configure starts nothing.
void SettingsView::OnEnable() {
  if (auto pending = std::exchange(_picturesPendingFor, std::nullopt)) {
    StopPictureDownloads();
    StartPictureDownloads(*pending);
  }
}

// Runs again on each refresh while the dialog is up, so containers are set both ways, shown or
// hidden, and nothing relies on how the last run left them.
void SettingsView::Configure(const SettingsViewConfig& config) {
  _settingsDataSource = config.settingsDataSource;
  _settingsDelegate = config.settingsDelegate;
  const ISettingsViewDataSource& data = *_settingsDataSource;

  ToggleExtensions::SetIsOn(*_musicToggle, data.IsMusicOn());
  ToggleExtensions::SetIsOn(*_sfxToggle, data.IsSFXOn());
  ToggleExtensions::SetIsOn(*_allLocalNotificationToggle, data.IsAllLocalNotificationOn());

  const bool cardsPerPage = data.ShouldShowCardsPerPageSetting();
  SetActive(_maxCardsPerPageToggleContainer, cardsPerPage);
  // The toggle and its text are filled in only when the setting is offered; otherwise they keep
  // their former state inside the hidden container.
  if (cardsPerPage && _maxCardsPerPageToggle)
    ToggleExtensions::SetIsOn(*_maxCardsPerPageToggle, data.IsMaxCardsPerPageOn());
  if (cardsPerPage && _maxCardsToggleText) _maxCardsToggleText->SetText(data.MaxCardsLabelText());

  const bool flashingTiles = data.ShouldShowFlashingTilesSettings();
  SetActive(_showFlashingTilesToggleContainer, flashingTiles);
  if (flashingTiles && _showFlashingTilesToggle)
    ToggleExtensions::SetIsOn(*_showFlashingTilesToggle, data.IsShowFlashingTilesOn());

  // For the user id 123 the label reads "Support ID: 123".
  _idLabel->SetText(Format(kSupportIdFormat, data.UserId()));

  // With Facebook supported, one of the two layouts is turned on: the Facebook one when Apple
  // sign-in is disabled, the combined one when it is enabled. Without Facebook both are off, and
  // so is the social container, even where Apple sign-in is enabled.
  const bool facebook = data.FacebookEnabled();
  SetActive(_socialContainer, facebook);
  SetActive(_facebookContainer, facebook && !data.AppleSignInEnabled());
  SetActive(_facebookAndAppleContainer, facebook && data.AppleSignInEnabled());
  for (const auto& container : _facebookLoggedOutContainers)
    SetActive(container, data.FacebookLoggedOut());
  for (const auto& container : _facebookLoggedInContainers)
    SetActive(container, data.FacebookLoggedIn());
  // Downloads of the last configuration are stopped first, or a late picture of the previous user
  // could still land in an image after a logout.
  StopPictureDownloads();
  _picturesPendingFor.reset();
  // A view that is not active yet only notes the user id, and OnEnable starts the downloads as it
  // comes up. A refresh of an active view has no such moment ahead of it, so it starts them at
  // once.
  if (IsActiveAndEnabled()) {
    StartPictureDownloads(data.FacebookUserId());
  } else {
    _picturesPendingFor = data.FacebookUserId();
  }
  for (const auto& label : _facebookUserNameLabels) label->SetText(data.FacebookUserName());
  SetActive(_appleSignedOutContainer, data.AppleSignedOut());
  SetActive(_appleSignedInContainer, data.AppleSignedIn());

  // These controls are made unresponsive rather than hidden when the controller was told to
  // disable actions that are invalid in a game.
  for (const auto& selectable : _invalidInGameSelectables)
    selectable->SetInteractable(data.InGameSelectablesInteractable());
}

// Every press handler asks Listening first. OnDisable clears the delegate, so a press that arrives
// while the dialog is going is dropped instead of being sent through an empty reference.
void SettingsView::OnClosePressed() {
  if (Listening()) _settingsDelegate->OnClosePressed();
}
// Passes on the state the toggle holds now, not a request to flip it, so the delegate can store
// the value as it is.
void SettingsView::OnMusicPressed() {
  if (Listening()) _settingsDelegate->OnMusicPressed(_musicToggle->IsOn());
}
void SettingsView::OnSFXPressed() {
  if (Listening()) _settingsDelegate->OnSFXPressed(_sfxToggle->IsOn());
}
void SettingsView::OnNotificationPressed() {
  if (Listening()) _settingsDelegate->OnNotificationPressed(_allLocalNotificationToggle->IsOn());
}
void SettingsView::OnFBConnectPressed() {
  if (Listening()) _settingsDelegate->OnFBConnectPressed();
}
void SettingsView::OnFBLogoutPressed() {
  if (Listening()) _settingsDelegate->OnFBLogoutPressed();
}
void SettingsView::OnAppleSignInPressed() {
  if (Listening()) _settingsDelegate->OnAppleSignInPressed();
}
void SettingsView::OnOpenHelpPressed() {
  if (Listening()) _settingsDelegate->OnOpenHelpPressed();
}
// This toggle and the one for flashing tiles are optional, so their handlers check the reference
// as well.
void SettingsView::OnMaxCardsPerPagePressed() {
  if (Listening() && _maxCardsPerPageToggle)
    _settingsDelegate->OnMaxCardsPerPagePressed(_maxCardsPerPageToggle->IsOn());
}
void SettingsView::OnShowFlashingTilesPressed() {
  if (Listening() && _showFlashingTilesToggle)
    _settingsDelegate->OnShowFlashingTilesPressed(_showFlashingTilesToggle->IsOn());
}

void SettingsViewController::Present(const Ref<SettingsViewController>& controller,
                                     ViewPresentation type) {
  PresentUnique<SettingsViewController>(controller, type);
}

void SettingsViewController::OnViewCreated(ReusableDialog& dialog) {
  _settingsView = dialog.GetComponent<SettingsView>();
  if (!CameWith(_settingsView)) return;
  const auto refresh = [this] { Refresh(); };
  // Clearing first leaves a single set of subscriptions however often a view is created for this
  // controller; a second set would refresh twice for each event.
  _signInListeners.Clear();
  _signInListeners +=
      ::Tarnix::Social::FacebookManager::OnLoginSuccess().Subscribe(Bind(this, refresh));
  // Failures refresh as well, so the dialog shows the sign-in state that holds after the attempt.
  // Their arguments are not needed for that, and the lambda drops them.
  _signInListeners += ::Tarnix::Social::FacebookManager::OnLoginFailure().Subscribe(
      Bind(this, [this](std::string, bool) { Refresh(); }));
  _signInListeners +=
      ::Tarnix::Social::FacebookManager::OnLogoutSuccess().Subscribe(Bind(this, refresh));
  _signInListeners += ::Tarnix::Social::FacebookManager::OnLogoutFailure().Subscribe(
      Bind(this, [this](std::string) { Refresh(); }));
  _signInListeners +=
      ::Tarnix::Social::AppleSignInManager::OnSignInSuccess().Subscribe(Bind(this, refresh));
  _signInListeners += ::Tarnix::Social::AppleSignInManager::OnSignInFailure().Subscribe(
      Bind(this, [this](std::string, bool) { Refresh(); }));
  _signInListeners +=
      ::Tarnix::Social::AppleSignInManager::OnSignOutSuccess().Subscribe(Bind(this, refresh));
  // The waiting choices start from the stored values, and must be loaded before Refresh, because
  // the view reads these fields. A setting that is not offered is not loaded, and Commit skips it
  // under the same condition.
  if (ShouldShowCardsPerPageSetting())
    _cardsShownPerPage = AppUserInfo::Instance()->CardsShownPerPage();
  if (ShouldShowFlashingTilesSettings())
    _showFlashingTiles = AppUserInfo::Instance()->ShowFlashingTiles();
  _notificationEnabled = Core::UserInfo::Instance()->AllLocalNotificationEnabled();
  Refresh();
}

// Does nothing before a view exists or after OnDismissed has let go of it, so it may be called at
// either time.
void SettingsViewController::Refresh() {
  if (_settingsView)
    _settingsView->Configure({.settingsDataSource = this, .settingsDelegate = this});
}

// The downloads are stopped while the view is still held, since OnDismissed drops it. Help is
// looked at only after Close: if that already ran OnDismissed, the field is empty and help was
// closed there; if the dismissal comes later, help is closed here without waiting for it.
void SettingsViewController::CloseDialog() {
  if (_settingsView) _settingsView->StopPictureDownloads();
  Close();
  if (_helpViewController) _helpViewController->CloseDialog();
}

// Writes back only what differs from the stored value, so opening and closing the dialog without a
// change adds no event.
void SettingsViewController::Commit() {
  // A connection error takes the models down before the dialogs; what was chosen then was never
  // applied, and there is no one left to apply it to.
  if (!Core::UserInfo::Instance()->HasData()) return;
  const auto user = AppUserInfo::Instance();
  const auto changeEvents = Core::ChangeEventControllerLocator::Get();
  // With 1 stored and 4 chosen, the user is set to 4 first and the event then carries the value
  // read back from the user. With 4 stored and 4 chosen, nothing is written.
  if (ShouldShowCardsPerPageSetting() && _cardsShownPerPage != user->CardsShownPerPage()) {
    user->SetCardsShownPerPage(_cardsShownPerPage);
    const auto event = New<CardsShownPerPageChangeEventMessage>(user->CardsShownPerPage());
    // The event is stamped with the time of the commit, not that of the tap.
    event->changeEventMessage->time = Core::TimeUtils::Now();
    changeEvents->AddChangeEvent(event);
  }
  if (ShouldShowFlashingTilesSettings() && _showFlashingTiles != user->ShowFlashingTiles()) {
    user->SetShowFlashingTiles(_showFlashingTiles);
    const auto event = New<ShowFlashingTilesChangeEventMessage>(_showFlashingTiles);
    event->changeEventMessage->time = Core::TimeUtils::Now();
    changeEvents->AddChangeEvent(event);
  }
  // This choice goes to the user info alone; no change event is added for it here.
  if (_notificationEnabled != Core::UserInfo::Instance()->AllLocalNotificationEnabled())
    Core::UserInfo::Instance()->SetAllLocalNotificationEnabled(_notificationEnabled);
}

void SettingsViewController::OnDismissed() {
  // Only a dialog that showed has choices to keep.
  if (HowItEnded() == Ending::Dismissed) Commit();
  // From here on no sign-in event brings a refresh to a dialog that is gone. The next
  // OnViewCreated subscribes anew.
  _signInListeners.Clear();
  // Help asked for as these settings went, still loading or waiting its turn, would come up once
  // loaded over whatever is left: it goes with them.
  if (const auto help = std::exchange(_helpViewController, nullptr)) help->CloseDialog();
  _settingsView = nullptr;
}

// Read from the stored setting, since a press on music or effects writes it at once and leaves
// nothing waiting.
bool SettingsViewController::IsMusicOn() const {
  return Core::UserInfo::Instance()->MusicSoundEnabled();
}
bool SettingsViewController::IsSFXOn() const {
  return Core::UserInfo::Instance()->EffectsSoundEnabled();
}

bool SettingsViewController::ShouldShowCardsPerPageSetting() const {
  return AppConstants::Instance()->ShouldShowCardsPerPageSetting();
}

// Only the maximum counts as on: with a maximum of 4, a choice of 4 shows the toggle on, and 1 or
// 2 shows it off.
bool SettingsViewController::IsMaxCardsPerPageOn() const {
  return _cardsShownPerPage == AppConstants::Instance()->CardsShownPerPageMax();
}

bool SettingsViewController::ShouldShowFlashingTilesSettings() const {
  return AppConstants::Instance()->ShouldShowFlashingTilesToggle();
}

bool SettingsViewController::FacebookEnabled() const {
  return AppConstants::Instance()->IsFacebookSupported();
}

bool SettingsViewController::AppleSignInEnabled() const {
  return ::Tarnix::Social::AppleSignInManager::Instance()->AppleSignInEnabled();
}
// Not simply the opposite of FacebookLoggedIn: where Facebook is not supported both are false, and
// both sets of containers are hidden.
bool SettingsViewController::FacebookLoggedOut() const {
  return FacebookEnabled() && !::Tarnix::Social::FacebookManager::Instance()->IsConnected();
}
bool SettingsViewController::FacebookLoggedIn() const {
  return FacebookEnabled() && ::Tarnix::Social::FacebookManager::Instance()->IsConnected();
}
// Without a profile the name is empty, which blanks the labels instead of leaving an earlier name
// on them.
std::string SettingsViewController::FacebookUserName() const {
  const auto profile = ::Tarnix::Social::FacebookManager::Instance()->GetMyProfile();
  return profile ? profile->Fullname() : std::string();
}
std::string SettingsViewController::FacebookUserId() const {
  return ::Tarnix::Social::FacebookManager::Instance()->GetMyUserId();
}
bool SettingsViewController::AppleSignedIn() const {
  return ::Tarnix::Social::AppleSignInManager::Instance()->IsSignedIn();
}

std::string SettingsViewController::UserId() const {
  return Core::UserInfo::Instance()->MobId();
}

// The constants supply only the key of the label; the words come from the string table.
std::string SettingsViewController::MaxCardsLabelText() const {
  return Core::AppStrings::Instance()->StringForKey(
      AppConstants::Instance()->CardsShownPerPageLabelTextKey());
}

// The setting is stored before the audio controller updates from the user settings; in the other
// order it could still pick up the old value.
void SettingsViewController::OnMusicPressed(bool isMusicToggledOn) {
  Core::UserInfo::Instance()->SetMusicSoundEnabled(isMusicToggledOn);
  Core::AudioController::Instance()->UpdateMusicVolumeWithUserSettings();
}

void SettingsViewController::OnSFXPressed(bool isSfxToggledOn) {
  Core::UserInfo::Instance()->SetEffectsSoundEnabled(isSfxToggledOn);
  Core::AudioController::Instance()->UpdateSFXVolumeWithUserSettings();
}

// Only remembered until Commit; when the dialog ends in some way other than being dismissed, the
// choice is lost.
void SettingsViewController::OnNotificationPressed(bool isAllLocalNotificationToggledOn) {
  _notificationEnabled = isAllLocalNotificationToggledOn;
}

// Nothing is refreshed here or in the two handlers below: the outcome arrives later through the
// events subscribed to in OnViewCreated.
void SettingsViewController::OnFBConnectPressed() {
  ::Tarnix::Social::FacebookManager::Instance()->Login();
}
void SettingsViewController::OnFBLogoutPressed() {
  ::Tarnix::Social::FacebookManager::Instance()->Logout(false);
}
void SettingsViewController::OnAppleSignInPressed() {
  ::Tarnix::Social::AppleSignInManager::Instance()->SignIn();
}

// The help controller is made on the first press and used again for later ones, until OnDismissed
// takes it away.
void SettingsViewController::OnOpenHelpPressed() {
  if (!_helpViewController) _helpViewController = New<HelpViewController>();
  HelpViewController::Present(_helpViewController, ViewPresentation::Immediate);
}

// The toggle knows only the two ends of the range. With ends of 1 and 4, a stored 2 shows as off
// and stays 2 if left alone, but switching on and off again leaves 1.
void SettingsViewController::OnMaxCardsPerPagePressed(bool isMaxCardsPerPageToggledOn) {
  _cardsShownPerPage = isMaxCardsPerPageToggledOn
                           ? AppConstants::Instance()->CardsShownPerPageMax()
                           : AppConstants::Instance()->CardsShownPerPageMin();
}

// Waits for Commit, like the cards per page.
void SettingsViewController::OnShowFlashingTilesPressed(bool isShowFlashingTilesToggleOn) {
  _showFlashingTiles = isShowFlashingTilesToggleOn;
}

}  // namespace Tarnix::Game
