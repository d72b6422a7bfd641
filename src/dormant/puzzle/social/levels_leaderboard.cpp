/*
 * Ranks the player among Facebook friends on a level, lets a row send its friend a gift, and tells
 * which friends stand at which level. The model reads the leaderboard message and keeps its
 * grouping of friends until a game context update carries a new leaderboard. The controller turns
 * one level's scores into sorted rows in Initialize(), which has to run before the screen is
 * configured, as the screen then only asks for rows. On a leaderboard update the screen has the
 * rows built again and reloads them. Row views are filled and cleared through the controller's
 * setup and cleanup callbacks.
 */
#include "dormant/puzzle/social/levels_leaderboard.h"

#include <algorithm>

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "client/api/request_builder.h"
#include "client/models/facebook_friends.h"
#include "core/routines/coroutine_helper.h"
#include "engine/ui/image.h"
#include "engine/ui/layout/layout_group.h"
#include "engine/ui/selectable.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "platform/device/device_utils.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "ui/collections/collection_view.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Levels {
namespace {

bool IsConnected() {
  return Social::FacebookManager::Instance()->IsConnected();
}

Routine DownloadPicture(const std::string& fbuid, const Ref<Image>& image,
                        const std::string& defaultImage) {
  return Social::FacebookHelper::Instance()->DownloadProfileImageForFbuid(fbuid, "large", image,
                                                                          defaultImage, true);
}

}  // namespace

// The model

LevelsLeaderboard::LevelsLeaderboard() {
  _contextUpdated = Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, &LevelsLeaderboard::HandleGameContextUpdated));
}

// Only drops the grouping; the next call to FriendFurthestLevelProgress() builds it again from the
// new data. Updates about other properties leave it alone.
void LevelsLeaderboard::HandleGameContextUpdated(const Core::GameContextData& updated) {
  if (updated.Contains(kPropertyName)) _friendFurthestLevelProgress.reset();
}

void LevelsLeaderboard::HandleOnDispose() {
  // The shared instance was forgotten as the disposal began (SharedModel::Dispose).
  _contextUpdated.Reset();
  SharedModel::HandleOnDispose();
}

// Groups on first use and keeps the result. While there is no data nothing is kept, so a later
// call tries again. When Facebook is disconnected the answer is empty, but a grouping already made
// stays for the next connection. The reference shows the cache itself, which an update empties, so
// a caller should not hold on to it.
const std::optional<OrderedMap<int, std::vector<std::string>>>&
LevelsLeaderboard::FriendFurthestLevelProgress() {
  static const std::optional<OrderedMap<int, std::vector<std::string>>> none;
  if (!IsConnected()) return none;
  if (!_friendFurthestLevelProgress && Data()) {
    _friendFurthestLevelProgress = GroupByFurthestLevel(Data()->LeaderboardMessage());
  }
  return _friendFurthestLevelProgress;
}

// Turns friend-to-level into level-to-friends: a and b at level 12 and c at 15 give 12: [a, b] and
// 15: [c]. Without a friends map the result is an empty grouping, which still counts as built and
// is kept.
LevelsLeaderboard::FurthestLevels LevelsLeaderboard::GroupByFurthestLevel(
    const LevelsLeaderboardMessage& leaderboard) {
  FurthestLevels grouping;
  if (!leaderboard.friends) return grouping;
  for (const auto& [fbuid, value] : leaderboard.friends->data) {
    if (const auto friendRecord = As<ILevelsLeaderboardFriendMessage>(value)) {
      grouping[friendRecord->FriendMessage().furthestLevel].push_back(fbuid);
    }
  }
  return grouping;
}

// Null covers no data yet, no progress map, no entry for the level and an entry of another type
// alike. The connection is not looked at here; the controller checks it.
Ref<ILevelsLeaderboardLevelMessage> LevelsLeaderboard::LeaderboardForLevel(int level) const {
  if (!Data()) return nullptr;
  const auto& progress = Data()->LeaderboardMessage().progress;
  if (!progress) return nullptr;
  const Ref<ProtobufMessage>* entry = progress->data.Find(level);
  return entry ? As<ILevelsLeaderboardLevelMessage>(*entry) : nullptr;
}

