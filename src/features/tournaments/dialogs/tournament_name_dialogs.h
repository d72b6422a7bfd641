#pragma once

#include <string>

#include "base/delegate.h"
#include "base/subscription.h"
#include "client/api/request_observer.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/dialog.h"
#include "ui/views/view_events.h"

// The name under which the leaderboards show a player who hasn't connected a social account, and
// its confirmation.
namespace Tarnix::Game::Tournament {

using NameFailedCallback = Delegate<void(const std::string& errorMessage)>;

class ITournamentEnterNameViewDelegate : public virtual Object {
 public:
  virtual void HandleFacebookTapped() = 0;
  virtual void HandleSubmitName(const std::string& nameEntered,
                                NameFailedCallback failCallback) = 0;
};

class TournamentEnterNameView final : public Behaviour {
 public:
  static void Describe(Fields<TournamentEnterNameView>& fields);
  /// Refuses each half of a character outside the basic plane, such as an emoji.
  static char16_t ValidateCharacter(char16_t character);

  void Configure(Ref<ITournamentEnterNameViewDelegate> viewDelegate);
  void OnEnable() override;
  void OnDisable() override;
  void OnFrame() override;
  void OnSubmitPressed();
  void OnFacebookPressed();
  void ShowBadName(const std::string& errorMessage);

  bool BadNameShown() const;
  std::string BadNameText() const;
  void SetNameText(const std::string& text);

 private:
  void UpdateEditingState();

  Ref<InputField> _inputField;
  Ref<Animator> _animator;
  Ref<SceneObject> _invalidNameContainer;
  Ref<UI::FontController> _invalidNameMessageLabel;

 public:
  static constexpr char kEditingTextBool[] = "EditingText";

 private:
  Ref<ITournamentEnterNameViewDelegate> _delegate;
  // Its own, after the fields of its design: shown only where the social network is supported.
  Ref<SceneObject> _facebookButton;
};

/// Asks for the name; a social login instead confirms with the profile's name.
class TournamentEnterNameViewController final : public UI::DialogController,
                                                public ITournamentEnterNameViewDelegate,
                                                public Core::IAPIRequestObserver {
 public:
  static constexpr char kPrefabName[] = "tournament_enter_name_view";
  /// Shown under the field when a name was sent too soon after the last one, or failed without
  /// the server's words for the player.
  static constexpr char kNameRequestDroppedKey[] = "TOURNAMENT_ENTER_NAME:TRY_AGAIN";
  TournamentEnterNameViewController(Delegate<void()> nameSetAction,
                                    Delegate<void()> visitLeaderboardAction);

  /// Refused while another one waits or shows.
  static void Present(const Ref<TournamentEnterNameViewController>& controller,
                      UI::ViewPresentation type);
  void Dismiss() { ViewPresenter::Dismiss(); }

  void HandleFacebookTapped() override;
  void HandleSubmitName(const std::string& nameEntered, NameFailedCallback failCallback) override;
  void OnAPIRequestSuccess(const Ref<IAPIRequest>& request,
                           const Ref<ResponseMessage>& response) override;
  void OnAPIRequestError(const Ref<IAPIRequest>& request,
                         const Ref<ResponseMessage>& response) override;
  void HandleVisitLeaderboard();

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  void OnSocialLoginSucceeded();
  void NameSet(const std::string& userName, const std::string& fbUserId);

  Delegate<void()> _nameSetAction;
  NameFailedCallback _nameFailedCallback;
  Delegate<void()> _visitLeaderboardAction;
  Subscription _socialLogin;
  /// Up while the name's request waits for its answer.
  UI::ProcessingSpinner _spinner;
  /// A name's request is on its way.
  bool _sending = false;
  /// The player is named, by the server or by the login: whichever comes second names no one.
  bool _named = false;
};

class ITournamentNameConfirmViewDataSource : public virtual Object {
 public:
  virtual std::string UserName() const = 0;
  /// Empty without a social account.
  virtual std::string FbUserId() const = 0;
};

class ITournamentNameConfirmViewDelegate : public virtual Object {
 public:
  virtual void HandleVisitLeaderboard() = 0;
};

struct TournamentNameConfirmViewConfig {
  Ref<ITournamentNameConfirmViewDataSource> dataSource;
  Ref<ITournamentNameConfirmViewDelegate> viewDelegate;
};

class TournamentNameConfirmView final : public Behaviour,
                                        public UI::IConfigurable<TournamentNameConfirmViewConfig>,
                                        public UI::IViewDismissSubscriber {
 public:
  static constexpr char kDefaultPicture[] = "profile_default_picture.png";

  static void Describe(Fields<TournamentNameConfirmView>& fields);
  /// Hears its own dialog's show and hide.
  void OnWake() override;
  void OnDestroy() override;
  void Configure(const TournamentNameConfirmViewConfig& config) override;
  void OnViewDismiss(SceneObject& view) override;
  void OnVisitLeaderboardPressed();

 private:
  Ref<UI::FontController> _nameLabel;
  Ref<Image> _userImage;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<ITournamentNameConfirmViewDelegate> _delegate;
  Ref<Core::ICoroutineHelper> _pictureDownload;
  Subscription _viewEvents;
};

class TournamentNameConfirmViewController final : public UI::DialogController,
                                                  public ITournamentNameConfirmViewDelegate,
                                                  public ITournamentNameConfirmViewDataSource {
 public:
  static constexpr char kPrefabName[] = "tournament_name_confirm_dialog";
  TournamentNameConfirmViewController(std::string userName, std::string fbUserId,
                                      Delegate<void()> visitLeaderboardAction);
  static void Present(const Ref<TournamentNameConfirmViewController>& controller,
                      UI::ViewPresentation type) {
    ViewPresenter::Present(controller, type);
  }

  std::string UserName() const override { return _userName; }
  std::string FbUserId() const override { return _fbUserId; }
  void HandleVisitLeaderboard() override;

 private:
  void OnViewCreated(UI::Dialog& dialog) override;

  std::string _userName;
  std::string _fbUserId;
  Delegate<void()> _visitLeaderboardAction;
};

}  // namespace Tarnix::Game::Tournament
