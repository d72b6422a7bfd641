/*
 * Lets the player take a leaderboard name, typed or from a social login, and then confirms it. The
 * entry view passes presses to its controller, which sends one name at a time behind a spinner and
 * reports a refusal through the callback that came with the name. Both ways to a name meet in
 * NameSet, which closes the entry, presents the confirmation and runs the name-set action. The
 * confirmation shows the name with a picture and offers the way to the leaderboard.
 */
#include "features/tournaments/dialogs/tournament_name_dialogs.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "client/models/app_strings.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/input/input.h"
#include "engine/ui/controls/input_field.h"
#include "engine/ui/image.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/tournaments/data/tournament_leaderboard_manager.h"
#include "game_data/app_constants.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "protocol/messages/bingo/tournaments/tournament_requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "ui/dialogs/processing_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/view_owner.h"

namespace Tarnix::Game::Tournament {

// The name field

void TournamentEnterNameView::Describe(Fields<TournamentEnterNameView>& fields) {
  fields.Required("inputField", &TournamentEnterNameView::_inputField);
  // An optional field may be left unset, which is why the code below checks the animator and the
  // Facebook button before it uses them.
  fields.Optional("animator", &TournamentEnterNameView::_animator);
  fields.Required("invalidNameContainer", &TournamentEnterNameView::_invalidNameContainer);
  fields.Required("invalidNameMessageLabel", &TournamentEnterNameView::_invalidNameMessageLabel);
  fields.Optional("facebookButton", &TournamentEnterNameView::_facebookButton);
  fields.Method("OnSubmitPressed", &TournamentEnterNameView::OnSubmitPressed);
  fields.Method("OnFacebookPressed", &TournamentEnterNameView::OnFacebookPressed);
}
REGISTER_TYPE(TournamentEnterNameView);

// Refuses either half of a surrogate pair, 0xD800 to 0xDFFF, by returning the null character, and
// passes the rest unchanged: 0x00E9 comes back as it is, 0xD83D comes back as 0.
char16_t TournamentEnterNameView::ValidateCharacter(char16_t character) {
  return character >= 0xD800 && character <= 0xDFFF ? u'\0' : character;
}

void TournamentEnterNameView::Configure(Ref<ITournamentEnterNameViewDelegate> viewDelegate) {
  _delegate = std::move(viewDelegate);
  _invalidNameContainer->SetActive(false);
  // HandleFacebookTapped starts the login without asking again whether it is supported, so it
  // relies on the button being hidden here.
  if (_facebookButton) _facebookButton->SetActive(AppConstants::Instance()->IsFacebookSupported());
}

void TournamentEnterNameView::OnEnable() {
  // The field hands over whole characters: one beyond the basic plane is what a pair of halves
  // makes, and is refused with them.
  _inputField->SetValidator(Closure([](const std::string&, int, char32_t character) -> char32_t {
    // This has to come before the cast. Cut to 16 bits, 0x1F600 would become 0xF600, which lies
    // outside the surrogate range and would be let in as a different character.
    if (character > 0xFFFF) return U'\0';
    return ValidateCharacter(static_cast<char16_t>(character));
  }));
  UpdateEditingState();
}

void TournamentEnterNameView::OnDisable() {
  // Undoes OnEnable, so the field has this validator only while the view is enabled.
  if (_inputField) _inputField->SetValidator(nullptr);
}

void TournamentEnterNameView::OnFrame() {
  UpdateEditingState();
}

void TournamentEnterNameView::UpdateEditingState() {
  // The keyboard is polled on enabling and on each frame. An animator that is inactive is passed
  // over, and gets the current state on the first frame after it is active again.
  if (_animator && _animator->IsActiveAndEnabled())
    _animator->SetBool(kEditingTextBool, Input::IsKeyboardVisible());
}

void TournamentEnterNameView::OnSubmitPressed() {
  if (!_delegate) return;
  // The callback is bound to this view, so the controller can show why a name was refused without
  // holding the view itself.
  _delegate->HandleSubmitName(_inputField->GetText(),
                              Bind(this, &TournamentEnterNameView::ShowBadName));
}

void TournamentEnterNameView::OnFacebookPressed() {
  if (_delegate) _delegate->HandleFacebookTapped();
}

// The container stays up until Configure hides it, so an earlier message remains visible while
// another name is on its way, and a new refusal replaces its text.
void TournamentEnterNameView::ShowBadName(const std::string& errorMessage) {
  _invalidNameContainer->SetActive(true);
  _invalidNameMessageLabel->SetText(errorMessage);
}

bool TournamentEnterNameView::BadNameShown() const {
  return _invalidNameContainer->IsActiveSelf();
}

std::string TournamentEnterNameView::BadNameText() const {
  return _invalidNameMessageLabel->Text();
}

void TournamentEnterNameView::SetNameText(const std::string& text) {
  _inputField->SetText(text);
}

// The name entry

TournamentEnterNameViewController::TournamentEnterNameViewController(
    Delegate<void()> nameSetAction, Delegate<void()> visitLeaderboardAction)
    : DialogController(kPrefabName),
      _nameSetAction(std::move(nameSetAction)),
      _visitLeaderboardAction(std::move(visitLeaderboardAction)) {}

void TournamentEnterNameViewController::Present(
    const Ref<TournamentEnterNameViewController>& controller, UI::ViewPresentation type) {
  PresentUnique<TournamentEnterNameViewController>(controller, type);
}

void TournamentEnterNameViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<TournamentEnterNameView>();
  // Leaving here also skips the subscription below, so without its view the controller doesn't
  // react to a login.
  if (!CameWith(view)) return;
  view->Configure(this);
  // A login names the player after the network's profile.
  _socialLogin = ::Tarnix::Social::FacebookManager::OnLoginSuccess().Subscribe(
      Bind(this, &TournamentEnterNameViewController::OnSocialLoginSucceeded));
}

