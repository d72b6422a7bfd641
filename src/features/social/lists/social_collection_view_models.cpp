/*
 * Loads the rows behind the friends, gifts and requests lists, and behind a test list that only
 * waits. The friends model takes profiles already known, or asks Facebook, uploads the answer to
 * the server as form-encoded JSON and then reads the shared friends list; it sorts that list and
 * makes a row for each profile. The two news models poll the shared gifting model and rebuild
 * their rows from its entries whenever a poll ends. A load that finishes is announced through
 * _dataFinishedLoading, so flags and rows must be settled before that event.
 */
#include "features/social/lists/social_collection_view_models.h"

#include <algorithm>
#include <utility>

#include "base/text_order.h"
#include "client/api/request_builder.h"
#include "client/models/facebook_friends.h"
#include "core/routines/coroutine_helper.h"
#include "core/time/time_utils.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "features/social/lists/social_rows.h"
#include "features/social/profiles/friend_profile_data.h"
#include "game_data/app_constants.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/user/news.gen.h"

namespace Tarnix::Social {
namespace {

using ErrorCode = SocialCollectionViewModelErrorCode;
using Profiles = std::vector<Ref<::Tarnix::IFBUserProfile>>;

// Printable characters that still need escaping. '%' and '+' must be among them, because
// FormEncode writes both itself with a meaning of their own.
bool IsReservedInForm(unsigned char c) {
  static constexpr std::string_view kReserved = "@&;:<=>?\"'/\\!#%+$,{}|^[]`";
  return kReserved.find(static_cast<char>(c)) != std::string_view::npos;
}

void AppendJsonString(std::string& out, const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char ch : text) {
    // Where char is signed, a byte of a non-ASCII letter would be negative, pass the test for
    // control characters below and index kHex out of range.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      out += "\\u00";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += ch;
    }
  }
  out += '"';
}

}  // namespace

// Works byte by byte, with lowercase hex: "a b&é" in UTF-8 becomes "a+b%26%c3%a9".
std::string FormEncode(const std::string& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string encoded;
  // The worst case, where every byte turns into a three-character escape.
  encoded.reserve(text.size() * 3);
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      encoded += '+';
    } else if (c >= 33 && c <= 126 && !IsReservedInForm(c)) {
      encoded += ch;
    } else {
      encoded += '%';
      encoded += kHex[c >> 4];
      encoded += kHex[c & 0xF];
    }
  }
  return encoded;
}

// Keys each friend by Facebook id, as in {"12":{"displayName": "Ann"}}; an empty list gives {}.
std::string FriendsUploadJson(const Profiles& friends) {
  std::string json = "{";
  bool first = true;
  for (const auto& profile : friends) {
    if (!profile) continue;
    if (!first) json += ',';
    // Cleared only once a profile is written, so a null at the front leaves no stray comma.
    first = false;
    AppendJsonString(json, profile->Fbuid());
    json += ":{\"displayName\": ";
    const auto* facebookProfile = dynamic_cast<const FBUserProfile*>(profile.Get());
    // Profiles of another kind than FBUserProfile have their full name sent instead of the
    // username.
    AppendJsonString(json, facebookProfile ? facebookProfile->Username() : profile->Fullname());
    json += '}';
  }
  json += '}';
  return json;
}

// --- the friends who play ---

namespace {

/// Calls a copy of the callback, if there is one: the caller may let go of the fetch, and so of
/// the callback, from inside it.
template <class Callback, class... Args>
void CallCopy(const Callback& callback, Args&&... args) {
  if (const Callback copy = callback) copy(std::forward<Args>(args)...);
}

}  // namespace

void SocialCollectionViewModelFriends::FriendsPlayingGameRequest::Request(
    Succeeded succeeded, Failed failed, PermissionFailed permissionFailed) {
  _requestSucceeded = std::move(succeeded);
  _requestFailed = std::move(failed);
  _permissionFailed = std::move(permissionFailed);
  auto& known = Core::FacebookFriendsPlayingGame::Instance()->FacebookFriendsProfilePlayingGame();
  // Friends already known are answered at once, with no Facebook call and no upload. The caller's
  // callback therefore runs before Request returns.
  if (!known.empty()) {
    CallCopy(_requestSucceeded, known);
    return;
  }
  // The callbacks hold the fetch, so it lives until Facebook answers even if the model has let go
  // of it.
  const Ref<FriendsPlayingGameRequest> self(this);
  FacebookHelper::Instance()->GetFriendsPlayingGame(
      [self](const std::vector<Ref<FBUserProfile>>& friends) {
        // Uploaded even after a reset: nobody waits for the rows any more, and the answer goes
        // unheard, but the server still learns whom the player knows.
        SendFriendsUpload(Profiles(friends.begin(), friends.end()), self);
      },
      [self](const std::string& message) { CallCopy(self->_requestFailed, message); },
      [self](const std::string& permission, const std::string& message) {
        CallCopy(self->_permissionFailed, permission, message);
      });
}