// Returns a copy, which stays valid when an update drops the grouping. No friend at the level and
// no connection both give nullopt, not an empty list.
std::optional<std::vector<std::string>> LevelsLeaderboard::FbuidsForFurthestLevel(int level) {
  const auto& grouping = FriendFurthestLevelProgress();
  const std::vector<std::string>* friends = grouping ? grouping->Find(level) : nullptr;
  if (!friends) return std::nullopt;
  return *friends;
}

void LevelsLeaderboard::GetLeaderboard() {
  Core::RequestBuilder(
      New<GetLeaderboardMessage>(Social::FacebookManager::Instance()->GetMyAccessToken()))
      .Perform();
}

// A row's gift

bool LevelsLeaderboardItemController::CantSendGift() const {
  // The order matters: a row without an id, such as a made-up one, can never send, even if the
  // caller's own function would allow it. Without that function, a friend missing from the list of
  // those playing counts as unable.
  if (fbuid.empty()) return true;
  if (cantSendGiftFunction) return cantSendGiftFunction(fbuid);
  const auto known = Core::FacebookFriendsPlayingGame::Instance()->FriendForFbuid(fbuid);
  return !known || known->cantSendGift;
}

void LevelsLeaderboardItemController::SendGift() {
  const std::vector<std::string> friends{fbuid};
  if (sendGiftAction) return sendGiftAction(friends, giftItemId, giftMessage, giftDialogTitle);
  Social::FBGiftingModel::Instance()->SendGift(friends, giftItemId, giftMessage, giftDialogTitle,
                                               "", nullptr, nullptr);
}

// The controller

void LevelsLeaderboardController::Initialize() {
  // Rebuilds the rows from nothing, so it may be called again at each update. Friends go in first,
  // then the player, then the made-up scores, and for a shared key the later write wins. Without a
  // connection the friends' scores are left out, but the other two remain.
  OrderedMap<std::string, int> scores;
  const auto entry = LevelsLeaderboard::Instance()->LeaderboardForLevel(levelId);
  if (entry && IsConnected() && entry->LevelMessage().scores) {
    for (const auto& [fbuid, score] : entry->LevelMessage().scores->data) scores[fbuid] = score;
  }
  scores[kMyName] = myScore;
  for (const auto& [key, fake] : fakeScores) scores[key] = fake.score;

  const auto& friends = Core::FacebookFriendsPlayingGame::Instance()->FriendsPlayingGame();
  _itemList.assign(scores.begin(), scores.end());
  // Best first. Ties may stand in any order, so they keep the order the rows were added in: an
  // unstable sort would let two friends with one score swap places at every refresh.
  std::ranges::stable_sort(_itemList,
                           [](const Row& a, const Row& b) { return a.second > b.second; });
  // Dropped rows go in one pass, so a long board costs its length, not its square. A kept row's
  // name is noted as it is tested; names are only looked up, so the order they go in is free.
  const auto keep = [&](const Row& row) {
    const auto& [key, score] = row;
    // This comes before the test for the player, so the player's own row is dropped too while its
    // score is 0.
    if (score < 1) return false;
    if (key == kMyName) return true;
    // Made-up rows bring their own names and are tested before the friends list, so they show even
    // when that list is missing. A real friend needs a record with a name, or the row goes.
    if (const FakeScore* fake = fakeScores.Find(key)) {
      _friendNames[key] = fake->name;
      return true;
    }
    if (!friends) return false;
    const Ref<FacebookFriendPlayingGameMessage>* known = friends->data.Find(key);
    if (!known || !*known || (*known)->fbName.empty()) return false;
    _friendNames[key] = (*known)->fbName;
    return true;
  };
  std::erase_if(_itemList, [&](const Row& row) { return !keep(row); });
}

