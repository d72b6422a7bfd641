/*
 * Runs a gallery that steps through the social screens one at a time, fed by a fixed cast of
 * friends in place of a live account. OnStart installs a social service that reports a signed-in
 * player, starts the shared services, loads the fixture into the friend stores and shows the first
 * screen. Each entry in Screens builds a new presenter on demand, and Show dismisses the old one
 * before it asks for the next. The friends tabs get lists built here, while the other screens use
 * their usual controllers. OnDestroy undoes the set-up, starting with the screen that is still up.
 */
#include "game/shell/social/social_gallery.h"

#include <functional>

#include "base/listeners.h"
#include "client/init/boot_events.h"
#include "client/models/facebook_friends.h"
#include "client/models/user_level.h"
#include "engine/authoring/fields.h"
#include "engine/runtime/engine.h"
#include "features/social/dialogs/item_request_dialog.h"
#include "features/social/dialogs/social_dialog.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "features/social/lists/social_rows.h"
#include "features/social/profiles/app_friend_profile_data.h"
#include "game/shell/social/friend_profile_dialog.h"
#include "game/shell/social/profile_dialog.h"
#include "platform/social/stand_in_social_sdk.h"
#include "protocol/messages/core/user/friends.gen.h"
#include "protocol/messages/core/user/news.gen.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"

namespace Tarnix::Game {
namespace {

using namespace Tarnix::Social;

/// The device's own social service, but signed in with the friends permission, so that the lists
/// show their rows. Everything else it leaves to the stand-in.
class GallerySocialSdk final : public Core::ISocialSdk {
 public:
  // The provider is ignored, so every one counts as signed in.
  bool IsLoggedIn(Core::SocialProvider) override { return true; }
  // Any permission but the friends one is reported as missing.
  bool HasReadPermission(Core::SocialProvider, const std::string& permission) override {
    return permission == FacebookHelper::kUserFriendPermission;
  }
  // Signed in, yet with an empty profile: no id or name of the player comes from here.
  Core::SocialProfile StoredProfile(Core::SocialProvider) override { return {}; }
  Core::SocialProfile EmptyProfile(Core::SocialProvider) override { return {}; }
  void Initialise(Core::SocialProvider p) override { _standIn->Initialise(p); }
  void LogIn(Core::SocialProvider p, const std::string& payload) override {
    _standIn->LogIn(p, payload);
  }
  void LogOut(Core::SocialProvider p) override { _standIn->LogOut(p); }
  void GetContacts(Core::SocialProvider p, bool fromStart, const std::string& payload) override {
    _standIn->GetContacts(p, fromStart, payload);
  }
  void GetInvitableContacts(Core::SocialProvider p, bool fromStart,
                            const std::string& payload) override {
    _standIn->GetInvitableContacts(p, fromStart, payload);
  }
  void AddAppRequest(Core::SocialProvider p, int id, const std::string& message,
                     const std::vector<std::string>& recipients, const std::string& extraData,
                     const std::string& dialogTitle) override {
    _standIn->AddAppRequest(p, id, message, recipients, extraData, dialogTitle);
  }
  void RemoveAppRequests(Core::SocialProvider p, int id,
                         const std::vector<std::string>& requestIds) override {
    _standIn->RemoveAppRequests(p, id, requestIds);
  }
  void RemoveAppRequestsFromUser(Core::SocialProvider p, const std::string& senderId) override {
    _standIn->RemoveAppRequestsFromUser(p, senderId);
  }
  void GetAppRequest(Core::SocialProvider p, const std::string& requestId) override {
    _standIn->GetAppRequest(p, requestId);
  }
  void GetAllAppRequests(Core::SocialProvider p) override { _standIn->GetAllAppRequests(p); }
  void GetAppLink(Core::SocialProvider p) override { _standIn->GetAppLink(p); }
  void FetchDeferredAppLinkData(Core::SocialProvider p) override {
    _standIn->FetchDeferredAppLinkData(p);
  }
  void RequestReadPermission(Core::SocialProvider p, const std::string& permission) override {
    _standIn->RequestReadPermission(p, permission);
  }
  void LogAppEvent(Core::SocialProvider, const std::string&, std::optional<float>,
                   const Core::SocialEventParameters&) override {}
  void LogPurchaseEvent(Core::SocialProvider, float, const std::string&,
                        const Core::SocialEventParameters&) override {}