// Only silences the fetch; a Facebook call or upload under way runs on, and its answer finds no
// callback.
void SocialCollectionViewModelFriends::FriendsPlayingGameRequest::Reset() {
  _requestSucceeded = nullptr;
  _requestFailed = nullptr;
  _permissionFailed = nullptr;
}

void SocialCollectionViewModelFriends::FriendsPlayingGameRequest::Dispose() {
  Reset();
}

void SocialCollectionViewModelFriends::FriendsPlayingGameRequest::OnAPIRequestSuccess(
    const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) {
  // The rows come from the shared list, not from the response. It is passed by reference, which
  // lets HandleSucceeded sort it in place.
  CallCopy(_requestSucceeded,
           Core::FacebookFriendsPlayingGame::Instance()->FacebookFriendsProfilePlayingGame());
}

void SocialCollectionViewModelFriends::FriendsPlayingGameRequest::OnAPIRequestError(
    const Ref<IAPIRequest>&, const Ref<ResponseMessage>& response) {
  if (!_requestFailed) return;
  const auto result = response ? response->callResult : nullptr;
  const auto error = result ? result->error : nullptr;
  // A response, result or error that is missing gives an empty message; the failure is still
  // reported.
  CallCopy(_requestFailed, error ? error->message : std::string());
}

namespace {

FacebookConnectionQuery OrTheManagers(FacebookConnectionQuery isConnected) {
  if (isConnected) return isConnected;
  // Asks the manager anew at each call, so the model follows a connection made or lost after it
  // was built.
  return [] { return FacebookManager::Instance()->IsConnected(); };
}

}  // namespace

SocialCollectionViewModelFriends::SocialCollectionViewModelFriends(
    Ref<IAppFriendProfileDataProvider> provider, FacebookConnectionQuery isConnected)
    : _appUserProfileProvider(std::move(provider)),
      _isConnected(OrTheManagers(std::move(isConnected))) {}

bool SocialCollectionViewModelFriends::IsConnected() const {
  return _isConnected();
}

// A null profile counts as an empty name. It has to be accepted here, because HandleSucceeded
// sorts before it skips nulls.
bool SocialCollectionViewModelFriends::OrderByName(const Ref<::Tarnix::IFBUserProfile>& a,
                                                   const Ref<::Tarnix::IFBUserProfile>& b) {
  return CompareInCultureOrder(a ? a->Fullname() : std::string(),
                               b ? b->Fullname() : std::string()) < 0;
}

void SocialCollectionViewModelFriends::SendFriendsUpload(const Profiles& friends,
                                                         Ref<Core::IAPIRequestObserver> observer) {
  Core::RequestBuilder(
      New<FacebookUpdateGameFriendsMessage>(FormEncode(FriendsUploadJson(friends))))
      .WithObserver(std::move(observer))
      .Perform();
}

bool SocialCollectionViewModelFriends::IsNewDataDue() const {
  // The first load always fetches, however long an interval the server names.
  if (_lastLoadCallTime == 0) return true;
  const int64_t now = Core::TimeUtils::Now();
  const int64_t interval = Game::AppConstants::Instance()->FacebookFriendUpdateInterval();
  // With a last load at 1000 and an interval of 300, a load is due at 1300 but not at 1299.
  if (_lastLoadCallTime + interval <= now) return true;
  // A permission gained since the last fetch makes a load due early; one that was lost does not.
  return !_hadFriendPermission && FacebookHelper::Instance()->HasFriendPermission();
}

void SocialCollectionViewModelFriends::LoadData() {
  // The count is zero while a fetch runs. A second call then returns without an event of its own,
  // and the running fetch's event serves both callers.
  if (_processedLoadCalls <= 0) return;
  // The rows and the time of the last load are left alone, so being offline does not use up the
  // interval.
  if (!IsConnected()) {
    _loadingDataErrorCode = ErrorCode::ConnectionFailure;
    _dataFinishedLoading.Invoke();
    return;
  }
  // Nothing to fetch: the rows of the last load stand, and the event still tells the caller that
  // loading is over.
  if (!IsNewDataDue()) {
    _dataFinishedLoading.Invoke();
    return;
  }
  // Must precede the fetch, which may finish before it returns when the friends are already known.
  // Reset afterwards, the count would stay at zero and block later loads.
  _processedLoadCalls = 0;
  // Taken at the start and kept if the fetch fails, so a failed load also counts towards the
  // interval.
  _lastLoadCallTime = Core::TimeUtils::Now();
  _elements.clear();
  _loadingDataErrorCode = ErrorCode::Success;
  FetchFriendsPlayingGame();
}

