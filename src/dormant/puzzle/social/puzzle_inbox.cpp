/*
 * Gathers the help requests and gifts received from friends into named rows, newest first, and
 * shows them in a dialog where each can be accepted. Present may first ask the server for fresher
 * news and friends, then shows the controller; once the dialog is fully shown, its view is
 * configured and makes the controller the data provider of its list. The controller builds the
 * rows on demand and keeps them, and the view's Refresh clears them when a login, a social change
 * or fresh news arrives. A tap travels from the row view to its row controller, which hands the id
 * to the gifting model. A turn of the device marks the dialog as rotating, and its dismissal then
 * presents the same controller again.
 */
#include "dormant/puzzle/social/puzzle_inbox.h"

#include <algorithm>
#include <optional>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/numbers.h"
#include "base/ordered_map.h"
#include "base/static.h"
#include "client/api/request_builder.h"
#include "client/context/game_context_controller.h"
#include "client/models/app_strings.h"
#include "client/models/facebook_friends.h"
#include "client/models/news.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "core/time/time_utils.h"
#include "dormant/puzzle/energy/energy_manager.h"
#include "engine/runtime/time.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/selectable.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "platform/device/device_orientation_event_manager.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "ui/collections/collection_view.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/font_controller.h"
#include "ui/views/behaviours/timed_hiding.h"
#include "ui/views/dialog.h"
#include "ui/views/view_manager_extensions.h"

namespace Tarnix::Puzzle {

using Core::ComponentExtensions::AddComponentIfMissing;

namespace {

std::string Text(std::string_view key) {
  return Core::AppStrings::Instance()->StringForKey(key);
}

Ref<FacebookFriendPlayingGameMessage> FriendForFbuid(const std::string& fbuid) {
  return Core::FacebookFriendsPlayingGame::Instance()->FriendForFbuid(fbuid);
}

/// The last word that a gift must wait for room in the energy, while it is queued or up.
Static<Weak<UI::MessageViewController>> energyFullRefusal;

}  // namespace

/// The friends who play by profile id, the first of each in their list, gathered the first time a
/// row asks: the rows of one list look their senders up in it, rather than each walk every friend.
class FriendsByProfile {
 public:
  Ref<FacebookFriendPlayingGameMessage> Find(const std::string& profileId) {
    // An empty id is nobody's: a row without one would take the name of a friend without one.
    if (profileId.empty()) return nullptr;
    // The optional tells "not gathered yet" from "gathered, but no friends", so an empty list
    // isn't walked again for each row. Once filled, it doesn't follow later changes to the
    // friends, which suits an object that lives for one build of the list.
    if (!_friends) {
      _friends.emplace();
      if (const auto& known = Core::FacebookFriendsPlayingGame::Instance()->FriendsPlayingGame()) {
        for (const auto& [fbuid, each] : known->data) {
          if (each && !each->profileId.empty()) _friends->TryAdd(each->profileId, each);
        }
      }
    }
    return _friends->GetOr(profileId);
  }

 private:
  std::optional<OrderedMap<std::string, Ref<FacebookFriendPlayingGameMessage>>> _friends;
};

// The rows

std::vector<Ref<PuzzleInboxRowData>> PuzzleInboxRowData::ListFromRequestsAndGifts(
    const std::vector<Ref<ReceivedRequestMessage>>& requests,
    const std::vector<Ref<GiftMessage>>& gifts, bool sort, const IsGateHelp& isGateHelpRequest) {
  // Null messages are skipped, so a row made here has the message that its isRequest flag
  // promises. Unsorted, the requests come first and then the gifts, each in the order given.
  std::vector<Ref<PuzzleInboxRowData>> rows;
  FriendsByProfile friends;
  for (const auto& request : requests) {
    if (!request) continue;
    const auto row = New<PuzzleInboxRowData>();
    row->isRequest = true;
    row->requestMessage = request;
    row->isGateHelpRequest = isGateHelpRequest && isGateHelpRequest(*request);
    // Asking for the name does two jobs: a row whose sender can't be named is left out, and the
    // name found stays in the row, so the later Name() without the lookup returns it at once.
    if (!row->Name(&friends).empty()) rows.push_back(row);
  }
  for (const auto& gift : gifts) {
    if (!gift) continue;
    const auto row = New<PuzzleInboxRowData>();
    row->giftMessage = gift;
    if (!row->Name(&friends).empty()) rows.push_back(row);
  }
  if (sort) {
    // std::sort doesn't keep the order of equals, so rows received in the same second may come out
    // either way round.
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a->CompareTo(*b) < 0; });
  }
  return rows;
}

