#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/social/lists/social_collection_view.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/view_events.h"

namespace Tarnix {
class IFBUserProfile;
}  // namespace Tarnix

namespace Tarnix::Social {

/// The item that the player asks friends for; the stores that offer asking are one.
class ISocialRequestItemProvider : public virtual Object {
 public:
  virtual int SocialRequestItemId() const = 0;
  virtual std::string SocialRequestItemName() const = 0;
  virtual std::string SocialRequestItemImage() const = 0;
};

class ISocialRequestViewDataSource : public virtual Object {
 public:
  virtual Ref<ISocialRequestItemProvider> ItemProvider() const = 0;
  virtual bool ShouldEnableRequestButton() const = 0;
};

class ISocialRequestViewDelegate : public virtual Object {
 public:
  virtual void PresentFriendList(const Ref<SocialCollectionView>& listContainer) = 0;
  virtual void SendItemRequestToFriends() = 0;
};

class ISocialCollectionViewControllerDelegate : public virtual Object {
 public:
  virtual void HandleRowSelected(int index, bool selected) = 0;
};

class ISocialRequestRecipientRowViewDelegate : public virtual Object {
 public:
  virtual void OnRowSelected(int index, bool selected) = 0;
};

/// What a recipient row shows of one friend.
class ISocialRequestRecipientRowViewDataSource {
 public:
  virtual ~ISocialRequestRecipientRowViewDataSource() = default;
  virtual const std::string& Name() const = 0;
  virtual const std::string& Fbuid() const = 0;
};

/// One friend as a row shows it, held by value in the row's configuration.
class SocialRequestRecipientRowViewData final : public ISocialRequestRecipientRowViewDataSource {
 public:
  SocialRequestRecipientRowViewData() = default;
  SocialRequestRecipientRowViewData(std::string name, std::string fbuid)
      : _name(std::move(name)), _fbuid(std::move(fbuid)) {}
  SocialRequestRecipientRowViewData(const SocialRequestRecipientRowViewData&) = default;
  SocialRequestRecipientRowViewData& operator=(const SocialRequestRecipientRowViewData&) = default;

  const std::string& Name() const override { return _name; }
  const std::string& Fbuid() const override { return _fbuid; }

 private:
  std::string _name;
  std::string _fbuid;
};

struct SocialRequestRecipientRowViewConfig {
  SocialRequestRecipientRowViewData rowViewDataSource;
  Ref<ISocialRequestRecipientRowViewDelegate> rowViewDelegate;
  bool isSelected = false;
};

/// One friend who may be asked: picture, name and a check box.
class SocialRequestRecipientRowView final : public Behaviour, public UI::ICollectionViewElement {
 public:
  static void Describe(Fields<SocialRequestRecipientRowView>& fields);
  void Configure(const SocialRequestRecipientRowViewConfig& config);
  /// Each change of its box, which it is handed.
  void OnRecipientRowSelected(const Ref<Toggle>& toggle);

 private:
  Routine DownloadPicture(std::string fbuid);

  Ref<UI::FontController> _nameLabel;
  Ref<Image> _profileImage;
  std::string _defaultSpriteName;
  Ref<Toggle> _toggle;
  Ref<ISocialRequestRecipientRowViewDelegate> _viewDelegate;
  /// The friend's picture on its way, run by the row itself.
  RoutineHandle _pictureDownload;
  Subscription _toggleChanges;
};

/// The friends that the dialog lists, in its order: one list, which the dialog and its list of rows
/// share.
using SocialRequestFriendList = std::vector<Ref<::Tarnix::IFBUserProfile>>;

/// The friends of the dialog and which of them are chosen, in the order of their choosing.
class SocialRequestCollectionViewController final : public UI::ICollectionViewDataProvider,
                                                    public UI::ICollectionElementCallbackSubscriber,
                                                    public ISocialRequestRecipientRowViewDelegate {
 public:
  static constexpr char kElementName[] = "item_request_recipient_row_view";
  static constexpr UI::Size kCellSize{315, 80};

  SocialRequestCollectionViewController(
      std::shared_ptr<const SocialRequestFriendList> requestableFriends,
      Ref<SocialCollectionView> collectionView,
      Ref<ISocialCollectionViewControllerDelegate> delegate);

  void ReloadData();
  /// Forgets the choice, and lets go of the list and of the dialog.
  void Dismiss();

  int GetElementsCount() override { return static_cast<int>(_requestableFriends->size()); }
  std::string GetElementName(int) override { return kElementName; }
  std::string GetStandinName(int) override { return "--------------"; }
  UI::Size GetElementSize(int) override { return kCellSize; }
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement&) override {}
  void OnRowSelected(int index, bool selected) override;