  // Not part of ISocialSdk, which is why GallerySdk keeps the concrete type. kPollGallerySdk
  // drives it.
  void Poll() { _standIn->Poll(); }

 private:
  Ref<Core::StandInSocialSdk> _standIn = New<Core::StandInSocialSdk>();
};

// Returns a reference so that OnStart can fill the slot and OnDestroy can empty it. The slot
// outlives any one gallery, so it must be cleared by hand.
Ref<GallerySocialSdk>& GallerySdk() {
  static Static<Ref<GallerySocialSdk>> sdk;
  return *sdk;
}

// Exists independently of the gallery, so the slot may be empty when the step runs: before OnStart
// and after OnDestroy. The local copy of the reference also keeps the service alive if something
// during Poll clears the slot.
const FrameStep kPollGallerySdk{FramePhase::Events, [] {
                                  if (const auto sdk = GallerySdk()) sdk->Poll();
                                }};

// --- the fixture ---

struct Friend {
  const char* fbuid;
  const char* name;
  int level;
  int bingos;
  int cardsPlayed;
};
// The levels fall on both sides of the limits in FriendRecord: 3 and 9 get no rank or goals, 24
// and 41 get both. The ids and names are repeated as literals in the requests, gifts and screens
// below, so change them together.
constexpr Friend kFriends[] = {
    {"20002", "Maya Lindqvist", 24, 118, 942},
    {"20003", "ben Okafor", 9, 31, 207},
    {"20004", "Ada Moreno", 41, 356, 2870},
    {"20005", "Zoe Hart", 3, 4, 36},
};

/// Friends on the network who don't play yet.
constexpr Friend kInvitable[] = {
    {"30001", "Noor Haddad", 0, 0, 0},
    {"30002", "Teo Brandt", 0, 0, 0},
};

// Derives a whole profile from the few numbers in the table, so the same friend looks the same on
// every run.
Ref<AppFriendProfileMessage> FriendRecord(const Friend& who) {
  auto message = New<AppFriendProfileMessage>();
  // PlayingRecord builds the id in the same way, for example "p20002"; the two must agree to mean
  // the same player.
  message->profileId = std::string("p") + who.fbuid;
  message->fbuid = who.fbuid;
  message->name = who.name;
  message->level = who.level;
  // Somewhere within the level, as the level schedule counts the friend's whole experience.
  const auto schedule = Core::LevelScheduleManager::Instance();
  const int64_t start = schedule->GetExperienceForLevel(who.level);
  const int64_t end = schedule->GetExperienceForLevel(who.level + 1);
  // The remainder picks a percentage from 0 to 99, so the result stays below the next level's
  // start. Level 24 gives 888 % 100 = 88, or 88% of the way; level 9 gives 333 % 100 = 33.
  // Multiplying before dividing matters, because dividing whole numbers first would drop the
  // fraction.
  message->experience = start + (end - start) * (who.level * 37 % 100) / 100;
  message->bingos = who.bingos;
  message->daubs = who.cardsPlayed * 11;
  message->cardsPlayed = who.cardsPlayed;
  // Whole-number division: 118 bingos give 39 boosts, and 4 give 1. The tournaments below work
  // alike, so level 3 has none.
  message->boostsUsed = who.bingos / 3;
  message->tournamentsPlayed = who.level / 4;
  // A higher level gives a smaller number: 24 becomes 36 and 41 becomes 19. Level 9 takes the
  // other branch and gets 0. The formula stays positive only for levels below 60.
  message->highestTournamentRank = who.level > 10 ? 60 - who.level : 0;
  // The old hands have finished a few goals.
  if (who.level > 20) message->completedQuestIds = {101, 102, 103, 104, 105};
  return message;
}

// Only the id and the name are filled in; the remaining fields keep their defaults.
Ref<FBUserProfile> FacebookProfile(const Friend& who) {
  Core::SocialProfile record;
  record.profileId = who.fbuid;
  record.userName = who.name;
  return New<FBUserProfile>(record);
}

/// The server's record of a friend who plays, which lets them be sent a gift.
Ref<FacebookFriendPlayingGameMessage> PlayingRecord(const Friend& who) {
  auto record = New<FacebookFriendPlayingGameMessage>();
  record->fbuid = who.fbuid;
  record->fbName = who.name;
  record->profileId = std::string("p") + who.fbuid;
  return record;
}

// Fills two stores from the same table: who plays, keyed by fbuid, and the full profiles. The
// screens look profiles up by fbuid, so this must run before the first Show.
void LoadFriends() {
  std::vector<Ref<AppFriendProfileMessage>> records;
  auto playing = New<FacebookFriendPlayingGameDictionaryMessage>();
  for (const auto& who : kFriends) {
    records.push_back(FriendRecord(who));
    playing->data.Add(who.fbuid, PlayingRecord(who));
  }
  Core::FacebookFriendsPlayingGame::Instance()->SetData(playing);
  AppFriendProfileDataList::Instance()->HandleDataUpdated(
      New<AppFriendProfileListMessage>(std::move(records)));
}

// The same name goes into both sender fields, so the row reads alike whichever of them it uses.
Ref<GiftMessage> Gift(const char* id, int itemId, const char* fbuid, const char* name) {
  auto gift = New<GiftMessage>();
  gift->giftId = id;
  gift->itemId = itemId;
  gift->itemQuantity = 1;
  gift->senderFbuid = fbuid;
  gift->senderName = name;
  gift->senderFBName = name;
  return gift;
}

Ref<ReceivedRequestMessage> Request(const char* id, int itemId, const char* fbuid,
                                    const char* name) {
  auto request = New<ReceivedRequestMessage>();
  request->requestId = id;
  request->itemId = itemId;
  request->senderFbuid = fbuid;
  request->senderName = name;
  return request;
}

/// A list that holds its rows from the start.
template <class TConfig>
class FixtureListModel final : public ISocialCollectionViewModel<TConfig> {
 public:
  using Rows = typename ISocialCollectionViewModel<TConfig>::Rows;
  // Takes the rows by value and moves them in, so the caller's own list stays untouched unless it
  // is moved too.
  explicit FixtureListModel(Rows rows) : _rows(std::move(rows)) {}