void TournamentEnterNameViewController::OnDismissed() {
  // From here on a login that completes no longer reaches this controller, and so can't name the
  // player through a dialog that has gone.
  _socialLogin.Reset();
}

void TournamentEnterNameViewController::HandleFacebookTapped() {
  // The button only shows where the network is supported.
  ::Tarnix::Social::FacebookManager::Instance()->Login();
}

void TournamentEnterNameViewController::HandleSubmitName(const std::string& nameEntered,
                                                         NameFailedCallback failCallback) {
  // A second press in the frame of the first, before the spinner covers the button, sends nothing
  // and says nothing: the name on its way answers for both.
  if (_sending) return;
  // Stored before the request is made, because both the dropped case just below and a later error
  // answer report through it.
  _nameFailedCallback = std::move(failCallback);
  const bool sent = SetTournamentUserNameApiRequestHandler::MakeRequest(
      New<SetTournamentUserNameMessage>(nameEntered), this);
  if (!sent) {
    // Sent too soon after the last name: no answer would come, so say so at once rather than
    // leave the player behind a processing dialog.
    if (_nameFailedCallback)
      _nameFailedCallback(Core::AppStrings::Instance()->StringForKey(kNameRequestDroppedKey));
    return;
  }
  // Set only once the request has been accepted, so a dropped one leaves the player free to press
  // again. Success and error both clear it.
  _sending = true;
  _spinner.Show();
}

void TournamentEnterNameViewController::OnAPIRequestSuccess(const Ref<IAPIRequest>&,
                                                            const Ref<ResponseMessage>&) {
  _sending = false;
  _spinner.Hide();
  // The name is read back from the tournament manager rather than taken from the typed text. The
  // empty user id makes the confirmation show the default picture.
  NameSet(TournamentManagerFactory::GetManager()->CustomUserName(), {});
}

void TournamentEnterNameViewController::OnAPIRequestError(const Ref<IAPIRequest>&,
                                                          const Ref<ResponseMessage>& response) {
  // Unlike a success, an error leaves the dialog open, and clearing the flag lets the player
  // submit another name.
  _sending = false;
  _spinner.Hide();
  // Where the server gave no reason of its own, the player is asked to try again rather than
  // shown an empty box or the transport's words.
  const std::string text = ErrorMessage::TextForPlayer(
      response ? response->GetErrorMessage() : nullptr,
      Core::AppStrings::Instance()->StringForKey(kNameRequestDroppedKey));
  if (_nameFailedCallback) _nameFailedCallback(text);
}

void TournamentEnterNameViewController::OnSocialLoginSucceeded() {
  const auto facebook = ::Tarnix::Social::FacebookManager::Instance();
  const auto profile = facebook->GetMyProfile();
  // Without a profile the name is empty, but the flow still goes on: the entry closes and the
  // confirmation gets the user id.
  NameSet(profile ? profile->Fullname() : std::string(), facebook->GetMyUserId());
}