  const SocialRequestFriendList& RequestableFriends() const { return *_requestableFriends; }

  /// Row indexes in the order in which they were chosen.
  std::vector<int> SelectedIndexes;

 private:
  /// The dialog's own list of friends, as it sorted them, held with it.
  std::shared_ptr<const SocialRequestFriendList> _requestableFriends;
  Ref<SocialCollectionView> _collectionView;
  // The dialog that owns this list: held back weakly, so that a dialog let go without its
  // dismissal doesn't keep itself alive through the list.
  Weak<ISocialCollectionViewControllerDelegate> _delegate;
};

/// The dialog: the item, and the friends to ask for it, with the button that asks them.
class SocialRequestView final : public Behaviour, public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<SocialRequestView>& fields);

  void Configure(Ref<ISocialRequestViewDelegate> delegate,
                 Ref<ISocialRequestViewDataSource> dataSource);
  void RefreshRequestButton();
  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;
  void OnDestroy() override;
  void OnRequestButtonPressed();

 private:
  Ref<UI::FontController> _requestItemName;
  Ref<Image> _requestItemImage;
  /// What holds the list of friends.
  Ref<SceneObject> _listContainer;
  Ref<SocialCollectionView> _collectionView;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<Selectable> _requestButton;
  Ref<ISocialRequestViewDelegate> _delegate;
  Ref<ISocialRequestViewDataSource> _dataSource;
  Subscription _viewEvents;
};

}  // namespace Tarnix::Social

namespace Tarnix::Game::Social {

using ::Tarnix::Social::ISocialCollectionViewControllerDelegate;
using ::Tarnix::Social::ISocialRequestItemProvider;
using ::Tarnix::Social::ISocialRequestViewDataSource;
using ::Tarnix::Social::ISocialRequestViewDelegate;
using ::Tarnix::Social::SocialCollectionView;
using ::Tarnix::Social::SocialRequestCollectionViewController;
using ::Tarnix::Social::SocialRequestFriendList;
using ::Tarnix::Social::SocialRequestView;

/// Asks several friends at once for one item, through the gifting model, which keeps to what the
/// server still allows. It closes as soon as the requests are handed over.
class SocialRequestViewController final : public UI::DialogController,
                                          public ISocialRequestViewDelegate,
                                          public ISocialRequestViewDataSource,
                                          public ISocialCollectionViewControllerDelegate {
 public:
  static constexpr char kViewPrefabName[] = "item_request_dialog";
  static constexpr char kDialogTitle[] = "Send";

  /// Sorts the list that it is handed in place, by name in ordinal order, a friend without a name
  /// first, and keeps it. A store hands over the list that the gifting model made for it.
  SocialRequestViewController(Ref<ISocialRequestItemProvider> itemProvider,
                              SocialRequestFriendList requestableFriendList);

  static void Present(const Ref<SocialRequestViewController>& controller,
                      UI::ViewPresentation type);

  Ref<ISocialRequestItemProvider> ItemProvider() const override { return _itemProvider; }
  bool ShouldEnableRequestButton() const override;
  void PresentFriendList(const Ref<SocialCollectionView>& listContainer) override;
  void SendItemRequestToFriends() override;
  void HandleRowSelected(int index, bool selected) override;

  const SocialRequestFriendList& RequestableFriends() const { return *_requestableFriendList; }
  const Ref<SocialRequestCollectionViewController>& CollectionViewController() const {
    return _collectionViewController;
  }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;

  Ref<SocialRequestView> _socialRequestView;
  Ref<ISocialRequestItemProvider> _itemProvider;
  Ref<SocialRequestCollectionViewController> _collectionViewController;
  std::shared_ptr<SocialRequestFriendList> _requestableFriendList;
};

}  // namespace Tarnix::Game::Social