const std::string& PuzzleInboxRowData::Name() {
  return Name(nullptr);
}

// Tries the sources in turn and stops at the first that gives a name: the message itself, the
// friend with the sender's Facebook id, then the friend with the sender's profile id. For a gift
// with an empty senderFBName and the senderName "Ann", the result is "Ann" and no friend is looked
// up. An empty result isn't remembered as final: the next call searches again.
const std::string& PuzzleInboxRowData::Name(FriendsByProfile* friends) {
  if (!_name.empty()) return _name;
  if (isRequest && requestMessage) {
    _name = requestMessage->senderName;
  } else if (!isRequest && giftMessage) {
    _name =
        !giftMessage->senderFBName.empty() ? giftMessage->senderFBName : giftMessage->senderName;
  }
  if (_name.empty()) {
    if (const auto known = FriendForFbuid(Fbuid())) _name = known->fbName;
  }
  if (_name.empty()) {
    if (const auto known =
            friends
                ? friends->Find(ProfileId())
                : Core::FacebookFriendsPlayingGame::Instance()->FriendForProfileId(ProfileId())) {
      _name = known->fbName;
    }
  }
  return _name;
}

// An empty string stands for both a missing message and a sender without a Facebook id, so callers
// needn't tell the two apart.
std::string PuzzleInboxRowData::Fbuid() const {
  if (isRequest) return requestMessage ? requestMessage->senderFbuid.value_or("") : "";
  return giftMessage ? giftMessage->senderFbuid.value_or("") : "";
}

int PuzzleInboxRowData::ReceivedTime() const {
  if (isRequest) return requestMessage ? requestMessage->receivedTime : 0;
  return giftMessage ? giftMessage->receivedTime : 0;
}

std::string PuzzleInboxRowData::ProfileId() const {
  if (isRequest) return requestMessage ? requestMessage->senderProfileId : "";
  return giftMessage ? giftMessage->senderProfileId : "";
}

// Negative puts this row first, so the later time wins: 200 against 100 gives -1, and 100 against
// 200 gives 1. Comparing rather than subtracting also keeps far-apart times from overflowing an
// int.
int PuzzleInboxRowData::CompareTo(const PuzzleInboxRowData& other) const {
  if (ReceivedTime() > other.ReceivedTime()) return -1;
  if (ReceivedTime() < other.ReceivedTime()) return 1;
  return 0;
}

// A row's buttons

void PuzzleInboxRowController::AcceptAndSend() {
  const auto energy = Energy::EnergyManager::Instance();
  if (energy->Energy() >= energy->MaxEnergy()) {
    // Once, however many fingers pressed a gift's button in one frame: a second came up as the
    // first was closed.
    if (const auto shown = energyFullRefusal->Lock(); shown && shown->UnderWay()) return;
    *energyFullRefusal = UI::MessageViewController::Present(
        {
            .header = Text("DIALOG:HEADER_FAILURE"),
            .message = Text("INBOX:ALREADY_AT_MAX_ENERGY"),
            .prefabName = "message_dialog",
            .showCloseButton = false,
            .autoAssignAndroidBackButton = true,
            .shouldSnapshot = true,
        },
        UI::ViewPresentation::Immediate);
    // Leaves before the gift manager or the gifting model hears of the gift, so the refusal
    // doesn't use it up.
    return;
  }
  // The gift manager, when there is one, may refuse by returning false, and must be asked before
  // the gift is accepted. Without a manager the gift is accepted directly.
  if (giftManager && !giftManager->HandleGiftRedeemed(Core::TimeUtils::UnixTime())) return;
  Social::FBGiftingModel::Instance()->AcceptAndResendGifts(
      {giftId}, receivedGiftAction, acceptAndResendGiftText, acceptAndResendGiftDialogTitle, "",
      nullptr, nullptr);
}

