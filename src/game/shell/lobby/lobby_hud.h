#pragma once

#include <limits>
#include <string>

#include "base/static.h"
#include "base/subscription.h"
#include "client/context/user_info.h"
#include "client/init/progress_notifier.h"
#include "engine/forward.h"
#include "engine/runtime/time.h"
#include "engine/scene/component.h"
#include "features/cosmetics/hud/game_customization_hud_view.h"
#include "features/quests/quest.h"
#include "game_data/rooms/room.h"
#include "ui/forward.h"
#include "ui/views/configurable.h"
#include "ui/views/view_events.h"
#include "ui/views/visibility_notifier.h"

namespace Tarnix::Core {
class SwipeData;
class SwipeHandler;
}  // namespace Tarnix::Core

namespace Tarnix::UI {
class ReusableRootView;
}  // namespace Tarnix::UI

namespace Tarnix::Ads {
class XPromoButton;
}  // namespace Tarnix::Ads

namespace Tarnix::Game::RewardedVideoAds {
class RewardedVideoAdsIcon;
}  // namespace Tarnix::Game::RewardedVideoAds

namespace Tarnix::Game::MysteryBox {
class ScratcherHUDView;
class ScratcherHUDViewController;
}  // namespace Tarnix::Game::MysteryBox

namespace Tarnix::Game::BingoEvents {
class LimitedTimeEventsTrayView;
class LimitedTimeEventsTrayViewController;
}  // namespace Tarnix::Game::BingoEvents

namespace Tarnix::Game::Slots {
class SlotsHUDView;
class SlotsHUDViewController;
}  // namespace Tarnix::Game::Slots