// The exchange sets the flag and returns its old value: the first call reads false and goes on, a
// second reads true and returns before it dismisses or presents anything. An empty `fbUserId`
// stands for a typed name.
void TournamentEnterNameViewController::NameSet(const std::string& userName,
                                                const std::string& fbUserId) {
  // A login begun from the dialog may end while a typed name is on its way, or as the dialog
  // goes after the server's answer: the round starts once, with one confirmation.
  if (std::exchange(_named, true)) return;
  Dismiss();
  // The confirmation outlives this dialog, so it carries the way to the board itself.
  TournamentNameConfirmViewController::Present(
      New<TournamentNameConfirmViewController>(userName, fbUserId, _visitLeaderboardAction),
      UI::ViewPresentation::Immediate);
  // Runs last, when the entry has been dismissed and the confirmation presented.
  if (_nameSetAction) _nameSetAction();
}

// Leaves the entry dialog open, whereas the confirmation's handler hides its own dialog first.
void TournamentEnterNameViewController::HandleVisitLeaderboard() {
  if (_visitLeaderboardAction) _visitLeaderboardAction();
}

// The confirmation

void TournamentNameConfirmView::Describe(Fields<TournamentNameConfirmView>& fields) {
  fields.Required("nameLabel", &TournamentNameConfirmView::_nameLabel);
  fields.Required("userImage", &TournamentNameConfirmView::_userImage);
  fields.Optional("viewShowHideHelper", &TournamentNameConfirmView::_viewShowHideHelper);
  fields.Method("OnVisitLeaderboardPressed", &TournamentNameConfirmView::OnVisitLeaderboardPressed);
}

void TournamentNameConfirmView::OnWake() {
  _viewEvents = UI::HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void TournamentNameConfirmView::OnDestroy() {
  // Ends the listening that OnWake began, so the helper's events don't reach a view that is being
  // destroyed.
  _viewEvents.Reset();
}
REGISTER_TYPE(TournamentNameConfirmView);

void TournamentNameConfirmView::Configure(const TournamentNameConfirmViewConfig& config) {
  _delegate = config.viewDelegate;
  _nameLabel->SetText(config.dataSource->UserName());
  // An earlier download is stopped before the next begins, or its picture could arrive late and
  // replace the new one. The exchange also empties the handle, so the same download isn't stopped
  // twice.
  if (const auto download = std::exchange(_pictureDownload, nullptr)) download->Stop();
  const std::string fbUserId = config.dataSource->FbUserId();
  // A typed name comes with an empty id and gets the default picture alone. After a login the id
  // selects the profile picture, with the default handed along.
  _pictureDownload = fbUserId.empty() ? Core::SpriteBehaviourExtensions::AsyncLoadSprite(
                                            _userImage, kDefaultPicture)
                                      : Core::SpriteBehaviourExtensions::AsyncLoadFBSprite(
                                            _userImage, fbUserId, kDefaultPicture, "square");
}

void TournamentNameConfirmView::OnViewDismiss(SceneObject&) {
  // A download still running would go on loading into the image of a dismissed view. With the
  // handle already empty this does nothing, so a repeated dismissal is harmless.
  if (const auto download = std::exchange(_pictureDownload, nullptr)) download->Stop();
}

void TournamentNameConfirmView::OnVisitLeaderboardPressed() {
  if (_delegate) _delegate->HandleVisitLeaderboard();
}

TournamentNameConfirmViewController::TournamentNameConfirmViewController(
    std::string userName, std::string fbUserId, Delegate<void()> visitLeaderboardAction)
    : DialogController(kPrefabName),
      _userName(std::move(userName)),
      _fbUserId(std::move(fbUserId)),
      _visitLeaderboardAction(std::move(visitLeaderboardAction)) {}

void TournamentNameConfirmViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<TournamentNameConfirmView>();
  if (!CameWith(view)) return;
  // The controller is both the source of the name and id, which Configure reads at once, and the
  // delegate that the view keeps for later presses.
  view->Configure({.dataSource = this, .viewDelegate = this});
}

void TournamentNameConfirmViewController::HandleVisitLeaderboard() {
  // The confirmation is told to hide before the action runs, and it hides even when no action was
  // given.
  Hide();
  if (_visitLeaderboardAction) _visitLeaderboardAction();
}

}  // namespace Tarnix::Game::Tournament