std::string LevelsLeaderboardController::GetElementName(int index) {
  const Row row = GetElementData(index);
  if (row.first.empty()) return "LeaderboardFriend";
  const bool me = row.first == kMyName;
  if (Core::DeviceUtils::IsGameLandscapeOrientation()) {
    return me ? "LeaderboardMeLandscape" : "LeaderboardFriendLandscape";
  }
  return me ? "LeaderboardMe" : "LeaderboardFriend";
}

UI::Size LevelsLeaderboardController::GetElementSize(int) {
  const auto layout = _view ? _view->Layout() : nullptr;
  return layout ? UI::Size(layout->CellSize()) : UI::Size();
}

// Out of range gives an empty key and a score of 0; GetElementName() relies on the empty key to
// fall back to the plain friend row.
LevelsLeaderboardController::Row LevelsLeaderboardController::GetElementData(int index) const {
  if (index < 0 || index >= static_cast<int>(_itemList.size())) return {};
  return _itemList[static_cast<size_t>(index)];
}

void LevelsLeaderboardController::OnSetupElement(UI::ICollectionViewElement& element) {
  const auto view = dynamic_cast<LevelsLeaderboardItemView*>(&element);
  if (!view) return;
  const int index = element.Index();
  const auto [key, score] = GetElementData(index);
  const bool me = key == kMyName;
  // The player's row is keyed by kMyName, not by a user id, so the real id has to be fetched for
  // the picture.
  std::string fbuid = me ? Social::FacebookManager::Instance()->GetMyUserId() : key;
  std::string name = me ? key : _friendNames.GetOr(key);
  // The row view prefers a download by id, so this default is used only while the player's id is
  // empty.
  std::string picture = me ? kDefaultMeProfileImage : "";
  if (const FakeScore* fake = fakeScores.Find(key)) {
    // Clearing the id makes the row view load the named picture instead of downloading one, and
    // makes CantSendGift() refuse.
    picture = fake->picture;
    fbuid.clear();
  }
  const auto row = New<LevelsLeaderboardItemController>();
  row->name = std::move(name);
  row->score = score;
  row->place = PlaceForIndex(index);
  row->fbuid = std::move(fbuid);
  row->imageName = std::move(picture);
  row->giftItemId = giftItemId;
  row->giftMessage = giftMessage;
  row->giftDialogTitle = giftDialogTitle;
  row->sendGiftAction = fbSendGiftAction;
  row->cantSendGiftFunction = cantSendGiftFunction;
  view->Configure(row);
}

void LevelsLeaderboardController::OnCleanupElement(UI::ICollectionViewElement& element) {
  if (const auto view = dynamic_cast<LevelsLeaderboardItemView*>(&element)) view->Reset();
}

void LevelsLeaderboardController::ConnectToFacebook() {
  if (fbConnectAction) fbConnectAction();
}

void LevelsLeaderboardController::InviteFacebookFriends() {
  if (fbInviteAction) fbInviteAction();
}

// The screen

REGISTER_TYPE(LevelsLeaderboardView);

void LevelsLeaderboardView::Describe(Fields<LevelsLeaderboardView>& fields) {
  using V = LevelsLeaderboardView;
  fields.Optional("leaderboardView", &V::_leaderboardView);
  fields.Optional("fbConnectView", &V::_fbConnectView);
  fields.Optional("fbInviteView", &V::_fbInviteView);
  fields.Optional("fbRewardView", &V::_fbRewardView);
  fields.Optional("fbRewardText", &V::_fbRewardText);
  fields.Optional("collectionView", &V::_collectionView);
  fields.Optional("layout", &V::_layout);
  fields.Method("FBConnectButtonPressed", &V::FBConnectButtonPressed);
  fields.Method("FBInviteButtonPressed", &V::FBInviteButtonPressed);
}