namespace Tarnix::Game {

class MysteryBoxHUDView;
class MysteryBoxHUDViewController;

namespace Lobby {
class LobbyRoomView;
class LobbyRoomViewController;
}  // namespace Lobby

namespace WorldMap {
class WorldMapView;
class WorldMapViewController;
}  // namespace WorldMap

namespace DailyBonus {
class DailyBonusModel;
}  // namespace DailyBonus

class ILobbyHUDViewControllerDataSource : public virtual Object {
 public:
  virtual Ref<IRoom> Room() const = 0;
  virtual int NumberOfRooms() const = 0;
  virtual std::string LobbyTypeTriggerName() const = 0;
};

class ILobbyHUDViewControllerDelegate : public virtual Object {
 public:
  virtual void OnRightButtonPressed() = 0;
  virtual void OnLeftButtonPressed() = 0;
};

class ILobbyHUDViewDataSource : public virtual Object {
 public:
  virtual std::string UserNameText() const = 0;
  virtual std::string FacebookUserId() const = 0;
  virtual std::string LobbyTypeTriggerName() const = 0;
  virtual bool IsScrollingEnabled() const = 0;
  virtual std::string UnseenQuestCompleteString() const = 0;
  virtual bool ShowUnseenQuestComplete() const = 0;
  virtual std::string SocialBadgeCountString() const = 0;
  virtual bool ShowSocialBadge() const = 0;
  virtual bool ShouldShowCoinSaleContainer() const = 0;
  virtual bool ShouldShowGemSaleContainer() const = 0;
  virtual std::string GemSaleText() const = 0;
};

// The sub-views inside the HUD, and the controllers that drive them; each may be absent.
struct LobbyHUDSubviews {
  Ref<Lobby::LobbyRoomView> lobbyRoomView;
  Ref<MysteryBoxHUDView> mysteryBoxHUDView;
  Ref<MysteryBox::ScratcherHUDView> scratcherHUDView;
  Ref<GameCustomization::GameCustomizationHUDView> gameCustomizationHUDView;
  Ref<Slots::SlotsHUDView> slotsHUDView;
  Ref<WorldMap::WorldMapView> worldMapView;
  Ref<BingoEvents::LimitedTimeEventsTrayView> limitedTimeEventsTrayView;
};

struct LobbyHUDSubviewControllers {
  Ref<Lobby::LobbyRoomViewController> lobbyRoomViewController;
  Ref<MysteryBoxHUDViewController> mysteryBoxHUDViewController;
  Ref<MysteryBox::ScratcherHUDViewController> scratcherHUDViewController;
  Ref<GameCustomization::GameCustomizationHUDViewController> gameCustomizationHUDViewController;
  Ref<Slots::SlotsHUDViewController> slotsHUDViewController;
  Ref<WorldMap::WorldMapViewController> worldMapViewController;
  Ref<BingoEvents::LimitedTimeEventsTrayViewController> limitedTimeEventsTrayViewController;
};

class ILobbyHUDViewDelegate : public virtual Object {
 public:
  virtual void OpenProfileDialog() = 0;
  virtual void OpenSettingsDialog() = 0;
  virtual void OpenSocialDialog() = 0;
  virtual void OnRightButtonPressed() = 0;
  virtual void OnLeftButtonPressed() = 0;
  virtual void OpenPowerUpStoreDialog() = 0;
  virtual void OpenKeysStoreDialog() = 0;
  virtual void OpenCoinsStoreDialog() = 0;
  virtual void OpenGemsStoreDialog() = 0;
  virtual void OpenTicketsStoreDialog() = 0;
  virtual void OpenAchievementsDialog() = 0;
  virtual void OpenCollectiblesDialog() = 0;
  virtual void OpenWatchToEarnDialog() = 0;
  virtual void OnWorldMapButtonPressed() = 0;
  virtual void OnLeaderboardButtonPressed() = 0;
  virtual void PresentSubviews(const LobbyHUDSubviews& subViews) = 0;
  /// The bar's help button, after what every lobby's bar has.
  virtual void OpenHelpDialog() = 0;
};

struct LobbyHUDViewConfig {
  std::string userLevel;
  int userLevelNumber = 0;  // on the star, where the words don't fit
  std::string moreTicketAmount;
  int64_t moreTicketRemainingTime = 0;
  float experienceProgress = 0;
  std::string powerUpInventoryAmount;
  bool showWorldContainer = false;
  Ref<ILobbyHUDViewDelegate> LobbyHUDViewDelegate;
  Ref<ILobbyHUDViewDataSource> LobbyHUDViewDataSource;
};

/// The tray of the advertising buttons: cross-promotion and watch-to-earn, folded or spread.
class LobbyAdTray final : public Behaviour {
 public:
  static constexpr char kOneAdState[] = "OneAdState";
  static constexpr char kTwoAdState[] = "TwoAdState";
  static constexpr char kExpanded[] = "Expanded";

  static void Describe(Fields<LobbyAdTray>& fields);

  void Expand();
  void Collapse();
  /// Once a frame: two fingers on the tray in one frame open it, rather than open it and shut it
  /// straight back.
  void OnExpandPress();
  /// Shows the buttons that have something to offer, then the tray's state.
  void Refresh();

  void OnWake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Apply();
  void ApplyButtons();
  void HandleVisibilityUpdate(bool visible);

