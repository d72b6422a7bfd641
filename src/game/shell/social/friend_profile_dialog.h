#pragma once

#include <string>
#include <vector>

#include "core/forward.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "features/social/gifting/gift_choose_dialog.h"
#include "features/social/profiles/friend_profile_opener.h"
#include "game_data/rooms/room_list.h"
#include "ui/collections/collection_view_interfaces.h"
#include "ui/dialogs/dialog_controller.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"

namespace Tarnix::Social {
class IAppFriendProfileData;
}  // namespace Tarnix::Social

namespace Tarnix::Game::GameCustomization {
class GameCustomizationHUDView;
class GameCustomizationHUDViewController;
}  // namespace Tarnix::Game::GameCustomization

namespace Tarnix::Game {

/// A list of collection-view rows: what it shows and who fills the rows in. The two lists of the
/// profile take the same two things, so their two configurations are this one record by two names.
struct FriendListViewConfig {
  Ref<UI::ICollectionViewDataProvider> dataProvider;
  Ref<UI::ICollectionElementCallbackSubscriber> callBackSubscriber;
};
using FriendAchievementCollectionViewConfig = FriendListViewConfig;
using FriendCollectionListViewConfig = FriendListViewConfig;

struct FriendAchievementItemViewConfig {
  std::string achievementImageName;
};

struct FriendCollectionListItemViewConfig {
  std::string roomName;
  std::string collectionLevelBannerImageName;
  std::string collectionLevelTitle;
  std::string collectionProgressLabel;
};

/// The friend's completed goals, as their pictures.
class FriendAchievementCollectionView final : public Behaviour,
                                              public UI::IConfigurable<FriendListViewConfig> {
 public:
  static void Describe(Fields<FriendAchievementCollectionView>& fields);
  void Configure(const FriendListViewConfig& config) override;
  /// The dialog is kept for the next friend: closed, its list lets go of the one that filled it.
  void Release();
  const Ref<UI::CollectionView>& CollectionView() const { return _collectionView; }

 private:
  Ref<UI::CollectionView> _collectionView;
};

class FriendAchievementItemView final : public Behaviour, public UI::ICollectionViewElement {
 public:
  static void Describe(Fields<FriendAchievementItemView>& fields);
  const Ref<Image>& AchievementImage() const { return _achievementImage; }
  /// Loads the goal's picture; an empty name leaves the place without one.
  void Configure(const FriendAchievementItemViewConfig& config);

 private:
  Ref<Image> _achievementImage;
  std::vector<Ref<Core::ICoroutineHelper>> _pictureLoads;
};

class FriendAchievementCollectionViewController final
    : public UI::ICollectionViewDataProvider,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<std::string> {
 public:
  static constexpr UI::Size kCellSize{62, 65};

  FriendAchievementCollectionViewController(Ref<FriendAchievementCollectionView> view,
                                            std::vector<int> completedQuestIds);
  void Configure();
  /// At the dialog's close.
  void Release();

  int GetElementsCount() override { return static_cast<int>(_completedQuestIds.size()); }
  std::string GetElementName(int) override { return "friend_profile_achievement_item_view"; }
  std::string GetStandinName(int) override { return "----------"; }
  UI::Size GetElementSize(int) override { return kCellSize; }
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement&) override {}
  /// The picture of the goal at the index; empty for one that the quests don't know.
  std::string GetElementData(int index) override;
  const std::vector<int>& CompletedQuestIds() const { return _completedQuestIds; }

 private:
  Ref<FriendAchievementCollectionView> _friendAchievementCollectionView;
  std::vector<int> _completedQuestIds;
};

class IFriendCollectionListViewControllerDataSource : public virtual Object {
 public:
  /// The rooms listed. Read through `GetRooms`: a member named `Rooms` would change what the name
  /// of the type that it returns means inside every class that derives from this, which C++
  /// forbids.
  virtual Rooms GetRooms() const = 0;
  virtual std::string GetCollectionLevelBannerImageName(int roomId) const = 0;
  virtual std::string GetCollectionLevelTitle(int roomId) const = 0;
  virtual std::string GetCollectionProgressText(int roomId) const = 0;
};

struct FriendCollectionListRowViewData {
  std::string collectionName;
  std::string collectionLevelBannerImageName;
  std::string collectionLevelTitle;
  std::string progressText;
};