// Answering a friend's request has no check of the player's own energy, unlike accepting a gift.
void PuzzleInboxRowController::AcceptRequest() {
  Social::FBGiftingModel::Instance()->AcceptRequests(
      {requestId}, acceptRequestText, acceptRequestDialogTitle, "", nullptr, nullptr);
}

// The controller

void PuzzleInboxController::Present(const Ref<PuzzleInboxController>& controller,
                                    UI::ViewPresentation presentationType) {
  if (!controller) return;
  const float now = Time::Now();
  const int news = controller->newsRefreshInterval;
  // An interval of 0 turns polling off. Otherwise both the news and the last poll must be older
  // than the interval: with 60, news 100 seconds old and a poll 30 seconds ago, nothing is sent.
  // The second test keeps a quickly reopened inbox from asking again while an answer is still on
  // its way.
  if (news != 0 && now - Core::News::Instance()->LastUpdatedTime() > news &&
      now - lastPollNewsTime > news) {
    Social::FBGiftingModel::Instance()->PollNewsMessage();
    lastPollNewsTime = now;
  }
  const int group = controller->groupDataRefreshInterval;
  // The age of the friends' data is measured on the TimeUtils clock, while the time since the last
  // request uses the engine's Time::Now(); the two must not be mixed. Saturating keeps an extreme
  // last-update time from overflowing the difference.
  const int64_t friendsAge = SaturatingSubtract(
      Core::TimeUtils::Now(), Core::FacebookFriendsPlayingGame::Instance()->LastUpdatedTime());
  if (group != 0 && friendsAge > group && now - lastPollGroupDataTime > group) {
    const std::string token = Social::FacebookManager::Instance()->GetMyAccessToken();
    if (!token.empty()) {
      Core::RequestBuilder(New<GetGroupDataMessage>(token)).Perform();
      // Noted just when a request went out, so a player without a token doesn't start the wait,
      // and the next Present tries again.
      lastPollGroupDataTime = now;
    }
  }
  ViewPresenter::Present(controller, presentationType);
}

bool PuzzleInboxController::UsesLandscape() const {
  return shouldRotate && !Core::DeviceUtils::IsGamePortraitOrientation();
}

// The prefab is chosen at each showing rather than once, which is what lets a dialog presented
// again after a turn come up in the other layout.
void PuzzleInboxController::OnWillShow() {
  SetPrefabName(UsesLandscape() ? landscapePrefabName : prefabName);
}

void PuzzleInboxController::OnViewCreated(UI::Dialog& dialog) {
  _inboxView = dialog.GetComponent<PuzzleInboxView>();
  // Without its view the dialog gets no orientation subscription either.
  if (!CameWith(_inboxView)) return;
  if (shouldRotate) {
    _orientation =
        Core::DeviceOrientationEventManager::Instance()->DeviceOrientationChanged.Subscribe(
            BindWeak(Ref<PuzzleInboxController>(this),
                     &PuzzleInboxController::HandleDeviceOrientationChanged));
  }
}

// The view is filled after the show has ended; until then OnWake has left its panels hidden.
void PuzzleInboxController::OnViewShowEnd(SceneObject&) {
  if (_inboxView) _inboxView->Configure(Ref<PuzzleInboxController>(this));
}

void PuzzleInboxController::OnViewHideBegin(SceneObject&) {
  // From here on a turn of the device can't mark a dialog that is already closing as rotating,
  // which would bring it back after the player closed it.
  _orientation.Reset();
}