  Ref<Tarnix::Ads::XPromoButton> _xpromoButton;
  Ref<RewardedVideoAds::RewardedVideoAdsIcon> _watchToEarnButton;
  Ref<Animator> _animator;
  bool _expanded = false;
  Time::OncePerFrame _presses;
  Subscriptions _buttons;
};

/// The frame of the lobby: the player's level and counters along the top, the room details in the
/// middle, the paging arrows at the sides and the entries to other features along the bottom.
class LobbyHUDView final : public Behaviour,
                           public UI::IConfigurable<LobbyHUDViewConfig>,
                           public UI::IViewShowBeginSubscriber,
                           public UI::IViewDismissSubscriber {
 public:
  static void Describe(Fields<LobbyHUDView>& fields);

  void Configure(const LobbyHUDViewConfig& config) override;
  void RefreshLevel(const std::string& userLevelText, int level);
  void RefreshPowerUpInventory(const std::string& powerUpInventoryAmount);
  void RefreshUnseenQuestCompleteView();
  /// The free tickets' pill: the time until the next bonus is due, or that it is ready.
  void RefreshMoreTicketTimer(int64_t moreTicketRemainingTime);
  void RefreshSocialBadgeView();
  void RefreshExperienceProgress(float experienceProgress);
  /// The gem button's badge: a sale, or no ads for a player who has bought nothing yet.
  void RefreshGemSale(bool show, const std::string& text);
  void PresentDailyBonusView();

  void OnViewShowBegin(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;
  void OnDestroy() override;

  void HandleSwipeEnded(const Ref<Core::SwipeData>& swipeData);
  void ExpandAdTray();
  /// Spreads the tray on screens wide enough for it.
  void UpdateAdTrayBasedOnAspectRatio();
  /// The frame's new size: the tray follows a window of a new shape. The frame also takes a new
  /// size when it is put away and shown again, and a tray that the player folded or opened stays
  /// as it was through that.
  void FollowTheWindowsShape();

 private:
  template <auto Method>
  void Forward();

  Ref<UI::FontController> _userNameLabel;
  Ref<Image> _avatarImage;
  std::string _defaultAvatarImageName;
  Ref<UI::FontController> _userLevelLabel;
  Ref<UI::FontController> _userLevelNumberLabel;
  Ref<UI::FontController> _moreTicketAmount;
  Ref<UI::CountdownLabel> _moreTicketTimer;
  Ref<SceneObject> _moreTicketReady;
  Ref<Slider> _experienceProgressSlider;
  Ref<SceneObject> _freePowerUpContainer;
  Ref<UI::FontController> _powerUpInventoryAmountLabel;
  Ref<SceneObject> _unseenQuestCompleteCountContainer;
  Ref<UI::FontController> _unseenQuestCompleteCount;
  Ref<SceneObject> _socialBadgeContainer;
  Ref<UI::FontController> _socialBadgeCountLabel;
  Ref<SceneObject> _gemSaleContainer;
  Ref<UI::FontController> _gemSaleText;
  Ref<SceneObject> _coinSaleContainer;
  Ref<SceneObject> _backToWorldContainer;
  Ref<Core::SwipeHandler> _swipeRectHandler;
  Ref<SceneObject> _leftButtonContainer;
  Ref<SceneObject> _rightButtonContainer;
  Ref<Lobby::LobbyRoomView> _lobbyRoomView;
  Ref<MysteryBoxHUDView> _mysteryBoxHUDView;
  Ref<MysteryBox::ScratcherHUDView> _scratcherHUDView;
  Ref<GameCustomization::GameCustomizationHUDView> _gameCustomizationHUDView;
  Ref<Slots::SlotsHUDView> _slotsHUDView;
  // Shown only in the HUD's "World" form, in place of the room's details.
  Ref<WorldMap::WorldMapView> _worldMapView;
  Ref<BingoEvents::LimitedTimeEventsTrayView> _limitedTimeEventsTrayView;
  Ref<Animator> _animator;  // may play a look of its own for each kind of lobby
  Ref<LobbyAdTray> _adTray;
  float _adTrayCollapseRatio = 1.5f;
  float _windowRatio = std::numeric_limits<float>::quiet_NaN();  // when the tray last followed it

  Ref<ILobbyHUDViewDelegate> _delegate;
  Ref<ILobbyHUDViewDataSource> _dataSource;
  Ref<UI::ViewShowHideHelper> _showHideHelper;
  std::string _lobbyTypeTriggerName;
  Subscription _viewEvents;
};

/// Drives the lobby's HUD for its owner, which tells it the room and turns the pages.
class LobbyHUDViewController final : public UI::IViewShowEndSubscriber,
                                     public UI::IViewDismissSubscriber,
                                     public ILobbyHUDViewDelegate,
                                     public ILobbyHUDViewDataSource,
                                     public Core::IProgressNotifier {
 public:
  static constexpr char kViewPrefabName[] = "lobby_hud_view";
  static constexpr char classicLobbyTriggerName[] = "Classic";
  static constexpr char specialLobbyTriggerName[] = "Special";
  static constexpr char tournamentLobbyTriggerName[] = "Tournament";
  static constexpr char highRollerLobbyTriggerName[] = "HighRoller";
  static constexpr char worldMapLobbyTriggerName[] = "World";

  LobbyHUDViewController(Ref<ILobbyHUDViewControllerDataSource> dataSource,
                         Ref<ILobbyHUDViewControllerDelegate> controllerDelegate,
                         LobbyHUDSubviewControllers subviewControllers);

  static void Present(const Ref<LobbyHUDViewController>& controller) { controller->ShowView(); }
  void ShowView();
  void Dismiss();
  void Refresh();
  float Progress() const override { return _viewShown ? 1 : 0; }
  const Ref<UI::ReusableRootView>& RootView() const { return _rootView; }
  const LobbyHUDSubviewControllers& SubviewControllers() const { return _subviewControllers; }

  void OnViewShowEnd(SceneObject& view) override;
  void OnViewDismiss(SceneObject& view) override;
  void AttachListeners();
  void DetachListeners();

  // What the view shows
  std::string UserNameText() const override;
  std::string FacebookUserId() const override;
  std::string LobbyTypeTriggerName() const override;
  bool IsScrollingEnabled() const override;
  std::string UnseenQuestCompleteString() const override;
  bool ShowUnseenQuestComplete() const override;
  std::string SocialBadgeCountString() const override;
  bool ShowSocialBadge() const override;
  bool ShouldShowCoinSaleContainer() const override { return false; }
  bool ShouldShowGemSaleContainer() const override;
  static bool ShouldShowAdsText();
  std::string GemSaleText() const override;
  int UserLevel() const;
  int MoreTicketAmount() const;
  std::string MoreTicketAmountText() const;
  int64_t MoreTicketRemainingTime() const;
  /// As the counters show it, which may trail a reward's flight.
  int64_t Experience() const;
  float ExperienceProgress() const;
  std::string PowerUpInventoryAmountString() const;
  Ref<IRoom> Room() const;

  // What its buttons do
  void OpenProfileDialog() override;
  void OpenSettingsDialog() override;
  void OpenSocialDialog() override;
  void OnRightButtonPressed() override;
  void OnLeftButtonPressed() override;
  void OpenPowerUpStoreDialog() override;
  void OpenKeysStoreDialog() override;
  void OpenCoinsStoreDialog() override;
  void OpenGemsStoreDialog() override;
  void OpenTicketsStoreDialog() override;
  void OpenAchievementsDialog() override;
  void OpenCollectiblesDialog() override;
  void OpenWatchToEarnDialog() override;
  void OnWorldMapButtonPressed() override;
  void OnLeaderboardButtonPressed() override;
  void PresentSubviews(const LobbyHUDSubviews& subViews) override;
  void OpenHelpDialog() override;

 private:
  void OnViewReady(UI::ReusableRootView& view);
  void OnViewFailed();
  void HandleOnUserInfoChanged(Core::UserInfo::UserInfoKeyType keyUpdated);
  void HandleClaimBonus();
  void HandleLevelChanged(int level);
  void HandleCompleteQuestUpdate(const Ref<Tarnix::Quests::IQuest>& quest);
  void HandleOnSocialChanged();
  void HandleExperienceChanged();
  void HandleExperienceValueChanged(bool) { HandleExperienceChanged(); }
  void HandlePowerUpInventoryChanged(bool);

  /// The daily-bonus model that every HUD shares, made on first use.
  static Static<Ref<DailyBonus::DailyBonusModel>> dailyBonusModel;

  bool _viewShown = false;
  bool _dismissed = false;
  Ref<UI::ReusableRootView> _rootView;
  Ref<LobbyHUDView> _lobbyHUDView;
  // The owner, which keeps this controller: held weakly, or the two would keep each other.
  Weak<ILobbyHUDViewControllerDataSource> _lobbyHUDViewControllerDataSource;
  Weak<ILobbyHUDViewControllerDelegate> _lobbyHUDViewControllerDelegate;
  LobbyHUDSubviewControllers _subviewControllers;
  Subscriptions _signInAndUserInfo;  // from the show until the dismissal
  Subscriptions _listeners;          // the same stretch, through AttachListeners
  Subscription _viewEvents;
};

}  // namespace Tarnix::Game
