/*
 * Declares the rows of the friends dialog in three groups, for received gifts, item requests and
 * friends, and a plain set for tests. Each group splits into a data source that supplies ready
 * texts, a delegate that takes taps, a config that carries references to both, a controller that
 * implements them and a pooled view that shows them. The list asks a controller for its element
 * name and its configuration, and the view works only through the interfaces in that config.
 * Friends share one config between two kinds of row, told apart by which data source is set. In
 * the gift, request and playing rows an update event leads from the controller back to the view,
 * so a source must change its state before it raises the event.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/subscription.h"
#include "core/events/qz_event.h"
#include "core/forward.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "features/social/lists/social_collection_view.h"
#include "features/social/profiles/friend_profile_opener.h"
#include "ui/forward.h"

namespace Tarnix {
class GiftMessage;
class IFBUserProfile;
class ReceivedRequestMessage;
}  // namespace Tarnix

namespace Tarnix::Game::Items {
class ISocialGiftAppItem;
}  // namespace Tarnix::Game::Items

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

namespace Tarnix::Social {

class IAppFriendProfileData;

// A received gift.

/// A row's friend picture on its way. Putting the row away ends the load, and with it the picture
/// that it had hidden: `Resume`, from the row's `OnEnable`, loads it again.
class FriendPictureLoad {
 public:
  // The image should not be null: the views test theirs first, and Resume takes a null one to mean
  // that no load is wanted.
  void Start(Behaviour& row, Ref<Image> image, std::string fbuid);
  void Resume(Behaviour& row);
  void Stop();

 private:
  Ref<Image> _image;
  // Kept after the routine has started, because Resume needs it to ask for the same picture again.
  std::string _fbuid;
  // Null when no load is wanted, false while one is owed, true once it has ended, with a picture
  // or without. It is shared with the routine, which can then set it without a pointer back to
  // this object.
  std::shared_ptr<bool> _done;  // while one is asked for
  // Tells Resume whether the routine still runs. A handle that isn't running may mean finished,
  // cut off or never begun, and the flag above settles which.
  RoutineHandle _load;
};

// The getters give the state of the moment and the view keeps no copy to compare with, so an
// implementation must raise the event after each change that should be seen.
class ISocialRowFriendGiftViewDataSource : public virtual Object {
 public:
  virtual Core::QzEvent<>& DataSourceUpdated() = 0;
  virtual std::string GiftImage() const = 0;
  virtual std::string GiftDescription() const = 0;
  virtual std::string GiftButtonDescription() const = 0;
  virtual bool GiftButtonEnabled() const = 0;
};

class ISocialRowFriendGiftViewDelegate : public virtual Object {
 public:
  // The index is the row's place in the list, for a delegate that serves several rows; the
  // controller below has one gift and ignores it.
  virtual void GiftAcceptTappedOnIndex(int index) = 0;
};

class SocialRowFriendGiftViewConfig {
 public:
  // May be null: the view then stays unbound and draws nothing new.
  Ref<ISocialRowFriendGiftViewDataSource> viewDataSource;
  Ref<ISocialRowFriendGiftViewDelegate> viewDelegate;
};

/// A gift that a friend sent: accepting it pays it, once.
class SocialRowFriendGiftViewController final
    : public ISocialRowViewController<SocialRowFriendGiftViewConfig>,
      public ISocialRowFriendGiftViewDataSource,
      public ISocialRowFriendGiftViewDelegate {
 public:
  // Has to match the name of the template that the list builds the row from.
  static constexpr char kElementName[] = "social_row_friend_gift_view";
  // Handed to the gifting model as it stands, not looked up by key as the row's labels are.
  static constexpr char kDialogTitle[] = "Accept";

  // The message must not be null, as its item id is read at once. An item id that the catalogue
  // lacks is fine and gives the null gift.
  explicit SocialRowFriendGiftViewController(Ref<GiftMessage> giftMessage);

  // The values are matched by position: the first is the data source, the second the delegate.
  // Both refer to this controller, so a configured view keeps it alive.
  SocialRowFriendGiftViewConfig GetConfiguration() override { return {this, this}; }
  std::string GetElementName() const override { return kElementName; }
  Core::QzEvent<>& DataSourceUpdated() override { return _dataSourceUpdated; }
  std::string GiftImage() const override;
  std::string GiftDescription() const override;
  std::string GiftButtonDescription() const override;
  bool GiftButtonEnabled() const override { return _giftButtonEnabled; }
  void GiftAcceptTappedOnIndex(int index) override;

 private:
  Core::QzEvent<> _dataSourceUpdated;
  // Starts true and turns false once, when an accept is answered. No path sets it back, so a gift
  // that was accepted stays closed.
  bool _giftButtonEnabled = true;
  // Must stay declared before the item: members are built in this order, and the item is looked up
  // by the id in this message after the constructor's argument has been moved away.
  Ref<GiftMessage> _giftMessage;
  Ref<Game::Items::ISocialGiftAppItem> _giftItem;
};

// Keeps no state of the gift itself: the texts and the button come from the source at each
// refresh, and a tap goes to the delegate. That is what lets one view serve many gifts in turn.
class SocialRowFriendGiftView final : public Behaviour,
                                      public ISocialRowView<SocialRowFriendGiftViewConfig>,
                                      public IDisposableRowView,
                                      public Core::IPooledPart {
 public:
  static void Describe(Fields<SocialRowFriendGiftView>& fields);
  /// Lets go of the row it showed: the list recycles it for another.
  void Forget() override;

  void Configure(const SocialRowFriendGiftViewConfig& config) override;
  void Dispose() override;
  // Bound by name in Describe, so it can be in use although no C++ code calls it.
  void OnGiftAccepted();

 private:
  void Refresh();

  Ref<UI::FontController> _descriptionLabel;
  Ref<UI::FontController> _acceptGiftButtonLabel;
  Ref<Image> _giftItemImage;
  Ref<Selectable> _acceptGiftButton;
  // Null before the first Configure and after Forget; a tap then does nothing.
  Ref<ISocialRowFriendGiftViewDelegate> _viewDelegate;
  Ref<ISocialRowFriendGiftViewDataSource> _viewDataSource;
  // Holds at most one subscription, to the source above. Configure ends the old one before it
  // takes the next, or the view would also redraw for a gift it no longer shows.
  Subscription _updated;
};

// A received item request.

class ISocialRowFriendRequestViewDataSource : public virtual Object {
 public:
  virtual Core::QzEvent<>& DataSourceUpdated() = 0;
  virtual std::string Name() const = 0;
  virtual std::string LevelInfo() const = 0;
  virtual std::string FriendFbuid() const = 0;
  virtual std::string Description() const = 0;
  virtual std::string IgnoreButton() const = 0;
  virtual std::string SendButton() const = 0;
  // This and IsRequestAccepted must not both be true. Both false means that the request is still
  // open, and only then does the view enable its buttons.
  virtual bool IsRequestIgnored() const = 0;
  virtual bool IsRequestAccepted() const = 0;
};

class ISocialRowFriendRequestViewDelegate : public virtual Object {
 public:
  virtual void IgnoreRequestTapped(int index) = 0;
  virtual void AcceptItemRequestTapped(int index) = 0;
};

class SocialRowFriendRequestViewConfig {
 public:
  Ref<ISocialRowFriendRequestViewDataSource> viewDataSource;
  Ref<ISocialRowFriendRequestViewDelegate> viewDelegate;
};

/// What a friend asked the player for: send it, or ignore it.
class SocialRowFriendRequestViewController final
    : public ISocialRowViewController<SocialRowFriendRequestViewConfig>,
      public ISocialRowFriendRequestViewDataSource,
      public ISocialRowFriendRequestViewDelegate {
 public:
  static constexpr char kElementName[] = "social_row_friend_request_view";
  static constexpr char kDialogTitle[] = "Accept";

  // The request must not be null, since its item id is read here. The friend data may be: the row
  // then shows the null profile's name, level and id.
  SocialRowFriendRequestViewController(Ref<ReceivedRequestMessage> requestMessage,
                                       Ref<IAppFriendProfileData> friendData);

  SocialRowFriendRequestViewConfig GetConfiguration() override { return {this, this}; }
  std::string GetElementName() const override { return kElementName; }
  Core::QzEvent<>& DataSourceUpdated() override { return _dataSourceUpdated; }
  std::string Name() const override;
  std::string LevelInfo() const override;
  std::string FriendFbuid() const override;
  std::string Description() const override;
  std::string IgnoreButton() const override;
  std::string SendButton() const override;
  bool IsRequestIgnored() const override { return _isRequestIgnored; }
  bool IsRequestAccepted() const override { return _isRequestAccepted; }
  // The index is ignored here and in the accept handler, for the controller knows its one request.
  // The flags change only when the model answers, so the buttons stay enabled until then.
  void IgnoreRequestTapped(int index) override;
  void AcceptItemRequestTapped(int index) override;

 private:
  Core::QzEvent<> _dataSourceUpdated;
  // Set together with the accepted flag in the callbacks, one true and the other false; before any
  // answer both are false.
  bool _isRequestIgnored = false;
  bool _isRequestAccepted = false;
  // Never null after construction, so the getters use it without a test.
  Ref<IAppFriendProfileData> _friendData;
  // Declared before the item for the same reason as in the gift controller: the item's id is read
  // from it during construction.
  Ref<ReceivedRequestMessage> _requestMessage;
  Ref<Game::Items::ISocialGiftAppItem> _requestItem;
};

// Shows the friend and the request in two steps: the name, level and picture once at Configure,
// the description and the buttons again at each update.
class SocialRowFriendRequestView final : public Behaviour,
                                         public ISocialRowView<SocialRowFriendRequestViewConfig>,
                                         public IDisposableRowView,
                                         public Core::IPooledPart {
 public:
  static void Describe(Fields<SocialRowFriendRequestView>& fields);
  /// Lets go of the row it showed: the list recycles it for another.
  void Forget() override;

  void Configure(const SocialRowFriendRequestViewConfig& config) override;
  void Dispose() override;
  void OnIgnoreTapped();
  void OnSendTapped();

 private:
  void OnEnable() override { _picture.Resume(*this); }
  // Sets the description too, since it changes with the buttons once the request is answered.
  void RefreshButtons();

  Ref<UI::FontController> _nameLabel;
  Ref<UI::FontController> _levelLabel;
  Ref<UI::FontController> _descriptionLabel;
  Ref<Image> _profileImage;
  Ref<Selectable> _ignoreButton;
  Ref<Selectable> _acceptButton;
  Ref<UI::FontController> _ignoreButtonText;
  Ref<UI::FontController> _acceptButtonText;
  // Bound to this view and not to the request, so it has to be stopped when the row is recycled.
  FriendPictureLoad _picture;
  Ref<ISocialRowFriendRequestViewDelegate> _viewDelegate;
  Ref<ISocialRowFriendRequestViewDataSource> _viewDataSource;
  Subscription _updated;
};

// A friend, who plays or may be invited.

class ISocialRowViewFriendDelegate : public virtual Object {
 public:
  // Both kinds of friend row use this one delegate, and each controller leaves the calls that
  // don't apply to it empty. A view may therefore pass on any tap without knowing which friend it
  // shows.
  virtual void PresentGameCustomizationHUDView(
      const Ref<Game::GameCustomization::GameCustomizationHUDView>& view) = 0;
  virtual void DismissGameCustomizationHUDView() = 0;
  virtual void InviteTapped() = 0;
  virtual void ProfileViewTapped() = 0;
  virtual void GiftTapped() = 0;
};

// Has no update event, unlike the source for a friend who plays: this row is drawn once at
// Configure and stays as it is.
class ISocialRowViewFriendNotPlayingGameDataSource : public virtual Object {
 public:
  virtual std::string Name() const = 0;
  // Entries belong to the view's images by position, and an empty entry asks for the default
  // sprite. Leaving an entry out instead would shift the later links to the wrong images.
  virtual std::vector<std::string> ProfileImageURLS() const = 0;
};

// Adds the id that the controllers need for gifts and invitations. The view is given the base
// interface and never sees it.
class IAppSocialRowViewFriend : public virtual ISocialRowViewFriendNotPlayingGameDataSource {
 public:
  virtual std::string Fbuid() const = 0;
};

class ISocialRowViewFriendPlayingGameDataSource : public virtual Object {
 public:
  virtual Core::QzEvent<>& DataSourceUpdated() = 0;
  virtual bool GiftButtonEnabled() const = 0;
  // The view asks for this once at Configure and keeps the reference, so a different profile
  // object would show only after the next Configure.
  virtual Ref<IAppFriendProfileData> FriendProfileData() const = 0;
};

// The controllers fill it by member name, and C++ requires such initializers to follow the
// declaration order, so moving a member breaks them. They set one of the two sources and leave the
// other null, and each view takes only its own.
struct SocialRowViewFriendConfig {
  Ref<ISocialRowViewFriendNotPlayingGameDataSource> viewFriendNotPlayingGameDataSource;
  Ref<ISocialRowViewFriendDelegate> viewDelegate;
  Ref<ISocialRowViewFriendPlayingGameDataSource> viewFriendPlayingGameDataSource;
};

/// A Facebook friend as a row shows them: the name and the picture's link.
class SocialRowViewFriendData final : public IAppSocialRowViewFriend {
 public:
  // A null profile is allowed and gives an empty name, an empty id and no links.
  explicit SocialRowViewFriendData(Ref<::Tarnix::IFBUserProfile> profile);

  std::string Name() const override;
  std::string Fbuid() const override;
  std::vector<std::string> ProfileImageURLS() const override { return _profileImageUrls; }

 private:
  Ref<::Tarnix::IFBUserProfile> _profile;
  // Taken once at construction, whereas the name and the id are read from the profile at each
  // call.
  std::vector<std::string> _profileImageUrls;
};

/// A friend who plays: their numbers, a gift to send and their profile to open.
class SocialRowViewFriendPlayingGameController final
    : public ISocialRowViewController<SocialRowViewFriendConfig>,
      public ISocialRowViewFriendPlayingGameDataSource,
      public ISocialRowViewFriendDelegate,
      public IGiftChooseViewControllerListener,
      public Game::IFriendProfileViewControllerListener {
 public:
  static constexpr char kElementName[] = "social_row_friend_playing_view";

  // Either argument may be null. Without friend data a gift is offered to an empty id; without
  // profile data the null profile supplies the numbers.
  SocialRowViewFriendPlayingGameController(Ref<IAppSocialRowViewFriend> friendData,
                                           Ref<IAppFriendProfileData> friendProfileData);

  SocialRowViewFriendConfig GetConfiguration() override;
  std::string GetElementName() const override { return kElementName; }
  Core::QzEvent<>& DataSourceUpdated() override { return _dataSourceUpdated; }
  bool GiftButtonEnabled() const override;
  Ref<IAppFriendProfileData> FriendProfileData() const override { return _friendProfileData; }

  void PresentGameCustomizationHUDView(
      const Ref<Game::GameCustomization::GameCustomizationHUDView>& view) override;
  void DismissGameCustomizationHUDView() override;
  // A friend who already plays has nothing to be invited to.
  void InviteTapped() override {}
  void ProfileViewTapped() override;
  void GiftTapped() override;

  void HandleGiftSendSucceeded(const Ref<Game::Items::ISocialGiftAppItem>& giftItem) override;
  // A gift that failed or was cancelled raises no update, so the row stays as drawn; only the two
  // success handlers make the view ask again.
  void HandleGiftSendFailed() override {}
  void HandleGiftSendCanceled() override {}
  void HandleFriendProfileGiftSendSucceeded() override;

 private:
  Core::QzEvent<> _dataSourceUpdated;
  Ref<IAppSocialRowViewFriend> _friendData;
  // Must come before the customization controller below, whose delegate is built from the id
  // selected in this profile.
  Ref<IAppFriendProfileData> _friendProfileData;
  // Made once with the row's controller and then given a view each time the row is shown, so it
  // outlasts any single pooled view.
  Ref<Game::GameCustomization::GameCustomizationHUDViewController>
      _gameCustomizationHUDViewController;
};

// Listens to its source so that the gift button follows a gift sent from the row or from the
// profile.
class SocialRowFriendPlayingGameView final : public Behaviour,
                                             public ISocialRowView<SocialRowViewFriendConfig>,
                                             public IDisposableRowView,
                                             public Core::IPooledPart {
 public:
  static void Describe(Fields<SocialRowFriendPlayingGameView>& fields);
  /// Lets go of the row it showed: the list recycles it for another.
  void Forget() override;

  void Configure(const SocialRowViewFriendConfig& config) override;
  // Also takes down the customization shown for the friend, which Forget alone does not.
  void Dispose() override;
  void OnSendGiftPressed();
  void OnViewProfilePressed();

 private:
  void OnEnable() override { _picture.Resume(*this); }
  void Refresh();

  Ref<Image> _profileImage;
  FriendPictureLoad _picture;
  Ref<UI::FontController> _nameLabel;
  Ref<UI::FontController> _levelLabel;
  Ref<UI::FontController> _bingosLabel;
  Ref<UI::FontController> _cardsPlayedLabel;
  Ref<Selectable> _giftButton;
  Ref<Game::GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  // Taken from the source at Configure. Refresh does nothing while it is null, so the labels are
  // never filled from half a config.
  Ref<IAppFriendProfileData> _friendProfileData;
  Ref<ISocialRowViewFriendPlayingGameDataSource> _viewDataSource;
  Ref<ISocialRowViewFriendDelegate> _viewDelegate;
  Subscription _updated;
};

/// A friend who doesn't play yet, to invite.
class SocialRowViewFriendNotPlayingGameController final
    : public ISocialRowViewController<SocialRowViewFriendConfig>,
      public ISocialRowViewFriendDelegate {
 public:
  static constexpr char kElementName[] = "social_row_friend_not_playing_view";

  // The friend data may be null: the view then finds no source to show, and InviteTapped returns
  // at once.
  explicit SocialRowViewFriendNotPlayingGameController(Ref<IAppSocialRowViewFriend> friendData)
      : _friendData(std::move(friendData)) {}

  SocialRowViewFriendConfig GetConfiguration() override;
  std::string GetElementName() const override { return kElementName; }

  void PresentGameCustomizationHUDView(
      const Ref<Game::GameCustomization::GameCustomizationHUDView>&) override {}
  void DismissGameCustomizationHUDView() override {}
  void InviteTapped() override;
  // Profile and gift taps do nothing on this row, as both are meant for friends who play.
  void ProfileViewTapped() override {}
  void GiftTapped() override {}

 private:
  Ref<IAppSocialRowViewFriend> _friendData;
  /// The row stays up while the request goes: a second finger would invite the friend again.
  Time::OncePerFrame _invites;
};

// Has no Dispose, unlike the other rows, because it subscribes to nothing; its picture loads are
// ended by the next row's LoadPictures.
class SocialRowFriendView final : public Behaviour,
                                  public ISocialRowView<SocialRowViewFriendConfig>,
                                  public Core::IPooledPart {
 public:
  static void Describe(Fields<SocialRowFriendView>& fields);
  /// Lets go of the row it showed: the list recycles it for another.
  void Forget() override;

  void Configure(const SocialRowViewFriendConfig& config) override;
  void OnInviteTapped();
  void OnProfileViewTapped();
  void OnGiftTapped();

 private:
  void LoadPictures();

  Ref<UI::FontController> _nameLabel;
  // Filled from the links by position. Single entries may be null, and those are skipped.
  std::vector<Ref<Image>> _profileImages;
  // The sprite for an image whose link is empty, not for one that has no link at all; that one
  // gets the template's picture.
  std::string _defaultSpriteName;
  // Kept only so that the loads can be stopped when the view takes its next friend.
  std::vector<Ref<Core::ICoroutineHelper>> _pictureLoads;
  Ref<ISocialRowViewFriendNotPlayingGameDataSource> _viewDataSource;
  Ref<ISocialRowViewFriendDelegate> _viewDelegate;
};

// The rows of a list view beyond the dialog's three.

class TestSocialRowViewConfig {};

class TestSocialRowViewController final : public ISocialRowViewController<TestSocialRowViewConfig> {
 public:
  TestSocialRowViewConfig GetConfiguration() override { return {}; }
  std::string GetElementName() const override {
    // Borrows the name of the request row, so these rows need no template of their own.
    return SocialRowFriendRequestViewController::kElementName;
  }
};

// Ignores its config, which is empty, so a list can be filled without any data behind it.
class TestSocialRowView final : public Behaviour, public ISocialRowView<TestSocialRowViewConfig> {
 public:
  static void Describe(Fields<TestSocialRowView>&) {}
  void Configure(const TestSocialRowViewConfig&) override {}
};

}  // namespace Tarnix::Social