void PuzzleInboxController::OnDismissed() {
  // Holds the controller through this call, since the dismissal may have dropped the last other
  // reference and Present needs it below.
  const Ref<PuzzleInboxController> keep(this);
  _orientation.Reset();
  _inboxView = nullptr;
  if (_isRotating) {
    // Cleared before presenting again, or the next ordinary dismissal would reopen the inbox as
    // well.
    _isRotating = false;
    Present(keep, UI::ViewPresentation::Immediate);
  }
}

void PuzzleInboxController::HandleDeviceOrientationChanged() {
  const Ref<UI::Dialog> dialog = GetDialog();
  if (!dialog) return;
  AddComponentIfMissing<UI::DialogHideWithoutAnimation>(*dialog);
  // Tells OnDismissed that this closing is half of a rotation. It is set after the check for a
  // dialog, so a turn with none up leaves no mark behind.
  _isRotating = true;
}

// Builds the sorted list at the first call and returns the same one while _data is set, so the
// count and the rows come from one snapshot. The reference points into _data: don't hold it across
// a Refresh.
const std::vector<Ref<PuzzleInboxRowData>>& PuzzleInboxController::Data() {
  if (!_data) {
    const auto gifting = Social::FBGiftingModel::Instance();
    _data = PuzzleInboxRowData::ListFromRequestsAndGifts(
        gifting->RequestEntries(), gifting->AcceptAndResendGiftEntries(), true, isGateHelpDelegate);
  }
  return *_data;
}

// The cap cuts the oldest rows, as the list is sorted newest first: with 30 rows and a maximum of
// 20, the 20 latest are shown.
int PuzzleInboxController::GetElementsCount() {
  return std::min(static_cast<int>(Data().size()), maxRowsToDisplay);
}

std::string PuzzleInboxController::GetElementName(int) {
  return UsesLandscape() ? landscapeRowPrefabName : rowPrefabName;
}

UI::Size PuzzleInboxController::GetElementSize(int) {
  const auto layout = _inboxView ? _inboxView->Layout() : nullptr;
  return layout ? UI::Size(layout->CellSize()) : UI::Size();
}

// The index is checked against the whole list, not the display cap: with 30 rows and a cap of 20,
// index 25 still gives a row, and 30 gives null.
Ref<PuzzleInboxRowData> PuzzleInboxController::GetElementData(int index) {
  const auto& rows = Data();
  if (index < 0 || index >= static_cast<int>(rows.size())) return nullptr;
  return rows[static_cast<size_t>(index)];
}

void PuzzleInboxController::OnSetupElement(UI::ICollectionViewElement& element) {
  const auto rowView = dynamic_cast<PuzzleInboxRowView*>(&element);
  const auto row = GetElementData(element.Index());
  if (!rowView || !row) return;
  const auto controller = New<PuzzleInboxRowController>();
  controller->isRequest = row->isRequest;
  controller->senderName = row->Name();
  controller->fbuid = row->Fbuid();
  controller->giftManager = giftManager;
  controller->receivedGiftAction = receivedGiftAction;
  controller->isGateHelpRequest = row->isGateHelpRequest;
  if (row->isRequest) {
    // Neither message is checked for null here, because ListFromRequestsAndGifts makes no row
    // without one. Another source of rows would have to keep that rule.
    controller->requestId = row->requestMessage->requestId;
  } else {
    controller->giftId = row->giftMessage->giftId;
  }
  rowView->Configure(controller);
}

// The caller supplies these actions; one left unset makes its button do nothing.
void PuzzleInboxController::ShowSendLives() {
  if (showSendLivesAction) showSendLivesAction();
}
void PuzzleInboxController::ShowAskForLives() {
  if (showAskForLivesAction) showAskForLivesAction();
}
void PuzzleInboxController::ShowInviteFriends() {
  if (showInviteFriendAction) showInviteFriendAction();
}
void PuzzleInboxController::ConnectToFacebook() {
  if (connectToFacebookAction) connectToFacebookAction();
}

// The row view

REGISTER_TYPE(PuzzleInboxRowView);