/// The friend's collection level and progress in each room of the first world.
class FriendCollectionListView final : public Behaviour,
                                       public UI::IConfigurable<FriendListViewConfig> {
 public:
  static void Describe(Fields<FriendCollectionListView>& fields);
  void Configure(const FriendListViewConfig& config) override;
  /// Empties the list, which lets go of the one that filled it: the dialog is kept for the next
  /// friend.
  void Cleanup();

 private:
  Ref<UI::CollectionView> _collectionView;
};

class FriendCollectionListItemView final : public Behaviour, public UI::ICollectionViewElement {
 public:
  static void Describe(Fields<FriendCollectionListItemView>& fields);
  void Configure(const FriendCollectionListItemViewConfig& config);
  /// Stops the banner's load: a row going back to its pool must not be painted later.
  void Cleanup();

 private:
  Ref<UI::FontController> _roomName;
  Ref<Image> _collectionLevelBanner;
  Ref<UI::FontController> _collectionLevelTitle;
  Ref<UI::FontController> _collectionProgressLabel;
  Ref<Core::ICoroutineHelper> _bannerLoad;
};

class FriendCollectionListViewController final
    : public UI::ICollectionViewDataProvider,
      public UI::ICollectionElementCallbackSubscriber,
      public UI::ICollectionElementDataProvider<FriendCollectionListRowViewData> {
 public:
  static constexpr UI::Size kCellSize{412, 90};

  FriendCollectionListViewController(Ref<FriendCollectionListView> view,
                                     Ref<IFriendCollectionListViewControllerDataSource> dataSource);
  void Configure();
  void Cleanup();
  FriendCollectionListRowViewData GetElementData(int index) override;

  int GetElementsCount() override { return static_cast<int>(_rooms.size()); }
  std::string GetElementName(int) override { return "friend_profile_collections_row_view"; }
  std::string GetStandinName(int) override { return "----------"; }
  UI::Size GetElementSize(int) override { return kCellSize; }
  void OnSetupElement(UI::ICollectionViewElement& element) override;
  void OnCleanupElement(UI::ICollectionViewElement& element) override;

 private:
  Ref<FriendCollectionListView> _collectionListView;
  // The profile that owns this list: held back weakly, so that a profile let go without its
  // dismissal doesn't keep itself alive through the list.
  Weak<IFriendCollectionListViewControllerDataSource> _dataSource;
  Rooms _rooms;
};

class IFriendProfileViewDataSource : public virtual Object {
 public:
  virtual bool GiftButtonEnabled() const = 0;
  virtual std::string Fbuid() const = 0;
  virtual std::string HeaderName() const = 0;
  virtual std::string Name() const = 0;
  virtual std::string Level() const = 0;
  virtual float ExperienceProgress() const = 0;
  virtual std::string CardsBingoedCount() const = 0;
  virtual std::string DaubsCount() const = 0;
  virtual std::string CardsPlayedCount() const = 0;
  virtual std::string BoostsUsedCount() const = 0;
  virtual std::string TournamentsCompleted() const = 0;
  virtual std::string HighestTournamentRank() const = 0;
};

class IFriendProfileViewDelegate : public virtual Object {
 public:
  virtual void PresentAchievementCollectionViewController(
      const Ref<FriendAchievementCollectionView>& view) = 0;
  virtual void PresentCollectionListViewController(const Ref<FriendCollectionListView>& view) = 0;
  virtual void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) = 0;
  virtual void OnCloseButtonPressed() = 0;
  virtual void OnSendGiftButtonPressed() = 0;
};

struct FriendProfileViewConfig {
  Ref<IFriendProfileViewDataSource> friendProfileViewDataSource;
  Ref<IFriendProfileViewDelegate> friendProfileViewDelegate;
};