void LevelsLeaderboardView::Configure(const Ref<LevelsLeaderboardController>& controller) {
  _controller = controller;
  // A view configured again hears once, for the controller it has now.
  _subscriptions.Clear();
  if (_collectionView) {
    _collectionView->SetElementCallbackSubscriber(controller);
    _collectionView->SetDataProvider(controller);
  }
  // A login changes only which panels show and reloads the rows there are; new scores come in with
  // the context update below.
  _subscriptions += Social::FacebookManager::OnLoginSuccess().Subscribe(
      BindWeak(this, &LevelsLeaderboardView::SetupFBViews));
  _subscriptions += Core::GameContextController::OnGameContextUpdated().Subscribe(
      BindWeak(this, [this](const Core::GameContextData& updated) {
        if (!updated.Contains(LevelsLeaderboard::kPropertyName) || !_controller) return;
        // The rows are built first, because SetupFBViews() chooses its panels by their count.
        _controller->Initialize();
        SetupFBViews();
        if (_collectionView) _collectionView->ReloadData();
      }));
  SetupFBViews();
}

void LevelsLeaderboardView::OnDestroy() {
  _subscriptions.Clear();
}

// Connected with rows shows the board, and connected without rows the invitation. Disconnected
// with made-up scores shows the board if it has rows, with the reward if that is switched on.
// Disconnected without them shows the connect panel, again with the reward if switched on. The
// panels are optional, hence the null test in show.
void LevelsLeaderboardView::SetupFBViews() {
  if (!_controller) return;
  const auto show = [](const Ref<SceneObject>& panel, bool shown) {
    if (panel) panel->SetActive(shown);
  };
  const auto showReward = [&] {
    show(_fbRewardView, _controller->showFBRewardView);
    if (_controller->showFBRewardView && _fbRewardText) {
      _fbRewardText->SetText(Format("+{0}", _controller->fbReward));
    }
  };
  const bool connected = IsConnected();
  if (connected || !_controller->fakeScores.empty()) {
    if (connected) {
      show(_fbConnectView, false);
      show(_fbRewardView, false);
    } else {
      showReward();
    }
    const bool hasRows = _controller->GetElementsCount() >= 1;
    show(_leaderboardView, hasRows);
    if (hasRows && _collectionView && _collectionView->DataProvider()) {
      _collectionView->ReloadData();
    }
    if (connected) show(_fbInviteView, !hasRows);
    return;
  }
  show(_leaderboardView, false);
  show(_fbConnectView, true);
  show(_fbInviteView, false);
  showReward();
}

// Each button runs its action once a frame: the second of two fingers in one frame would begin
// another login, or open the invitation again, before the first could cover the button.
void LevelsLeaderboardView::FBConnectButtonPressed() {
  if (!_presses[0].First()) return;
  if (_controller) _controller->ConnectToFacebook();
}

void LevelsLeaderboardView::FBInviteButtonPressed() {
  // This button has a guard of its own, so a press on the connect button in the same frame does
  // not use up this one.
  if (!_presses[1].First()) return;
  if (_controller) _controller->InviteFacebookFriends();
}

// A row

REGISTER_TYPE(LevelsLeaderboardItemView);

void LevelsLeaderboardItemView::Describe(Fields<LevelsLeaderboardItemView>& fields) {
  using V = LevelsLeaderboardItemView;
  fields.Required("image", &V::_image);
  fields.Required("place", &V::_place);
  fields.Required("name", &V::_name);
  fields.Required("score", &V::_score);
  fields.Optional("giftButton", &V::_giftButton);
  fields.Optional("changeGiftButtonInteractability", &V::_changeGiftButtonInteractability);
  fields.Method("SendGift", &V::SendGift);
}

void LevelsLeaderboardItemView::OnWake() {
  if (!_giftButton) return;
  _socialChanged = Social::FBGiftingModel::SocialChanged().Subscribe(BindWeak(this, [this] {
    // The event can come while the row is cleared or not yet configured, and
    // UpdateInteractability() reads the controller without a test.
    if (_giftButton && _controller) UpdateInteractability();
  }));
}