void PuzzleInboxRowView::Describe(Fields<PuzzleInboxRowView>& fields) {
  using V = PuzzleInboxRowView;
  fields.Required("image", &V::_image);
  fields.Optional("defaultImage", &V::_defaultImage);
  fields.Required("text", &V::_text);
  fields.Required("acceptAndSendButton", &V::_acceptAndSendButton);
  fields.Required("acceptRequestButton", &V::_acceptRequestButton);
  fields.Method("OnAcceptAndSendButtonTapped", &V::OnAcceptAndSendButtonTapped);
  fields.Method("OnAcceptRequestButtonTapped", &V::OnAcceptRequestButtonTapped);
}

void PuzzleInboxRowView::Configure(const Ref<PuzzleInboxRowController>& controller) {
  _controller = controller;
  // A row taken again shows its template's picture until this sender's lands, not the last one's.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image, "");
  // A null controller leaves the row with its template picture, and with the text and buttons that
  // it had.
  if (!controller) return;
  // Started on this behaviour, so the download's routine is tied to the row rather than to the
  // dialog's controller.
  Core::CoroutineHelper::StartCoroutineWithBehaviour(
      Social::FacebookHelper::Instance()->DownloadProfileImageForFbuid(controller->fbuid, "large",
                                                                       _image, _defaultImage, true),
      Ref<Behaviour>(this));
  // Whether it is a request is asked first, so the gate-help flag matters for requests alone: a
  // gift reads as a sent life whatever that flag says.
  const char* key = !controller->isRequest          ? "INBOX:FRIEND_SENT_YOU_LIFE"
                    : controller->isGateHelpRequest ? "INBOX:FRIEND_NEEDS_GATE_HELP"
                                                    : "INBOX:FRIEND_NEEDS_HELP";
  _text->SetText(Core::AppStrings::Instance()->StringForKey(key, controller->senderName));
  // The two buttons take opposite values of one flag, so a reused row shows exactly one of them,
  // whatever it showed before.
  _acceptRequestButton->Owner().SetActive(controller->isRequest);
  _acceptAndSendButton->Owner().SetActive(!controller->isRequest);
}

// Dropping the controller makes a late tap on the row do nothing, and the helper is told to forget
// the image, so a picture asked for the old sender isn't left tied to it.
void PuzzleInboxRowView::Forget() {
  _controller = nullptr;
  if (_image) Social::FacebookHelper::Instance()->ForgetPictureFor(*_image);
}

void PuzzleInboxRowView::OnAcceptAndSendButtonTapped() {
  if (!_presses[0].First()) return;
  if (_controller) _controller->AcceptAndSend();
}

void PuzzleInboxRowView::OnAcceptRequestButtonTapped() {
  if (!_presses[1].First()) return;
  if (_controller) _controller->AcceptRequest();
}

// The dialog view

REGISTER_TYPE(PuzzleInboxView);

// Code below tests the optional fields for null before using them, but uses required ones such as
// the collection view directly. Making a required field optional means adding those tests.
void PuzzleInboxView::Describe(Fields<PuzzleInboxView>& fields) {
  using V = PuzzleInboxView;
  fields.Required("dataView", &V::_dataView);
  fields.Required("noDataView", &V::_noDataView);
  fields.Optional("noFacebookView", &V::_noFacebookView);
  fields.Optional("inviteButton", &V::_inviteButton);
  fields.Required("collectionView", &V::_collectionView);
  fields.Required("layout", &V::_layout);
  fields.Optional("fbConnectRewardView", &V::_fbConnectRewardView);
  fields.Optional("fbConnectRewardText", &V::_fbConnectRewardText);
  fields.Method("OnAskForLivesButtonTapped", &V::OnAskForLivesButtonTapped);
  fields.Method("OnSendLivesButtonTapped", &V::OnSendLivesButtonTapped);
  fields.Method("OnInviteFriendButtonTapped", &V::OnInviteFriendButtonTapped);
  fields.Method("OnConnectToFacebookButtonTapped", &V::OnConnectToFacebookButtonTapped);
}