void SocialCollectionViewModelFriends::FetchFriendsPlayingGame() {
  _hadFriendPermission = FacebookHelper::Instance()->HasFriendPermission();
  // An older fetch must not answer into this load, where it would add rows and raise the count.
  if (_friendsPlayingGameRequest) _friendsPlayingGameRequest->Reset();
  _friendsPlayingGameRequest = New<FriendsPlayingGameRequest>();
  // The model keeps its fetch: the fetch holds the model only weakly, so that a model let go
  // without its disposal goes with its last holder.
  const Weak<SocialCollectionViewModelFriends> model(this);
  _friendsPlayingGameRequest->Request(
      [model](Profiles& profiles) {
        if (const auto self = model.Lock()) self->HandleSucceeded(profiles);
      },
      [model](const std::string&) {
        if (const auto self = model.Lock()) self->HandleFailed(ErrorCode::LoadFailure);
      },
      [model](const std::string&, const std::string&) {
        if (const auto self = model.Lock()) self->HandleFailed(ErrorCode::PermissionFailure);
      });
}

void SocialCollectionViewModelFriends::HandleSucceeded(Profiles& answered) {
  // The friends' model's own list is sorted where it lies, so that it keeps this order for its
  // other readers. Not a strict weak order only where names are alike, which may then come
  // either way. The rows are made from a copy, which nothing that a row reads can change.
  std::stable_sort(answered.begin(), answered.end(), &OrderByName);
  const Profiles profiles = answered;
  // Each friend goes before the rows there are, the last name first, so the friends come first in
  // their order: put in one at a time, they would move every row already in for each friend.
  Rows friends;
  friends.reserve(profiles.size());
  for (auto profile = profiles.rbegin(); profile != profiles.rend(); ++profile) {
    if (!*profile) continue;
    auto friendData = New<SocialRowViewFriendData>(*profile);
    // Without a provider each row gets the null game profile, so the list still shows its friends.
    auto gameProfile =
        _appUserProfileProvider
            ? _appUserProfileProvider->LoadAppUserProfileDataByFbuid((*profile)->Fbuid())
            : NullAppFriendProfileData::Instance();
    friends.push_back(New<SocialRowViewFriendPlayingGameController>(friendData, gameProfile));
  }
  // The loop ran from the last name to the first, so reading it backwards restores the order: C,
  // B, A goes in as A, B, C.
  _elements.insert(_elements.begin(), friends.rbegin(), friends.rend());
  FinishCall();
}

void SocialCollectionViewModelFriends::HandleFailed(ErrorCode code) {
  _loadingDataErrorCode = code;
  FinishCall();
}

// Success and failure both end here, because LoadData turns callers away until the count has left
// zero.
void SocialCollectionViewModelFriends::FinishCall() {
  ++_processedLoadCalls;
  if (_processedLoadCalls >= kCallsToProcessInLoadData) _dataFinishedLoading.Invoke();
}

void SocialCollectionViewModelFriends::Dispose() {
  // The member is emptied first, so a repeated Dispose does nothing. The fetch drops its
  // callbacks, and a late answer goes unheard.
  if (const auto request = std::exchange(_friendsPlayingGameRequest, nullptr)) request->Dispose();
}

// --- the news ---

template <class TConfig>
SocialCollectionViewModelNews<TConfig>::SocialCollectionViewModelNews(
    Ref<IAppFriendProfileDataProvider> provider, FacebookConnectionQuery isConnected)
    : _appUserProfileProvider(std::move(provider)),
      _isConnected(OrTheManagers(std::move(isConnected))) {
  // These events belong to the gifting model as a whole, so a poll started elsewhere, for instance
  // by the other news list, refreshes this one too.
  _pollListeners += FBGiftingModel::PollNewsSucceeded().Subscribe(
      BindWeak(this, [this] { HandlePollFinished(SocialCollectionViewModelErrorCode::Success); }));
  _pollListeners += FBGiftingModel::PollNewsFailed().Subscribe(BindWeak(
      this, [this] { HandlePollFinished(SocialCollectionViewModelErrorCode::ConnectionFailure); }));
}

template <class TConfig>
void SocialCollectionViewModelNews<TConfig>::LoadData() {
  if (_isLoading) return;
  if (_isConnected()) {
    // Set before the poll starts: if the poll ended within the call, setting it afterwards would
    // leave the model loading for good.
    _isLoading = true;
    FBGiftingModel::Instance()->PollNewsMessage();
    return;
  }
  // Offline, no poll is made and the rows from before stay in place.
  _loadingDataErrorCode = SocialCollectionViewModelErrorCode::ConnectionFailure;
  _isLoading = false;
  _dataFinishedLoading.Invoke();
}

