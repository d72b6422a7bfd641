#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/forward.h"
#include "engine/scene/component.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game {

class HelpViewController;

class ISettingsViewDataSource : public virtual Object {
 public:
  virtual bool IsMusicOn() const = 0;
  virtual bool IsSFXOn() const = 0;
  virtual bool IsAllLocalNotificationOn() const = 0;
  virtual bool ShouldShowCardsPerPageSetting() const = 0;
  virtual bool IsMaxCardsPerPageOn() const = 0;
  virtual bool ShouldShowFlashingTilesSettings() const = 0;
  virtual bool IsShowFlashingTilesOn() const = 0;
  virtual bool FacebookEnabled() const = 0;
  virtual bool AppleSignInEnabled() const = 0;
  virtual bool FacebookLoggedOut() const = 0;
  virtual bool FacebookLoggedIn() const = 0;
  virtual std::string FacebookUserName() const = 0;
  virtual std::string FacebookUserId() const = 0;
  virtual bool AppleSignedOut() const = 0;
  virtual bool AppleSignedIn() const = 0;
  virtual std::string UserId() const = 0;
  virtual std::string MaxCardsLabelText() const = 0;
  virtual bool InGameSelectablesInteractable() const = 0;
};

class ISettingsViewDelegate : public virtual Object {
 public:
  virtual void OnMusicPressed(bool isMusicToggledOn) = 0;
  virtual void OnSFXPressed(bool isSfxToggledOn) = 0;
  virtual void OnNotificationPressed(bool isAllLocalNotificationToggledOn) = 0;
  virtual void OnFBConnectPressed() = 0;
  virtual void OnFBLogoutPressed() = 0;
  virtual void OnAppleSignInPressed() = 0;
  virtual void OnOpenHelpPressed() = 0;
  virtual void OnClosePressed() = 0;
  virtual void OnMaxCardsPerPagePressed(bool isMaxCardsPerPageToggledOn) = 0;
  virtual void OnShowFlashingTilesPressed(bool isShowFlashingTilesToggleOn) = 0;
};

struct SettingsViewConfig {
  Ref<ISettingsViewDataSource> settingsDataSource;
  Ref<ISettingsViewDelegate> settingsDelegate;
};

/// The switches of the settings dialog. It only shows them and passes their taps on.
class SettingsView final : public Behaviour, public UI::IConfigurable<SettingsViewConfig> {
 public:
  static constexpr char kSupportIdFormat[] = "Support ID: {0}";

  static void Describe(Fields<SettingsView>& fields);
  /// Its dialog is kept for the next showing: hidden, it lets go of the one that showed it, and
  /// of the pictures it had yet to ask for.
  void OnDisable() override {
    _settingsDataSource = nullptr;
    _settingsDelegate = nullptr;
    _picturesPendingFor.reset();
  }
  /// The dialog is filled in before it shows: its pictures are asked for as it comes up.
  void OnEnable() override;

  void Configure(const SettingsViewConfig& config) override;
  void StopPictureDownloads();

  void OnClosePressed();
  void OnMusicPressed();
  void OnSFXPressed();
  void OnNotificationPressed();
  void OnFBConnectPressed();
  void OnFBLogoutPressed();
  void OnAppleSignInPressed();
  void OnOpenHelpPressed();
  void OnMaxCardsPerPagePressed();
  void OnShowFlashingTilesPressed();

 private:
  bool Listening() const { return IsActiveAndEnabled() && _settingsDelegate; }
  static void SetActive(const Ref<SceneObject>& object, bool active);
  void StartPictureDownloads(const std::string& facebookUserId);