/// Another player's profile. It only shows values and passes taps on.
class FriendProfileView final : public Behaviour,
                                public UI::IConfigurable<FriendProfileViewConfig>,
                                public UI::IViewShowBeginSubscriber {
 public:
  static void Describe(Fields<FriendProfileView>& fields);

  void Configure(const FriendProfileViewConfig& config) override;
  void OnViewShowBegin(SceneObject& view) override;
  void OnWake() override;
  /// The dialog is kept for the next friend: hidden, it lets go of the one it showed.
  void OnDisable() override { _delegate = nullptr; }
  void OnDestroy() override;
  void OnCloseButtonPressed();
  void OnSendGiftButtonPressed();
  const Ref<IFriendProfileViewDelegate>& Delegate() const { return _delegate; }

 private:
  Ref<UI::FontController> _headerName;
  Ref<UI::FontController> _userName;
  Ref<UI::FontController> _cardsBingoedCount;
  Ref<UI::FontController> _daubsCount;
  Ref<UI::FontController> _cardsPlayedCount;
  Ref<UI::FontController> _boostUsedCount;
  Ref<UI::FontController> _level;
  Ref<UI::FontController> _tournamentsCompleted;
  Ref<UI::FontController> _highestTournamentRank;
  Ref<Slider> _experienceSlider;
  Ref<Image> _avatarImage;
  std::string _defaultAvatarImageName;
  Ref<FriendAchievementCollectionView> _achievementCollectionView;
  Ref<FriendCollectionListView> _collectionListView;
  Ref<Selectable> _giftButton;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  Ref<UI::ViewShowHideHelper> _viewShowHideHelper;
  Ref<IFriendProfileViewDelegate> _delegate;
  Subscription _viewEvents;
};

/// Opens a friend's profile, with everything that the server sent of them.
class FriendProfileViewController final
    : public UI::DialogPresenter<UI::ReusableDialog>,
      public IFriendProfileViewDataSource,
      public IFriendProfileViewDelegate,
      public ::Tarnix::Social::IGiftChooseViewControllerListener,
      public IFriendCollectionListViewControllerDataSource {
 public:
  static constexpr char kViewPrefabName[] = "friend_profile_dialog";

  FriendProfileViewController(Ref<::Tarnix::Social::IAppFriendProfileData> profileData,
                              Ref<IFriendProfileViewControllerListener> listener);

  static void Present(const Ref<FriendProfileViewController>& controller,
                      UI::ViewPresentation type);
  void Refresh();

  bool GiftButtonEnabled() const override;
  std::string Fbuid() const override;
  std::string HeaderName() const override;
  std::string Name() const override;
  std::string Level() const override;
  float ExperienceProgress() const override;
  std::string CardsBingoedCount() const override;
  std::string DaubsCount() const override;
  std::string CardsPlayedCount() const override;
  std::string BoostsUsedCount() const override;
  std::string TournamentsCompleted() const override;
  std::string HighestTournamentRank() const override;

  void PresentAchievementCollectionViewController(
      const Ref<FriendAchievementCollectionView>& view) override;
  void PresentCollectionListViewController(const Ref<FriendCollectionListView>& view) override;
  void PresentGameCustomizationHUDView(
      const Ref<GameCustomization::GameCustomizationHUDView>& view) override;
  void OnCloseButtonPressed() override { Hide(); }
  void OnSendGiftButtonPressed() override;

  /// What the gift-choose dialog says of the gift.
  void HandleGiftSendSucceeded(const Ref<Items::ISocialGiftAppItem>& giftItem) override;
  void HandleGiftSendFailed() override { Refresh(); }
  void HandleGiftSendCanceled() override { Refresh(); }

  Rooms GetRooms() const override;
  std::string GetCollectionLevelBannerImageName(int roomId) const override;
  std::string GetCollectionLevelTitle(int roomId) const override;
  std::string GetCollectionProgressText(int roomId) const override;

 private:
  void OnViewCreated(UI::ReusableDialog& dialog) override;
  void OnDismissed() override;

  // The reusable dialog itself, while it exists, is the presenter's, which every dialog of the game
  // goes through; so are its template's name and the snapshot behind it.
  Ref<::Tarnix::Social::IAppFriendProfileData> _profileData;
  Ref<IFriendProfileViewControllerListener> _listener;
  Ref<GameCustomization::GameCustomizationHUDViewController> _gameCustomizationHUDViewController;
  Ref<FriendAchievementCollectionViewController> _achievementListViewController;
  Ref<FriendCollectionListViewController> _collectionListViewController;
  Ref<FriendProfileView> _friendProfileView;
};

}  // namespace Tarnix::Game