  Core::QzEvent<>& DataFinishedLoading() override { return _finished; }
  const Rows& ElementViewControllers() override { return _rows; }
  bool IsLoading() const override { return false; }
  SocialCollectionViewModelErrorCode LoadingDataErrorCode() const override {
    return SocialCollectionViewModelErrorCode::Success;
  }
  // Reports completion at once, inside the call. A listener has to be subscribed before LoadData,
  // or it misses the event.
  void LoadData() override { _finished.Invoke(); }
  void Dispose() override {}

 private:
  Core::QzEvent<> _finished;
  Rows _rows;
};

/// The friends dialog as a connected player sees it: its three tabs over the fixture.
class GallerySocialTabs final : public UI::DialogPresenter<UI::ReusableDialog>,
                                public ISocialViewDelegate,
                                public ISocialViewDataSource,
                                public UI::ITabNavigatedViewDelegate,
                                public UI::ITabNavigatedViewDataSource {
 public:
  /// With `invitable`, the friends who don't play are listed too.
  explicit GallerySocialTabs(int tab, bool invitable = false)
      : DialogPresenter(SocialViewController::kViewPrefabName),
        _activeIndex(tab),
        _invitable(invitable) {}

  // Keeps the log-in prompt away, which leaves OnFBConnectPressed below with nothing to do.
  bool ShouldDisplayFacebookLogin() const override { return false; }
  void OnFBConnectPressed() override {}
  int ActiveIndex() const override { return _activeIndex; }
  // The index is stored first because the view can read it back through ActiveIndex while it
  // refreshes. Without a view, before creation or after dismissal, only the index changes and
  // PresentActive has its own checks.
  void SetActiveIndex(int index) override {
    _activeIndex = index;
    if (_view) _view->Refresh();
    PresentActive();
  }

  // Builds one controller per view and then presents only the active one. The position in the list
  // decides which kind of rows a view gets.
  void PresentCollectionViewControllers(
      const std::vector<Ref<SocialCollectionView>>& views) override {
    // Drops the controllers of an earlier call; otherwise the new ones would be appended behind
    // them and the tab index would reach the old ones.
    Dispose();
    const auto profiles = AppFriendProfileDataList::Instance();
    for (size_t i = 0; i < views.size(); ++i) {
      Ref<ISocialCollectionViewController> controller;
      if (i == SocialViewController::kFriendCollectionIndex) {
        FixtureListModel<SocialRowViewFriendConfig>::Rows rows;
        for (const auto& who : kFriends)
          rows.push_back(New<SocialRowViewFriendPlayingGameController>(
              New<SocialRowViewFriendData>(FacebookProfile(who)),
              profiles->LoadAppUserProfileDataByFbuid(who.fbuid)));
        if (_invitable) {
          // Keeps the first two players, Maya and ben, and adds the two from kInvitable, so the
          // list has four rows of both kinds. kFriends must hold at least two entries for this
          // erase.
          rows.erase(rows.begin() + 2, rows.end());
          for (const auto& who : kInvitable)
            rows.push_back(New<SocialRowViewFriendNotPlayingGameController>(
                New<SocialRowViewFriendData>(FacebookProfile(who))));
        }
        controller = New<SocialCollectionViewController<SocialRowViewFriendConfig>>(
            New<FixtureListModel<SocialRowViewFriendConfig>>(rows), views[i]);
      } else if (i == SocialViewController::kRequestCollectionIndex) {
        FixtureListModel<SocialRowFriendRequestViewConfig>::Rows rows;
        rows.push_back(New<SocialRowFriendRequestViewController>(
            Request("r1", 302, "20004", "Ada Moreno"),
            profiles->LoadAppUserProfileDataByFbuid("20004")));
        rows.push_back(New<SocialRowFriendRequestViewController>(
            Request("r2", 301, "20002", "Maya Lindqvist"),
            profiles->LoadAppUserProfileDataByFbuid("20002")));
        controller = New<SocialCollectionViewController<SocialRowFriendRequestViewConfig>>(
            New<FixtureListModel<SocialRowFriendRequestViewConfig>>(rows), views[i]);
      } else if (i == SocialViewController::kGiftCollectionIndex) {
        FixtureListModel<SocialRowFriendGiftViewConfig>::Rows rows;
        rows.push_back(
            New<SocialRowFriendGiftViewController>(Gift("g1", 301, "20004", "Ada Moreno")));
        rows.push_back(
            New<SocialRowFriendGiftViewController>(Gift("g2", 302, "20003", "ben Okafor")));
        rows.push_back(
            New<SocialRowFriendGiftViewController>(Gift("g3", 303, "20005", "Zoe Hart")));
        controller = New<SocialCollectionViewController<SocialRowFriendGiftViewConfig>>(
            New<FixtureListModel<SocialRowFriendGiftViewConfig>>(rows), views[i]);
      }
      // Adds an entry even when there is no view or the index matches no known list, so that
      // _controllers[i] still belongs to tab i. PresentActive and Dispose therefore check for
      // null.
      _controllers.push_back(views[i] ? controller : nullptr);
    }
    PresentActive();
  }

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override {
    _view = dialog.GetComponent<SocialView>();
    // This one object plays all four roles, for the dialog and for its tabs. _view is set
    // beforehand, so a call back into SetActiveIndex during Configure would already find it.
    _view->Configure({.viewDataSource = this,
                      .viewDelegate = this,
                      .tabConfig = {.viewDelegate = this, .viewDataSource = this}});
  }
  void OnDismissed() override {
    Dispose();
    _view = nullptr;
  }
  // Does nothing while the list is empty, which is the case until the view has handed over its
  // collections, or when the index is out of range. The lower bound is checked before the cast, as
  // a negative index would turn into a huge one.
  void PresentActive() {
    if (_activeIndex >= 0 && _activeIndex < static_cast<int>(_controllers.size()))
      if (const auto& controller = _controllers[static_cast<size_t>(_activeIndex)])
        controller->Present();
  }
  void Dispose() {
    // The member is emptied before the first controller is disposed, so code that calls back in
    // meanwhile sees an empty list, not a half-disposed one. It also makes a second Dispose
    // harmless.
    TellEach(std::exchange(_controllers, {}), [](const auto& controller) {
      if (controller) controller->Dispose();
    });
  }

  int _activeIndex;
  bool _invitable;
  Ref<SocialView> _view;
  std::vector<Ref<ISocialCollectionViewController>> _controllers;
};

// Uses the same item id as Ada's request "r1" and ben's gift "g2".
class GalleryRequestItem final : public ISocialRequestItemProvider {
 public:
  int SocialRequestItemId() const override { return 302; }
  std::string SocialRequestItemName() const override { return "Boosts"; }
  std::string SocialRequestItemImage() const override { return "power_up_pack_small"; }
};

// Holds a way to make a screen, not the screen itself, so each visit starts with a new presenter
// and no state from the last one.
struct Screen {
  const char* caption;
  std::function<Ref<UI::ViewPresenter>()> present;
};

template <class T>
Ref<UI::ViewPresenter> Immediately(const Ref<T>& controller) {
  // Present is a static of each controller type, hence the template. The result is handed back as
  // the common base, which is all that Show needs to dismiss it later.
  T::Present(controller, UI::ViewPresentation::Immediate);
  return controller;
}

const std::vector<Screen>& Screens() {
  // Built once, on first use. The lambdas capture nothing and run only when a screen is shown, so
  // asking for the count creates no presenters. The order here is the order of Next, and OnStart
  // opens the first entry.
  static const std::vector<Screen> screens = {
      {"Friends: not connected", [] { return Immediately(New<SocialViewController>()); }},
      {"Friends: who plays", [] { return Immediately(New<GallerySocialTabs>(0)); }},
      {"Friends: to invite", [] { return Immediately(New<GallerySocialTabs>(0, true)); }},
      {"Friends: their requests", [] { return Immediately(New<GallerySocialTabs>(1)); }},
      {"Friends: their gifts", [] { return Immediately(New<GallerySocialTabs>(2)); }},
      {"Choose a gift",
       [] { return Immediately(New<SocialGiftChooseViewController>("20002", nullptr)); }},
      {"Ask friends",
       [] {
         // The element type is the interface, since that is the list the request dialog is given;
         // the fixture profiles convert as they are added.
         std::vector<Ref<::Tarnix::IFBUserProfile>> friends;
         for (const auto& who : kFriends) friends.push_back(FacebookProfile(who));
         return Immediately(
             New<Social::SocialRequestViewController>(New<GalleryRequestItem>(), friends));
       }},
      {"A friend's profile",
       [] {
         return Immediately(New<FriendProfileViewController>(
             AppFriendProfileDataList::Instance()->LoadAppUserProfileDataByFbuid("20004"),
             nullptr));
       }},
      {"My profile", [] { return Immediately(New<ProfileViewController>()); }},
  };
  return screens;
}

}  // namespace

void SocialGallery::Describe(Fields<SocialGallery>& fields) {
  // The caption is optional, so Show checks it before setting the text.
  fields.Optional("caption", &SocialGallery::_caption);
  fields.Method("Next", &SocialGallery::Next);
  fields.Method("Previous", &SocialGallery::Previous);
}
REGISTER_TYPE(SocialGallery);

int SocialGallery::ScreenCount() {
  return static_cast<int>(Screens().size());
}

// The order matters: the services come up before the fixture, whose experience values read the
// level schedule, and the fixture is loaded before a screen looks up its friends.
void SocialGallery::OnStart() {
  using namespace Core;
  Engine::Current().SetTargetFrameRate(60);
  SharedHooks::RegisterHooks();
  GallerySdk() = New<GallerySocialSdk>();
  // Set before the services start, so that code which asks the locator during their start already
  // finds this service.
  SocialSdkLocator::Set(GallerySdk());

  // The device's cache when it has one, else the bundled data, as a first start has.
  _services.Start(*this, true);
  LoadFriends();
  // Comes before Show, whose screens are presented at once.
  UI::ViewPresentationManager::Instance()->Initialize();
  Show(0);
}

// Takes things down roughly in reverse. The screen goes first, while the services and the social
// service it may use are still there; then the locator lets go, and the empty slot stops the
// polling.
void SocialGallery::OnDestroy() {
  if (_current) _current->DismissNow();
  _current = nullptr;
  Core::SocialSdkLocator::Set(nullptr);
  GallerySdk() = nullptr;
  _services.Stop();
}

void SocialGallery::Next() {
  // Wraps at the end: with nine screens, 8 leads to (8 + 1) % 9 = 0.
  Show((_shown + 1) % ScreenCount());
}

void SocialGallery::Previous() {
  // Adding the count first keeps the left side from going negative, as -1 % 9 is -1 in C++. From 0
  // this gives 8 % 9 = 8, the last screen.
  Show((_shown + ScreenCount() - 1) % ScreenCount());
}

// The index must lie between 0 and ScreenCount() - 1, as it isn't checked here; Next and Previous
// keep to that range.
void SocialGallery::Show(int index) {
  // The old screen has to go before the new one is presented, because a presenter may refuse while
  // another of its kind is up, as the player's profile does.
  if (_current) _current->DismissNow();
  _shown = index;
  const auto& screen = Screens()[static_cast<size_t>(index)];
  if (_caption) _caption->SetText(screen.caption);
  _current = screen.present();
}

}  // namespace Tarnix::Game