// Hides the panels until Configure knows which one applies, so the prefab's own state doesn't
// flash up. The null test is for the panels that a prefab may lack.
void PuzzleInboxView::OnWake() {
  for (const auto& panel : {_fbConnectRewardView, _noFacebookView, _dataView, _noDataView}) {
    if (panel) panel->SetActive(false);
  }
}

void PuzzleInboxView::OnDestroy() {
  _subscriptions.Clear();
}

void PuzzleInboxView::Configure(const Ref<PuzzleInboxController>& controller) {
  _controller = controller;
  _collectionView->SetElementCallbackSubscriber(controller);
  _collectionView->SetDataProvider(controller);
  // Configured again, as a dialog shown a second time is, it hears each change once.
  _subscriptions.Clear();
  _subscriptions += Social::FacebookManager::OnLoginSuccess().Subscribe(
      BindWeak(this, &PuzzleInboxView::Refresh));
  _subscriptions +=
      Social::FBGiftingModel::SocialChanged().Subscribe(BindWeak(this, &PuzzleInboxView::Refresh));
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, [this](const Core::GameContextData& updated) {
        // The game context changes for many reasons; the list is rebuilt just for updates that
        // carry news.
        if (updated.Contains("News")) Refresh();
      }));
  UpdateDataViews();
  if (_inviteButton)
    _inviteButton->Owner().SetActive(controller && controller->shouldShowInviteButton);
}

void PuzzleInboxView::Refresh() {
  // The cached rows must go before the reload, or the collection would ask the controller and get
  // the old list again. The panels are chosen last, since the change may have brought the first
  // row or removed the last.
  if (_controller) _controller->Clear();
  _collectionView->ReloadData();
  UpdateDataViews();
}

void PuzzleInboxView::UpdateDataViews() {
  if (!_controller) return;
  // Chooses one of three states: the list, the empty notice, or the invitation to connect. A
  // prefab without the connect panel is treated as if connected, so its player sees the list or
  // the empty notice even when logged out.
  if (!_noFacebookView || Social::FacebookManager::Instance()->IsConnected()) {
    if (_noFacebookView) _noFacebookView->SetActive(false);
    const bool hasRows = _controller->HasData();
    // One flag drives both panels, so the list and the empty notice can't show together.
    _dataView->SetActive(hasRows);
    _noDataView->SetActive(!hasRows);
    if (hasRows) _collectionView->ReloadData();
    return;
  }
  _noFacebookView->SetActive(true);
  _dataView->SetActive(false);
  _noDataView->SetActive(false);
  const bool incentive = _controller->shouldShowFBLoginIncentive;
  if (_fbConnectRewardView) _fbConnectRewardView->SetActive(incentive);
  // The bonus text is set just when the incentive is on and the prefab has a place for it; the
  // reward panel itself may exist without the text.
  if (incentive && _fbConnectRewardText) {
    _fbConnectRewardText->SetText(_controller->facebookInitialLoginBonusFavorText);
  }
}

// Each button runs what it opens once a frame: the second of two fingers in one frame would open
// another screen of lives or friends, before the first could cover the button.
void PuzzleInboxView::OnAskForLivesButtonTapped() {
  if (!_presses[0].First()) return;
  if (_controller) _controller->ShowAskForLives();
}
void PuzzleInboxView::OnSendLivesButtonTapped() {
  // Each button has its own slot, so a press of one doesn't swallow a press of another in the same
  // frame.
  if (!_presses[1].First()) return;
  if (_controller) _controller->ShowSendLives();
}
void PuzzleInboxView::OnInviteFriendButtonTapped() {
  if (!_presses[2].First()) return;
  if (_controller) _controller->ShowInviteFriends();
}
void PuzzleInboxView::OnConnectToFacebookButtonTapped() {
  if (!_presses[3].First()) return;
  // Nothing is updated here: if the caller's action leads to a login, the OnLoginSuccess
  // subscription made in Configure runs Refresh, which replaces the connect panel once the manager
  // reports a connection.
  if (_controller) _controller->ConnectToFacebook();
}

}  // namespace Tarnix::Puzzle