  Ref<Toggle> _musicToggle;
  Ref<Toggle> _sfxToggle;
  Ref<Toggle> _allLocalNotificationToggle;
  Ref<UI::FontController> _idLabel;
  Ref<Toggle> _maxCardsPerPageToggle;
  Ref<SceneObject> _maxCardsPerPageToggleContainer;
  Ref<UI::FontController> _maxCardsToggleText;
  Ref<Toggle> _showFlashingTilesToggle;
  Ref<SceneObject> _showFlashingTilesToggleContainer;
  Ref<SceneObject> _socialContainer;
  Ref<SceneObject> _facebookContainer;
  Ref<SceneObject> _facebookAndAppleContainer;
  std::vector<Ref<SceneObject>> _facebookLoggedOutContainers;
  std::vector<Ref<SceneObject>> _facebookLoggedInContainers;
  std::vector<Ref<Image>> _facebookProfileImages;
  std::vector<Ref<UI::FontController>> _facebookUserNameLabels;
  Ref<SceneObject> _appleSignedOutContainer;
  Ref<SceneObject> _appleSignedInContainer;
  std::vector<Ref<Selectable>> _invalidInGameSelectables;
  Ref<ISettingsViewDataSource> _settingsDataSource;
  Ref<ISettingsViewDelegate> _settingsDelegate;
  /// The picture downloads of the last configuration.
  std::vector<RoutineHandle> _pictureDownloads;
  /// Whose pictures to ask for once the view is active, when it was filled in while it was not.
  std::optional<std::string> _picturesPendingFor;
};

/// Opens the settings dialog: sound and music apply at once, the other choices when it closes.
/// Its `_viewLoadRequest`, the pending load of the dialog, and the dialog itself are the
/// presenter's, which every dialog of the game goes through.
class SettingsViewController final : public UI::DialogPresenter<UI::ReusableDialog>,
                                     public ISettingsViewDelegate,
                                     public ISettingsViewDataSource {
 public:
  static constexpr char kViewPrefabName[] = "settings_dialog";

  explicit SettingsViewController(bool shouldDisableInvalidInGameActions)
      : DialogPresenter(kViewPrefabName),
        ShouldDisableInvalidInGameActions(shouldDisableInvalidInGameActions) {}

  /// Refused while another one waits or shows.
  static void Present(const Ref<SettingsViewController>& controller, UI::ViewPresentation type);
  void CloseDialog();
  void Refresh();

  bool IsMusicOn() const override;
  bool IsSFXOn() const override;
  bool IsAllLocalNotificationOn() const override { return _notificationEnabled; }
  bool ShouldShowCardsPerPageSetting() const override;
  bool IsMaxCardsPerPageOn() const override;
  bool ShouldShowFlashingTilesSettings() const override;
  bool IsShowFlashingTilesOn() const override { return _showFlashingTiles; }
  bool FacebookEnabled() const override;
  bool AppleSignInEnabled() const override;
  bool FacebookLoggedOut() const override;
  bool FacebookLoggedIn() const override;
  std::string FacebookUserName() const override;
  std::string FacebookUserId() const override;
  bool AppleSignedOut() const override { return !AppleSignedIn(); }
  bool AppleSignedIn() const override;
  std::string UserId() const override;
  std::string MaxCardsLabelText() const override;
  bool InGameSelectablesInteractable() const override { return !ShouldDisableInvalidInGameActions; }

  void OnMusicPressed(bool isMusicToggledOn) override;
  void OnSFXPressed(bool isSfxToggledOn) override;
  void OnNotificationPressed(bool isAllLocalNotificationToggledOn) override;
  void OnFBConnectPressed() override;
  void OnFBLogoutPressed() override;
  void OnAppleSignInPressed() override;
  void OnOpenHelpPressed() override;
  void OnClosePressed() override { CloseDialog(); }
  void OnMaxCardsPerPagePressed(bool isMaxCardsPerPageToggledOn) override;
  void OnShowFlashingTilesPressed(bool isShowFlashingTilesToggleOn) override;

  bool ShouldDisableInvalidInGameActions = false;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;
  void Commit();

  Ref<SettingsView> _settingsView;
  Ref<HelpViewController> _helpViewController;
  /// What either sign-in network says, each of which refreshes the dialog.
  Subscriptions _signInListeners;
  bool _notificationEnabled = true;
  bool _showFlashingTiles = false;
  int _cardsShownPerPage = 1;
};

}  // namespace Tarnix::Game