template <class TConfig>
void SocialCollectionViewModelNews<TConfig>::HandlePollFinished(
    SocialCollectionViewModelErrorCode code) {
  _loadingDataErrorCode = code;
  // Runs after a failed poll too, so the rows then show the entries that the gifting model holds
  // at that moment.
  LoadNewsData();
  // Cleared before the event, so that a listener that calls LoadData from it is not turned away.
  _isLoading = false;
  _dataFinishedLoading.Invoke();
}

template <class TConfig>
void SocialCollectionViewModelNews<TConfig>::Dispose() {
  _pollListeners.Clear();
}

// LoadNewsData differs for each list, while the polling is shared and instantiated here for both
// configs.
template class SocialCollectionViewModelNews<SocialRowFriendGiftViewConfig>;
template class SocialCollectionViewModelNews<SocialRowFriendRequestViewConfig>;

// Compares bytes, unlike the friends list with its culture order: "Zoe" comes before "adam". A
// null gift counts as an empty name and is skipped when rows are made.
bool SocialCollectionViewModelGifts::OrderByName(const Ref<GiftMessage>& a,
                                                 const Ref<GiftMessage>& b) {
  return (a ? a->senderName : std::string()) < (b ? b->senderName : std::string());
}

void SocialCollectionViewModelGifts::LoadNewsData() {
  _elements.clear();
  // A copy, so sorting does not disturb the order of the gifting model's own entries.
  auto gifts = FBGiftingModel::Instance()->AcceptGiftEntries();
  std::stable_sort(gifts.begin(), gifts.end(), &OrderByName);
  for (const auto& gift : gifts)
    if (gift) _elements.push_back(New<SocialRowFriendGiftViewController>(gift));
}

bool SocialCollectionViewModelRequests::OrderByName(const Ref<ReceivedRequestMessage>& a,
                                                    const Ref<ReceivedRequestMessage>& b) {
  return (a ? a->senderName : std::string()) < (b ? b->senderName : std::string());
}

void SocialCollectionViewModelRequests::LoadNewsData() {
  _elements.clear();
  auto requests = FBGiftingModel::Instance()->RequestEntries();
  std::stable_sort(requests.begin(), requests.end(), &OrderByName);
  for (const auto& request : requests) {
    if (!request) continue;
    // A request without a sender id still gets a row; its profile is looked up under an empty id.
    const std::string fbuid = request->senderFbuid.value_or("");
    auto sender = _appUserProfileProvider
                      ? _appUserProfileProvider->LoadAppUserProfileDataByFbuid(fbuid)
                      : NullAppFriendProfileData::Instance();
    _elements.push_back(New<SocialRowFriendRequestViewController>(request, sender));
  }
}

// --- the test list ---

TestSocialCollectionViewModel::TestSocialCollectionViewModel(int testRows, float simulatedLoadTime,
                                                             DelayFunction doAfterDelay)
    : _doAfterDelayFunction(std::move(doAfterDelay)),
      _testRows(testRows),
      _testSimulatedLoadTime(simulatedLoadTime) {
  // A caller may pass its own delay function to control the wait; without one, a coroutine does
  // the waiting.
  if (!_doAfterDelayFunction)
    _doAfterDelayFunction = [](float delay, std::function<void(bool)> finished) {
      return Ref<Core::ICoroutineHelper>(Core::CoroutineHelper::DoAfterDelay(
          delay, Closure([finished = std::move(finished)](bool stopped) { finished(stopped); })));
    };
}

const TestSocialCollectionViewModel::Rows& TestSocialCollectionViewModel::ElementViewControllers() {
  // A flag rather than a test for an empty list, so zero rows also count as made. The rows are
  // created once, at the first request, and later loads reuse them.
  if (!_dataMade) {
    _dataMade = true;
    for (int i = 0; i < _testRows; ++i) _data.push_back(New<TestSocialRowViewController>());
  }
  return _data;
}

void TestSocialCollectionViewModel::LoadData() {
  _isLoading = true;
  // Of several overlapping loads only the last one finishes: the earlier wait is stopped, and its
  // callback returns without an event.
  if (const auto running = std::exchange(_delay, nullptr)) running->Stop();
  // The model keeps its wait, which holds the model only weakly.
  const Weak<TestSocialCollectionViewModel> model(this);
  // A negative load time is raised to zero, so -1 means no wait.
  _delay = _doAfterDelayFunction(std::max(0.0f, _testSimulatedLoadTime), [model](bool stopped) {
    const auto self = model.Lock();
    if (stopped || !self) return;
    self->_isLoading = false;
    // Cleared before the event, since a listener may call LoadData again; cleared afterwards, it
    // would drop the new wait.
    self->_delay = nullptr;
    self->_dataFinishedLoading.Invoke();
  });
}

void TestSocialCollectionViewModel::Dispose() {
  // Stops the wait, so no event follows; the rows already made are kept.
  if (const auto running = std::exchange(_delay, nullptr)) running->Stop();
}

}  // namespace Tarnix::Social