void LevelsLeaderboardItemView::OnDestroy() {
  _socialChanged.Reset();
  StopAllRoutines();
}

void LevelsLeaderboardItemView::Configure(const Ref<LevelsLeaderboardItemController>& controller) {
  _controller = controller;
  // Done before the new picture is asked for, so that one still on its way for the row's last
  // player does not land on this one.
  ForgetPicture();
  if (!controller) return;
  _place->SetText(ToText(controller->place));
  // Keeps the first word, so "Blue Fox" shows as "Blue". With no space find() returns npos, and
  // substr() then keeps the whole name.
  _name->SetText(controller->name.substr(0, controller->name.find(' ')));
  _score->SetText(ToText(controller->score, "n0"));
  // The id wins over a named picture. With neither, the template's picture that ForgetPicture()
  // put back stays.
  if (!controller->fbuid.empty()) {
    Core::CoroutineHelper::StartCoroutineWithBehaviour(
        DownloadPicture(controller->fbuid, _image, ""), Ref<Behaviour>(this));
  } else if (!controller->imageName.empty()) {
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_image, controller->imageName, nullptr, true,
                                                     true);
  }
  if (_giftButton) UpdateInteractability();
}

void LevelsLeaderboardItemView::Reset() {
  // With no controller the gift handler from OnWake() leaves the row alone until it is configured
  // again.
  _controller = nullptr;
  _place->SetText("");
  _name->SetText("");
  _score->SetText("");
  ForgetPicture();
  // Comes after ForgetPicture(), which puts the template's picture back; the other way round the
  // cleared row would still show it.
  _image->SetSprite(nullptr);
  if (_giftButton) {
    // UpdateInteractability() may have hidden or disabled the button for the last player, so both
    // are undone before the row is used again.
    _giftButton->Owner().SetActive(true);
    _giftButton->SetInteractable(true);
  }
}

void LevelsLeaderboardItemView::ForgetPicture() {
  if (!_image) return;
  // Asking for no picture takes the place of a named one still loading and puts the template's
  // back, for a row taken again by a player with no picture; the friend's picture is forgotten on
  // its own.
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_image, "");
  Social::FacebookHelper::Instance()->ForgetPictureFor(*_image);
}

void LevelsLeaderboardItemView::SendGift() {
  // One gift however many fingers press the button in one frame.
  if (!_giftPresses.First()) return;
  if (_controller) _controller->SendGift();
}

void LevelsLeaderboardItemView::UpdateInteractability() {
  const bool canSend = !_controller->CantSendGift();
  // By default a button that cannot send is hidden. With the flag set it stays visible but
  // disabled, except on a row without an id, where CantSendGift() is true and the button is hidden
  // all the same. The callers make sure that the button and the controller exist.
  if (!_changeGiftButtonInteractability || _controller->fbuid.empty()) {
    _giftButton->Owner().SetActive(canSend);
    return;
  }
  _giftButton->Owner().SetActive(true);
  _giftButton->SetInteractable(canSend);
}

// A friend on the map

REGISTER_TYPE(LevelsLeaderboardMapItemView);

void LevelsLeaderboardMapItemView::Describe(Fields<LevelsLeaderboardMapItemView>& fields) {
  fields.Required("profileImage", &LevelsLeaderboardMapItemView::profileImage);
}

void LevelsLeaderboardMapItemView::Configure(const Config& config) {
  // The default picture is asked for first, so the marker has something to show during the
  // download, and it is handed to the download as its default as well.
  Core::SpriteBehaviourExtensions::AsyncLoadSprite(profileImage, config.defaultImage, nullptr, true,
                                                   true);
  Core::CoroutineHelper::StartCoroutineWithBehaviour(
      DownloadPicture(config.fbuid, profileImage, config.defaultImage), Ref<Behaviour>(this));
}

}  // namespace Tarnix::Levels
