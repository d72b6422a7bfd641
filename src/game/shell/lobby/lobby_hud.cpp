/*
 * Runs the bar over the lobby and the world map: a view that shows values and passes presses on,
 * and a controller that gathers those values and opens the dialogs. Showing starts in ShowView,
 * which finds or loads the view; OnViewReady then fills it, attaches the listeners and makes it
 * the root. The view's show-begin event hands the smaller views back to the controller, which
 * presents each through its own controller. Later changes of level, tickets, quests or gifts
 * refresh the parts concerned. Dismissal undoes this, and the view is kept for the next
 * controller. A small tray for two ad buttons stands beside them.
 */
#include "game/shell/lobby/lobby_hud.h"

#include <algorithm>
#include <utility>

#include "base/log.h"
#include "base/numbers.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "client/models/user_level.h"
#include "core/routines/coroutine_helper.h"
#include "core/rules/display_value.h"
#include "core/text/string_utils.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/camera.h"
#include "engine/input/event_system.h"
#include "engine/input/pointer_event.h"
#include "engine/ui/controls/slider.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_conversions.h"
#include "features/ads/cross_promotion/promotion_ad_menu.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/economy/daily_bonus/daily_bonus_dialog.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "features/economy/scratcher/scratcher_view.h"
#include "features/economy/slots/slots_hud_view.h"
#include "features/events/tray/limited_time_events_tray.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/quests/dialogs/quest_ui_manager.h"
#include "features/settings/help_dialog.h"
#include "features/settings/settings_dialog.h"
#include "features/shop/products/store_product_manager.h"
#include "features/shop/store/currency_shop_utils.h"
#include "features/shop/store/keys_store_view_controller.h"
#include "features/social/dialogs/social_dialog.h"
#include "features/social/facebook_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "features/social/gateway/fb_user_profile.h"
#include "features/social/gifting/fb_gifting_model.h"
#include "game/bingo/free_power_ups/free_power_up_manager.h"
#include "game/bingo/power_ups/power_up_store.h"
#include "game/shell/collections/collectibles_dialog.h"
#include "game/shell/hud/mystery_box_hud.h"
#include "game/shell/hud/world_map_view.h"
#include "game/shell/lobby/lobby_room_view.h"
#include "game/shell/social/profile_dialog.h"
#include "game/shell/user/app_display_values.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/navigation/application_controller_locator.h"
#include "game_data/rooms/world.h"
#include "game_data/tournaments/i_tournament_manager.h"
#include "game_data/user/app_user_info.h"
#include "input/touch/swipe_handler.h"
#include "platform/device/device_utils.h"
#include "platform/tracking/iap_tracker.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/root_view.h"
#include "ui/views/view_manager.h"
#include "ui/views/view_manager_extensions.h"
#include "ui/views/view_owner.h"
#include "ui/views/view_show_hide_helper.h"

namespace Tarnix::Game {

using namespace UI;

// The parts are optional, so the methods below test them before use; a template without an
// animator still keeps its expanded state.
void LobbyAdTray::Describe(Fields<LobbyAdTray>& fields) {
  fields.Optional("xpromoButton", &LobbyAdTray::_xpromoButton);
  fields.Optional("watchToEarnButton", &LobbyAdTray::_watchToEarnButton);
  fields.Optional("animator", &LobbyAdTray::_animator);
  fields.Method("OnExpandPress", &LobbyAdTray::OnExpandPress);
}
REGISTER_TYPE(LobbyAdTray);

void LobbyAdTray::Expand() {
  _expanded = true;
  Apply();
}

void LobbyAdTray::Collapse() {
  _expanded = false;
  Apply();
}

void LobbyAdTray::OnExpandPress() {
  // Two presses counted together would toggle twice and leave the tray as it was.
  if (!_presses.First()) return;
  _expanded = !_expanded;
  Apply();
}

// Subscribed from waking until destruction, not from enabling to disabling, so notices also arrive
// while the tray is off. HandleVisibilityUpdate drops those, and OnEnable catches up by reading
// the buttons afresh.
void LobbyAdTray::OnWake() {
  for (const Ref<UI::IVisibilityNotifier>& button :
       {Ref<UI::IVisibilityNotifier>(_xpromoButton),
        Ref<UI::IVisibilityNotifier>(_watchToEarnButton)}) {
    if (button)
      _buttons +=
          button->VisibilityUpdated().Subscribe(Bind(this, &LobbyAdTray::HandleVisibilityUpdate));
  }
}

void LobbyAdTray::OnEnable() {
  Refresh();
}

void LobbyAdTray::OnDestroy() {
  _buttons.Clear();
}

// The flag is not used: it speaks of one button, while the tray's state depends on both, so
// Refresh asks each of them.
void LobbyAdTray::HandleVisibilityUpdate(bool) {
  if (IsActiveAndEnabled()) Refresh();
}

void LobbyAdTray::Refresh() {
  ApplyButtons();
  Apply();
}

// The two-ad state needs both buttons present and visible. With one visible, or none, or one
// missing from the template, the tray takes the one-ad state.
void LobbyAdTray::ApplyButtons() {
  if (!_animator) return;
  const bool both = _xpromoButton && _xpromoButton->IsVisible() && _watchToEarnButton &&
                    _watchToEarnButton->IsVisible();
  // The opposite trigger is reset first. A trigger not yet consumed by the animator would
  // otherwise stay pending and could move the tray back to the state just left.
  _animator->ResetTrigger(both ? kOneAdState : kTwoAdState);
  _animator->SetTrigger(both ? kTwoAdState : kOneAdState);
}

void LobbyAdTray::Apply() {
  if (_animator) _animator->SetBool(kExpanded, _expanded);
}

namespace {

bool SwipeBeganIn(const Component& area, const Core::SwipeData& swipe) {
  Ref<Camera> camera;  // the last one tagged "UICamera", as the swipe handler's
  for (const Ref<Camera>& each : Camera::All()) {
    if (each->Owner().Tag() == "UICamera") camera = each;
  }
  // Where the swipe started decides, not where it ended: one that starts in the area and leaves it
  // still belongs to the area.
  return RectangleContainsScreenPoint(area.GetRectTransform(), swipe.StartPosition, camera.Get());
}

/// Whether the swipe began on the lobby itself, its bar or its rooms, rather than on a view over
/// it: a list scrolled, or a card rubbed, on a dialog over the lobby is that dialog's.
bool SwipeBeganOnTheLobby(SceneObject& hud, const Core::SwipeData& swipe) {
  // Without an event system nothing can be found under the finger, so the swipe is taken as the
  // lobby's.
  const Ref<EventSystem> events = EventSystem::Current();
  if (!events) return true;
  std::vector<RaycastResult> hits;
  events->RaycastAll(PointerEventData(swipe.StartPosition), hits);
  // Only the foremost hit counts. An empty list means that the finger came down on nothing that
  // takes rays, and so on no dialog.
  if (hits.empty() || !hits.front().object) return true;
  SceneObject& hit = *hits.front().object;
  // Two kinds of hit pass: one inside the bar, and one with no view owner above it. A list in a
  // dialog is outside the bar and has an owner, so it fails both.
  return hit.IsWithin(hud) || !hit.GetComponentInParent<UI::ViewOwner>();
}

}  // namespace

// The names must match those in the template. The level label and the experience slider are the
// two required parts, and they are used below without a null test; making either optional means
// adding one in RefreshLevel or RefreshExperienceProgress.
void LobbyHUDView::Describe(Fields<LobbyHUDView>& fields) {
  fields.Optional("userNameLabel", &LobbyHUDView::_userNameLabel);
  fields.Optional("avatarImage", &LobbyHUDView::_avatarImage);
  fields.Optional("defaultAvatarImageName", &LobbyHUDView::_defaultAvatarImageName);
  fields.Required("userLevelLabel", &LobbyHUDView::_userLevelLabel);
  fields.Optional("userLevelNumberLabel", &LobbyHUDView::_userLevelNumberLabel);
  fields.Optional("moreTicketAmount", &LobbyHUDView::_moreTicketAmount);
  fields.Optional("moreTicketTimer", &LobbyHUDView::_moreTicketTimer);
  fields.Optional("moreTicketReady", &LobbyHUDView::_moreTicketReady);
  fields.Required("experienceProgressSlider", &LobbyHUDView::_experienceProgressSlider);
  fields.Optional("freePowerUpContainer", &LobbyHUDView::_freePowerUpContainer);
  fields.Optional("powerUpInventoryAmountLabel", &LobbyHUDView::_powerUpInventoryAmountLabel);
  fields.Optional("unseenQuestCompleteCountContainer",
                  &LobbyHUDView::_unseenQuestCompleteCountContainer);
  fields.Optional("unseenQuestCompleteCount", &LobbyHUDView::_unseenQuestCompleteCount);
  fields.Optional("socialBadgeContainer", &LobbyHUDView::_socialBadgeContainer);
  fields.Optional("socialBadgeCountLabel", &LobbyHUDView::_socialBadgeCountLabel);
  fields.Optional("gemSaleContainer", &LobbyHUDView::_gemSaleContainer);
  fields.Optional("gemSaleText", &LobbyHUDView::_gemSaleText);
  fields.Optional("coinSaleContainer", &LobbyHUDView::_coinSaleContainer);
  fields.Optional("backToWorldContainer", &LobbyHUDView::_backToWorldContainer);
  fields.Optional("swipeRectHandler", &LobbyHUDView::_swipeRectHandler);
  fields.Optional("leftButtonContainer", &LobbyHUDView::_leftButtonContainer);
  fields.Optional("rightButtonContainer", &LobbyHUDView::_rightButtonContainer);
  fields.Optional("lobbyRoomView", &LobbyHUDView::_lobbyRoomView);
  fields.Optional("mysteryBoxHUDView", &LobbyHUDView::_mysteryBoxHUDView);
  fields.Optional("scratcherHUDView", &LobbyHUDView::_scratcherHUDView);
  fields.Optional("gameCustomizationHUDView", &LobbyHUDView::_gameCustomizationHUDView);
  fields.Optional("slotsHUDView", &LobbyHUDView::_slotsHUDView);
  fields.Optional("limitedTimeEventsTrayView", &LobbyHUDView::_limitedTimeEventsTrayView);
  fields.Optional("worldMapView", &LobbyHUDView::_worldMapView);
  fields.Optional("animator", &LobbyHUDView::_animator);
  fields.Optional("adTray", &LobbyHUDView::_adTray);
  fields.Optional("adTrayCollapseRatio", &LobbyHUDView::_adTrayCollapseRatio);
  fields.Method("ExpandAdTray", &LobbyHUDView::ExpandAdTray);
  fields.Method("UpdateAdTrayBasedOnAspectRatio", &LobbyHUDView::UpdateAdTrayBasedOnAspectRatio);
  fields.Method("FollowTheWindowsShape", &LobbyHUDView::FollowTheWindowsShape);
  // A button's handler, by the name that its template gives, is what it asks of the delegate: a
  // new button is its template's `onClick`, a row here and an operation of the delegate.
  using Delegate = ILobbyHUDViewDelegate;
  fields.Method("OnProfilePressed", &LobbyHUDView::Forward<&Delegate::OpenProfileDialog>);
  fields.Method("OnSettingPressed", &LobbyHUDView::Forward<&Delegate::OpenSettingsDialog>);
  fields.Method("OnHelpPressed", &LobbyHUDView::Forward<&Delegate::OpenHelpDialog>);
  fields.Method("OnSocialPressed", &LobbyHUDView::Forward<&Delegate::OpenSocialDialog>);
  fields.Method("OnRightButtonPressed", &LobbyHUDView::Forward<&Delegate::OnRightButtonPressed>);
  fields.Method("OnLeftButtonPressed", &LobbyHUDView::Forward<&Delegate::OnLeftButtonPressed>);
  fields.Method("OnPowerUpStorePressed", &LobbyHUDView::Forward<&Delegate::OpenPowerUpStoreDialog>);
  fields.Method("OnKeysStorePressed", &LobbyHUDView::Forward<&Delegate::OpenKeysStoreDialog>);
  fields.Method("OnCoinsButtonPressed", &LobbyHUDView::Forward<&Delegate::OpenCoinsStoreDialog>);
  fields.Method("OnGemsButtonPressed", &LobbyHUDView::Forward<&Delegate::OpenGemsStoreDialog>);
  fields.Method("OnTicketsButtonPressed",
                &LobbyHUDView::Forward<&Delegate::OpenTicketsStoreDialog>);
  fields.Method("OnAchievementsButtonPressed",
                &LobbyHUDView::Forward<&Delegate::OpenAchievementsDialog>);
  fields.Method("OnCollectiblesButtonPressed",
                &LobbyHUDView::Forward<&Delegate::OpenCollectiblesDialog>);
  fields.Method("OnWatchToEarnButtonPressed",
                &LobbyHUDView::Forward<&Delegate::OpenWatchToEarnDialog>);
  fields.Method("OnWorldMapButtonPressed",
                &LobbyHUDView::Forward<&Delegate::OnWorldMapButtonPressed>);
  fields.Method("OnLeaderboardButtonPressed",
                &LobbyHUDView::Forward<&Delegate::OnLeaderboardButtonPressed>);
  // Registered for the template as a press handler, and also given to the ticket countdown as its
  // callback; the check at its start serves both.
  fields.Method("PresentDailyBonusView", &LobbyHUDView::PresentDailyBonusView);
  fields.Method("HandleSwipeEnded", &LobbyHUDView::HandleSwipeEnded);
}
REGISTER_TYPE(LobbyHUDView);

// Runs at each Refresh of the controller and not just once, so it must bear repeating: it sets
// parts on as well as off and leaves nothing to what an earlier call set. The data source is
// dereferenced at once and must not be null.
void LobbyHUDView::Configure(const LobbyHUDViewConfig& config) {
  // Set before anything else, because the quest and social refreshes below read the data source
  // from the field rather than from the config.
  _delegate = config.LobbyHUDViewDelegate;
  _dataSource = config.LobbyHUDViewDataSource;
  const ILobbyHUDViewDataSource& data = *_dataSource;

  if (_userNameLabel) _userNameLabel->SetText(data.UserNameText());
  if (_moreTicketAmount) _moreTicketAmount->SetText(config.moreTicketAmount);
  RefreshExperienceProgress(config.experienceProgress);
  // Kept rather than fired: the animator gets it in OnViewShowBegin, when the view starts to show.
  _lobbyTypeTriggerName = data.LobbyTypeTriggerName();
  RefreshLevel(config.userLevel, config.userLevelNumber);
  RefreshPowerUpInventory(config.powerUpInventoryAmount);

  // The world map's bar shows the worlds in place of a room's details: no room is centred there, so
  // neither the room nor its collectibles' count has anything to show.
  const bool worldMap = _lobbyTypeTriggerName == LobbyHUDViewController::worldMapLobbyTriggerName;
  if (_worldMapView) _worldMapView->Owner().SetActive(worldMap);
  if (_lobbyRoomView) {
    _lobbyRoomView->Owner().SetActive(!worldMap);
    if (worldMap) _lobbyRoomView->HideCollectiblesProgress();
  }

  // One flag governs the swipe and both arrows, so a world with a single room offers no way to
  // turn pages.
  const bool scrolling = data.IsScrollingEnabled();
  if (_swipeRectHandler) _swipeRectHandler->SetEnabled(scrolling);
  if (_leftButtonContainer) _leftButtonContainer->SetActive(scrolling);
  if (_rightButtonContainer) _rightButtonContainer->SetActive(scrolling);

  if (_coinSaleContainer) _coinSaleContainer->SetActive(data.ShouldShowCoinSaleContainer());
  RefreshGemSale(data.ShouldShowGemSaleContainer(), data.GemSaleText());

  RefreshUnseenQuestCompleteView();
  RefreshMoreTicketTimer(config.moreTicketRemainingTime);
  RefreshSocialBadgeView();
  // On the world map itself the way back to it has nowhere to lead.
  if (_backToWorldContainer)
    _backToWorldContainer->SetActive(config.showWorldContainer && !worldMap);
  if (_avatarImage)
    Core::CoroutineHelper::StartCoroutine(
        ::Tarnix::Social::FacebookHelper::Instance()->DownloadProfileImageForFbuid(
            data.FacebookUserId(), "normal", _avatarImage, _defaultAvatarImageName, true));

  // Let go before subscribing again. The right-hand side runs before the assignment, so without
  // this the old and the new subscription would stand side by side for a moment.
  _viewEvents.Reset();
  _viewEvents = HearShowHideHelper(*this, _showHideHelper, this);
}

void LobbyHUDView::RefreshLevel(const std::string& userLevelText, int level) {
  _userLevelLabel->SetText(userLevelText);
  if (_userLevelNumberLabel) _userLevelNumberLabel->SetText(std::to_string(level));
}

void LobbyHUDView::RefreshPowerUpInventory(const std::string& powerUpInventoryAmount) {
  // While power-ups are free, their badge stands in for the count.
  const bool free = PowerUps::FreePowerUpsActive();
  if (_freePowerUpContainer) _freePowerUpContainer->SetActive(free);
  if (_powerUpInventoryAmountLabel) {
    _powerUpInventoryAmountLabel->Owner().SetActive(!free);
    // The text is set even while the label is hidden, so the count is up to date when the free
    // period ends and the label returns.
    _powerUpInventoryAmountLabel->SetText(powerUpInventoryAmount);
  }
}

// Reads the data source without a test, so it may be called only between Configure and the
// dismissal. The controller keeps to that by checking its view reference, which it drops on
// dismissal.
void LobbyHUDView::RefreshUnseenQuestCompleteView() {
  if (_unseenQuestCompleteCount)
    _unseenQuestCompleteCount->SetText(_dataSource->UnseenQuestCompleteString());
  if (_unseenQuestCompleteCountContainer)
    _unseenQuestCompleteCountContainer->SetActive(_dataSource->ShowUnseenQuestComplete());
}

// Two faces of one pill: with 90 seconds left the amount and the timer show and the ready part
// hides; with 0 or less it is the other way round.
void LobbyHUDView::RefreshMoreTicketTimer(int64_t moreTicketRemainingTime) {
  if (_moreTicketReady) _moreTicketReady->SetActive(moreTicketRemainingTime <= 0);
  if (_moreTicketAmount) _moreTicketAmount->Owner().SetActive(moreTicketRemainingTime > 0);
  // A template without a timer gets no countdown, and so nothing here calls back when the time is
  // up.
  if (!_moreTicketTimer) return;
  _moreTicketTimer->Owner().SetActive(moreTicketRemainingTime > 0);
  // A bonus already due shows the ready pill and offers nothing from here: the application's
  // daily-bonus state offers it, and every refresh of the HUD would offer it once more.
  if (moreTicketRemainingTime <= 0) return;
  _moreTicketTimer->SetupCountdown(moreTicketRemainingTime, &Core::TimeUtils::FormatInHMS, nullptr,
                                   Bind(this, &LobbyHUDView::PresentDailyBonusView));
}

void LobbyHUDView::RefreshSocialBadgeView() {
  const bool shown = _dataSource->ShowSocialBadge();
  if (_socialBadgeContainer) _socialBadgeContainer->SetActive(shown);
  // The count is asked for only when the badge shows. ShowSocialBadge is false when signed out,
  // and asking for the count then would read the gifts that it takes care not to touch.
  if (shown && _socialBadgeCountLabel)
    _socialBadgeCountLabel->SetText(_dataSource->SocialBadgeCountString());
}

void LobbyHUDView::RefreshGemSale(bool show, const std::string& text) {
  if (_gemSaleContainer) _gemSaleContainer->SetActive(show);
  // A hidden badge keeps its old text, which is replaced before it shows again.
  if (show && _gemSaleText) _gemSaleText->SetText(text);
}

void LobbyHUDView::RefreshExperienceProgress(float experienceProgress) {
  // Clamped, so 1.2 fills the bar and a negative value empties it. The change is made without
  // notifying, since it isn't the player who moves the slider.
  _experienceProgressSlider->SetValueWithoutNotify(std::clamp(experienceProgress, 0.0f, 1.0f));
}

void LobbyHUDView::PresentDailyBonusView() {
  // A tap on the pill while its countdown runs offers nothing and leaves the countdown showing.
  if (!DailyBonus::DailyBonusModel::CanClaimBonus()) return;
  // Puts the pill into the state that RefreshMoreTicketTimer gives for zero seconds, without
  // waiting for the next refresh.
  if (_moreTicketReady) _moreTicketReady->SetActive(true);
  if (_moreTicketAmount) _moreTicketAmount->Owner().SetActive(false);
  if (_moreTicketTimer) _moreTicketTimer->Owner().SetActive(false);
  DailyBonus::DailyBonusViewController::Present(
      New<DailyBonus::DailyBonusViewController>(New<DailyBonus::DailyBonusModel>()),
      ViewPresentation::Background);
}

void LobbyHUDView::OnViewShowBegin(SceneObject&) {
  // The name is empty until Configure has run, and an empty trigger is not sent to the animator.
  if (_animator && !_lobbyTypeTriggerName.empty()) _animator->SetTrigger(_lobbyTypeTriggerName);
  if (!_delegate) return;
  // Handed over when the showing begins and not in Configure, which runs again at every refresh
  // and would present the smaller views each time. Some of these references may be null; the
  // receiver tests them.
  _delegate->PresentSubviews({.lobbyRoomView = _lobbyRoomView,
                              .mysteryBoxHUDView = _mysteryBoxHUDView,
                              .scratcherHUDView = _scratcherHUDView,
                              .gameCustomizationHUDView = _gameCustomizationHUDView,
                              .slotsHUDView = _slotsHUDView,
                              .worldMapView = _worldMapView,
                              .limitedTimeEventsTrayView = _limitedTimeEventsTrayView});
}

// Leaves the view fit to be stored and reused: it hears no more view events and its buttons do
// nothing, as Forward finds no delegate. A countdown left running could end in the bonus dialog
// with no lobby on screen.
void LobbyHUDView::OnViewDismiss(SceneObject&) {
  _showHideHelper = nullptr;
  _viewEvents.Reset();
  // The view waits in its manager's store for the next lobby, which brings its own controller.
  if (_moreTicketTimer) _moreTicketTimer->StopCountdown();
  _delegate = nullptr;
  _dataSource = nullptr;
}

void LobbyHUDView::OnDestroy() {
  // The helper belongs to the owner found above, which may stay after this view has gone.
  _viewEvents.Reset();
  _showHideHelper = nullptr;
}

// The delegate's method is a template argument, so each use becomes a method without parameters
// that Describe can register under a button's name. After the dismissal the delegate is null and a
// press is dropped.
template <auto Method>
void LobbyHUDView::Forward() {
  if (_delegate) ((*_delegate).*Method)();
}

void LobbyHUDView::HandleSwipeEnded(const Ref<Core::SwipeData>& swipeData) {
  if (!swipeData) return;
  // A drag along the tray of events scrolls the tray, not the rooms.
  if (_limitedTimeEventsTrayView && SwipeBeganIn(*_limitedTimeEventsTrayView, *swipeData)) return;
  // The enclosing view's object stands for the whole bar; without one, this component's own object
  // is used.
  if (const auto view = GetComponentInParent<UI::ViewOwner>();
      !SwipeBeganOnTheLobby(view ? view->Owner() : Owner(), *swipeData))
    return;
  // The rooms follow the finger: a swipe to the left brings in the room on the right, as the right
  // arrow does. A swipe that is neither left nor right turns nothing.
  if (swipeData->IsLeft()) {
    Forward<&ILobbyHUDViewDelegate::OnRightButtonPressed>();
  } else if (swipeData->IsRight()) {
    Forward<&ILobbyHUDViewDelegate::OnLeftButtonPressed>();
  }
}

void LobbyHUDView::ExpandAdTray() {
  if (_adTray) _adTray->Expand();
}

// With a collapse ratio of 1.6, a 16:9 window (about 1.78) expands the tray and a 4:3 one (about
// 1.33) collapses it. A ratio exactly equal expands it.
void LobbyHUDView::UpdateAdTrayBasedOnAspectRatio() {
  if (!_adTray) return;
  if (Core::DeviceUtils::LandscapeAspectRatio() >= _adTrayCollapseRatio) {
    _adTray->Expand();
  } else {
    _adTray->Collapse();
  }
}

void LobbyHUDView::FollowTheWindowsShape() {
  const float ratio = Core::DeviceUtils::LandscapeAspectRatio();
  // The new ratio is stored and compared in one step. As long as the window keeps its shape
  // nothing is applied, so a tray that the player opened or closed by hand stays as it is; a
  // change of shape decides anew.
  if (std::exchange(_windowRatio, ratio) == ratio) return;
  UpdateAdTrayBasedOnAspectRatio();
}

// The source and the delegate are later reached through Lock, as they may have gone by then. The
// lobby's controller passes itself for both while it holds this one, so holding it strongly here
// would keep the two alive through each other.
LobbyHUDViewController::LobbyHUDViewController(
    Ref<ILobbyHUDViewControllerDataSource> dataSource,
    Ref<ILobbyHUDViewControllerDelegate> controllerDelegate,
    LobbyHUDSubviewControllers subviewControllers)
    : _lobbyHUDViewControllerDataSource(std::move(dataSource)),
      _lobbyHUDViewControllerDelegate(std::move(controllerDelegate)),
      _subviewControllers(std::move(subviewControllers)) {}

void LobbyHUDViewController::ShowView() {
  // Showing again after a dismissal wants the view: only a dismissal during the load sends it back.
  _dismissed = false;
  // The bar that the last lobby or map let go of, once its hide has ended, rather than a second.
  ViewManagerExtensions::FindReuseOrCreate<ReusableRootView>(
      ViewManagerRegistry::MainViewManager(), kViewPrefabName,
      Bind(this, &LobbyHUDViewController::OnViewReady),
      Bind(this, &LobbyHUDViewController::OnViewFailed));
}

void LobbyHUDViewController::OnViewFailed() {
  // After a dismissal no screen waits for this bar any longer, and a report would only disturb the
  // count of the one that replaced it.
  if (_dismissed) return;
  // The screen that waits for the bar would wait for ever: it goes on without one.
  Log::Warning("The lobby's bar could not be made; the lobby shows without it.");
  // The same two events as at the end of a normal showing, so the lobby counts its second element
  // and its load can finish.
  ProgressUpdatedEvent(*this);
  ProgressCompleteEvent(*this);
}

void LobbyHUDViewController::OnViewReady(ReusableRootView& view) {
  const Ref<LobbyHUDView> hud = view.GetComponent<LobbyHUDView>();
  if (!hud) {
    // Bare, it would stand as the root with nothing on it, and then wait in its manager's store for
    // every lobby and map after, also when it came after its hud was let go. It goes, and the next
    // showing makes the bar afresh.
    view.HideAsBare("The lobby's bar", kViewPrefabName);
    OnViewFailed();
    return;
  }
  if (_dismissed) {
    // Dismissed while it loaded: the view goes straight back to the store, unless the hud asked
    // for next has it by now.
    view.HideUnlessTaken();
    return;
  }
  // A sign-in or sign-out changes the name and the picture. The bar hears these static events
  // while its view is up; weakly, so that they never keep it alive themselves.
  const auto refresh = [this] { Refresh(); };
  _signInAndUserInfo +=
      ::Tarnix::Social::FacebookManager::OnLoginSuccess().Subscribe(BindWeak(this, refresh));
  // The failure events carry arguments that the refresh has no use for, hence these small
  // adapters. A failed attempt refreshes too, so the bar shows whatever the sign-in state is now.
  _signInAndUserInfo += ::Tarnix::Social::FacebookManager::OnLoginFailure().Subscribe(
      BindWeak(this, [this](std::string, bool) { Refresh(); }));
  _signInAndUserInfo +=
      ::Tarnix::Social::FacebookManager::OnLogoutSuccess().Subscribe(BindWeak(this, refresh));
  _signInAndUserInfo += ::Tarnix::Social::FacebookManager::OnLogoutFailure().Subscribe(
      BindWeak(this, [this](std::string) { Refresh(); }));
  _signInAndUserInfo += Core::UserInfo::OnUserInfoChanged().Subscribe(
      BindWeak(this, &LobbyHUDViewController::HandleOnUserInfoChanged));
  // The order counts. Refresh does nothing until the view is set, and it gives the view its
  // delegate and trigger name, which the show-begin event needs. The view's events are subscribed
  // to before it becomes the root, so that neither the start nor the end of the showing is missed.
  _lobbyHUDView = hud;
  Refresh();
  AttachListeners();
  _rootView = &view;
  _viewEvents = view.SubscribeToViewEvents(this);
  IRootViewExtensions::ReplaceRoot(view);
}

void LobbyHUDViewController::Dismiss() {
  // While the view still loads there is no root to hide, and the flag makes OnViewReady send it
  // back. Once it is up, hiding it leads to OnViewDismiss, where the real teardown happens.
  _dismissed = true;
  if (_rootView) IRootViewExtensions::Hide(*_rootView);
}

// Gathers all values afresh and configures the whole view; the handlers that touch a single part
// are for changes that need no more. Before the view is ready and after its dismissal this does
// nothing.
void LobbyHUDViewController::Refresh() {
  if (!_lobbyHUDView) return;
  const int level = UserLevel();
  _lobbyHUDView->Configure({
      .userLevel = FormatRuntime(AppSharedStrings::GeneralLevelFormat(), level),
      .userLevelNumber = level,
      .moreTicketAmount = MoreTicketAmountText(),
      .moreTicketRemainingTime = MoreTicketRemainingTime(),
      .experienceProgress = ExperienceProgress(),
      .powerUpInventoryAmount = PowerUpInventoryAmountString(),
      .showWorldContainer = WorldManager::Instance()->HasMultipleWorldsUnlockedAtLevel(level),
      .LobbyHUDViewDelegate = this,
      .LobbyHUDViewDataSource = this,
  });
}

// The level labels follow any change of the record, while the full refresh is kept for the default
// key, as it also asks for the picture again.
void LobbyHUDViewController::HandleOnUserInfoChanged(Core::UserInfo::UserInfoKeyType keyUpdated) {
  if (!_lobbyHUDView) return;
  _lobbyHUDView->RefreshLevel(FormatRuntime(AppSharedStrings::GeneralLevelFormat(), UserLevel()),
                              UserLevel());
  // A new record may change all that the bar shows. A first purchase makes the player a payer, who
  // sees no ads: the badge that promised it goes. And the server's record says when the free
  // tickets were last claimed, which the record before it may not have known: the built-in data of
  // a first start has them ready, and another device may have claimed them since the game's own
  // copy was kept.
  if (keyUpdated == Core::UserInfo::UserInfoKeyType::Default) Refresh();
}

void LobbyHUDViewController::HandleExperienceChanged() {
  if (_lobbyHUDView) _lobbyHUDView->RefreshExperienceProgress(ExperienceProgress());
}

// A new level may open the centred room.
void LobbyHUDViewController::HandleLevelChanged(int) {
  // The level passed in isn't used: Refresh reads the current one itself. The bar comes first,
  // then the room's views, which are set up apart from it.
  Refresh();
  if (_subviewControllers.lobbyRoomViewController)
    _subviewControllers.lobbyRoomViewController->ConfigureViews(false);
}

// Called once for each view made ready and matched by DetachListeners on dismissal; a second call
// in between would run every handler twice per event. The bindings are weak, so these long-lived
// events don't keep a dismissed controller alive.
void LobbyHUDViewController::AttachListeners() {
  _listeners += Core::UserLevelManager::OnUserLevelChanged().Subscribe(
      BindWeak(this, &LobbyHUDViewController::HandleLevelChanged));
  _listeners += DailyBonus::DailyBonusModel::OnClaimBonus().Subscribe(
      BindWeak(this, &LobbyHUDViewController::HandleClaimBonus));
  _listeners += Tarnix::Quests::QuestUIManager::OnQuestNewlyCompleted().Subscribe(
      BindWeak(this, &LobbyHUDViewController::HandleCompleteQuestUpdate));
  _listeners += Tarnix::Social::FBGiftingModel::SocialChanged().Subscribe(
      BindWeak(this, &LobbyHUDViewController::HandleOnSocialChanged));
  // The bar and the count follow what the counters show, which may trail a reward's flight.
  _listeners += Core::DisplayValueRegistry::RegisterOnValueChanged<int64_t>(
      Core::DisplayValueRegistry::kExpKey,
      BindWeak(this, &LobbyHUDViewController::HandleExperienceValueChanged));
  // The type has to agree with the one the value is read with: int for the power-up total, int64_t
  // for experience.
  _listeners += Core::DisplayValueRegistry::RegisterOnValueChanged<int>(
      AppDisplayValueRegistry::kTotalPowerUpInventoryKey,
      BindWeak(this, &LobbyHUDViewController::HandlePowerUpInventoryChanged));
}

// A claim starts the wait for the next free tickets.
void LobbyHUDViewController::HandleClaimBonus() {
  // The claim has moved the next claim time, so the remaining time is worked out again instead of
  // being reset to a fixed span.
  if (_lobbyHUDView) _lobbyHUDView->RefreshMoreTicketTimer(MoreTicketRemainingTime());
}

void LobbyHUDViewController::DetachListeners() {
  _listeners.Clear();
}

// The flag is ignored and the shown value read again, so that the text is formatted in one place.
void LobbyHUDViewController::HandlePowerUpInventoryChanged(bool) {
  if (_lobbyHUDView) _lobbyHUDView->RefreshPowerUpInventory(PowerUpInventoryAmountString());
}

void LobbyHUDViewController::HandleCompleteQuestUpdate(const Ref<Tarnix::Quests::IQuest>&) {
  if (_lobbyHUDView) _lobbyHUDView->RefreshUnseenQuestCompleteView();
}

// Gifts and requests refresh their badge.
void LobbyHUDViewController::HandleOnSocialChanged() {
  if (_lobbyHUDView) _lobbyHUDView->RefreshSocialBadgeView();
}

// Progress is reported when the bar has finished showing and not when it has loaded, so a screen
// that waits for it isn't uncovered halfway through.
void LobbyHUDViewController::OnViewShowEnd(SceneObject&) {
  _viewShown = true;
  ProgressUpdatedEvent(*this);
  ProgressCompleteEvent(*this);
}

// The listeners go first, so that no event refreshes a bar that is being taken down. The smaller
// controllers are then let go one by one, each only if it was given. The view reference is cleared
// last, and from then on the handlers that test it do nothing.
void LobbyHUDViewController::OnViewDismiss(SceneObject&) {
  _signInAndUserInfo.Clear();
  DetachListeners();
  _viewEvents.Reset();
  if (_subviewControllers.lobbyRoomViewController)
    _subviewControllers.lobbyRoomViewController->Dispose();
  if (_subviewControllers.mysteryBoxHUDViewController)
    _subviewControllers.mysteryBoxHUDViewController->Dismiss();
  if (_subviewControllers.scratcherHUDViewController)
    _subviewControllers.scratcherHUDViewController->Dismiss();
  if (_subviewControllers.gameCustomizationHUDViewController)
    _subviewControllers.gameCustomizationHUDViewController->Dismiss();
  if (_subviewControllers.limitedTimeEventsTrayViewController)
    _subviewControllers.limitedTimeEventsTrayViewController->Dismiss();
  if (_subviewControllers.slotsHUDViewController)
    _subviewControllers.slotsHUDViewController->Dismiss();
  if (_subviewControllers.worldMapViewController)
    _subviewControllers.worldMapViewController->Dismiss();
  _viewShown = false;
  _rootView = nullptr;
  _lobbyHUDView = nullptr;
}

std::string LobbyHUDViewController::UserNameText() const {
  const auto facebook = ::Tarnix::Social::FacebookManager::Instance();
  // Three things can leave the default name: Facebook not supported, no connection, or a
  // connection whose profile isn't there yet.
  if (AppConstants::Instance()->IsFacebookSupported() && facebook->IsConnected())
    if (const auto profile = facebook->GetMyProfile()) return profile->Fullname();
  return AppSharedStrings::DefaultUserName();
}

std::string LobbyHUDViewController::FacebookUserId() const {
  return ::Tarnix::Social::FacebookManager::Instance()->GetMyUserId();
}

std::string LobbyHUDViewController::LobbyTypeTriggerName() const {
  const auto owner = _lobbyHUDViewControllerDataSource.Lock();
  // If the lobby or map behind this bar has gone, the classic look is the fallback.
  return owner ? owner->LobbyTypeTriggerName() : std::string(classicLobbyTriggerName);
}

bool LobbyHUDViewController::IsScrollingEnabled() const {
  const auto owner = _lobbyHUDViewControllerDataSource.Lock();
  // Needs at least two rooms; with one, with none, or with the source gone there is nothing to
  // scroll to.
  return owner && owner->NumberOfRooms() > 1;
}

std::string LobbyHUDViewController::UnseenQuestCompleteString() const {
  // Gives "0" when there is nothing new; the container is hidden then, through
  // ShowUnseenQuestComplete.
  return std::to_string(Tarnix::Quests::QuestUIManager::Instance()->NewlyCompletedQuests().size());
}

bool LobbyHUDViewController::ShowUnseenQuestComplete() const {
  return !Tarnix::Quests::QuestUIManager::Instance()->NewlyCompletedQuests().empty();
}

std::string LobbyHUDViewController::SocialBadgeCountString() const {
  const auto gifting = Tarnix::Social::FBGiftingModel::Instance();
  // Gifts to accept and requests count together: 3 gifts and 2 requests show "5".
  return std::to_string(gifting->AcceptGiftEntries().size() + gifting->RequestEntries().size());
}

bool LobbyHUDViewController::ShowSocialBadge() const {
  // Signed out, the gifts aren't asked for: reading them starts the network's gateway.
  if (!::Tarnix::Social::FacebookManager::Instance()->IsConnected()) return false;
  const auto gifting = Tarnix::Social::FBGiftingModel::Instance();
  return gifting->AcceptGiftEntries().size() + gifting->RequestEntries().size() > 0;
}

// The badge promises that a purchase ends the ads, so it needs all three: a player who gets them
// now, ads limited to players who haven't paid, and the banner switched on. If payers saw ads as
// well, the promise would be false.
bool LobbyHUDViewController::ShouldShowAdsText() {
  const bool eligibleForInterstitials =
      Tarnix::RewardedVideoAds::InterstitialAdsManagerFactory::GetInterstitialAdsManager()
          ->IsUserEligibleForInterstitialAds();
  const auto constants = Core::SharedConstants::Instance();
  return eligibleForInterstitials && constants->InterstitialAdsForNonPayerOnly() &&
         constants->ShowNoAdsBanner();
}

bool LobbyHUDViewController::ShouldShowGemSaleContainer() const {
  // Two reasons share one badge, and GemSaleText chooses between them. When both hold, the promise
  // of no ads takes precedence over the sale.
  return ShouldShowAdsText() || CurrencyShop::StoreProductManager::Instance()->HasProductsOnSale();
}

std::string LobbyHUDViewController::GemSaleText() const {
  return Core::AppStrings::Instance()->StringForKey(ShouldShowAdsText() ? "GENERAL:NO_ADS"
                                                                        : "GENERAL:SALE");
}

int LobbyHUDViewController::UserLevel() const {
  return Core::UserInfo::Instance()->Level();
}

// One model shared by all controllers of this class, since a new bar comes with each showing; it
// is made at the first question about the amount.
Static<Ref<DailyBonus::DailyBonusModel>> LobbyHUDViewController::dailyBonusModel;

int LobbyHUDViewController::MoreTicketAmount() const {
  Ref<DailyBonus::DailyBonusModel>& model = *dailyBonusModel;
  if (!model) model = New<DailyBonus::DailyBonusModel>();
  // Added in 64 bits and then cut to the range of int: 2,000,000,000 and 500,000,000 make
  // 2,500,000,000, which becomes 2,147,483,647. Adding them as int would overflow.
  return SaturateToInt(int64_t{DailyBonus::DailyBonusModel::ScheduledBonusFor(UserLevel())} +
                       model->CollectionBonusAmount());
}

std::string LobbyHUDViewController::MoreTicketAmountText() const {
  return FormatRuntime(AppSharedStrings::MoreTicketsInTime(), std::to_string(MoreTicketAmount()));
}

// A claim due at 1000 gives 60 when the clock says 940, and 0 from 1000 on; it is never negative.
// The view takes 0 to mean ready.
int64_t LobbyHUDViewController::MoreTicketRemainingTime() const {
  const int64_t due = DailyBonus::DailyBonusModel::NextClaimTime();
  const int64_t now = Core::TimeUtils::Now();
  // A countdown shows no more than INT32_MAX seconds, and adds what it is given to the clock.
  return due <= now ? 0 : std::min<int64_t>(SaturatingSubtract(due, now), INT32_MAX);
}

int64_t LobbyHUDViewController::Experience() const {
  // The value that the counters display, not the one in the player's record, so the bar fills as a
  // reward arrives.
  return Core::DisplayValueRegistry::GetDisplayValue<int64_t>(Core::DisplayValueRegistry::kExpKey);
}

float LobbyHUDViewController::ExperienceProgress() const {
  // The level comes from the record and the experience from the display, and around a new level
  // they may disagree for a while. The view clamps the result, so the bar stays within its ends.
  return Core::LevelScheduleManager::Instance()->GetExperiencePercentage(UserLevel(), Experience());
}

std::string LobbyHUDViewController::PowerUpInventoryAmountString() const {
  const int total = Core::DisplayValueRegistry::GetDisplayValue<int>(
      AppDisplayValueRegistry::kTotalPowerUpInventoryKey);
  // The total passes through a float, which holds whole numbers exactly up to 16,777,216; beyond
  // that the last digits may be rounded.
  return Core::StringUtils::FormatInBMK(static_cast<float>(total), "n0", false);
}

// Gives the null room when the source has gone, so the callers below may use its name or id
// without a test.
Ref<IRoom> LobbyHUDViewController::Room() const {
  const auto owner = _lobbyHUDViewControllerDataSource.Lock();
  return owner ? owner->Room() : NullRoom::Instance();
}

// Like the other dialog openers here, makes a new controller for each press and asks for it to be
// shown at once, unlike the daily bonus, which is queued in the background.
void LobbyHUDViewController::OpenProfileDialog() {
  ProfileViewController::Present(New<ProfileViewController>(), ViewPresentation::Immediate);
}

void LobbyHUDViewController::OpenSettingsDialog() {
  SettingsViewController::Present(New<SettingsViewController>(false), ViewPresentation::Immediate);
}

void LobbyHUDViewController::OpenHelpDialog() {
  HelpViewController::Present(New<HelpViewController>(), ViewPresentation::Immediate);
}

void LobbyHUDViewController::OpenSocialDialog() {
  Tarnix::Social::SocialViewController::Present(New<Tarnix::Social::SocialViewController>(),
                                                ViewPresentation::Immediate);
}

void LobbyHUDViewController::OnRightButtonPressed() {
  // Whether the page really turns is for the lobby to say: it lets one turn through per frame.
  // With the lobby gone the press is dropped.
  if (const auto owner = _lobbyHUDViewControllerDelegate.Lock()) owner->OnRightButtonPressed();
}

void LobbyHUDViewController::OnLeftButtonPressed() {
  if (const auto owner = _lobbyHUDViewControllerDelegate.Lock()) owner->OnLeftButtonPressed();
}

void LobbyHUDViewController::OpenPowerUpStoreDialog() {
  PowerUpStoreViewController::Present(New<PowerUpStoreViewController>(),
                                      ViewPresentation::Immediate);
}
void LobbyHUDViewController::OpenKeysStoreDialog() {
  Shop::KeysStoreViewController::Present(New<Shop::KeysStoreViewController>(),
                                         ViewPresentation::Immediate);
}
void LobbyHUDViewController::OpenCoinsStoreDialog() {
  ::Tarnix::Shop::CurrencyShopUtils::OpenCurrencyStore(
      Core::SharedConstants::Instance()->CashCurrencyId());
}
void LobbyHUDViewController::OpenGemsStoreDialog() {
  // A store already up or on its way was opened by the twin of this press, two fingers in one
  // frame: it was counted then.
  if (!::Tarnix::Shop::CurrencyShopUtils::OpenCurrencyStore(
          Core::SharedConstants::Instance()->FavorCurrencyId()))
    return;
  // Reached only when this press opened the store, so the page view is counted once. The room is
  // the one centred now, or the null room without a source.
  QzLog::QzLogIAPTracker::TrackPageView("HomeViewController (Room): " + Room()->DisplayName(),
                                        "HUDDirectIAP", "GemHUDClicked");
}
void LobbyHUDViewController::OpenTicketsStoreDialog() {
  ::Tarnix::Shop::CurrencyShopUtils::OpenCurrencyStore(
      AppConstants::Instance()->TicketsCurrencyId());
}
void LobbyHUDViewController::OpenAchievementsDialog() {
  ::Tarnix::Quests::QuestViewController::Present(New<::Tarnix::Quests::QuestViewController>(),
                                                 ViewPresentation::Immediate);
}
void LobbyHUDViewController::OpenCollectiblesDialog() {
  // The room is read at the press, so the dialog opens on the one that is centred at that moment.
  CollectiblesViewController::Present(New<CollectiblesViewController>(Room(), nullptr),
                                      ViewPresentation::Immediate);
}
void LobbyHUDViewController::OpenWatchToEarnDialog() {
  RewardedVideoAds::RewardedVideoAdsViewController::Present(
      {.placement =
           Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementHUD,
       .viewName = "HUDWatchToEarn",
       .channelName = "HUDWatchToEarnDialogWatchButton"});
}

void LobbyHUDViewController::OnWorldMapButtonPressed() {
  ApplicationControllerLocator::Get()->GoToWorldMap();
}

void LobbyHUDViewController::OnLeaderboardButtonPressed() {
  // The board of the centred room's own tournament; a room outside the tournaments has none.
  const auto tournaments = Tournament::TournamentManagerFactory::GetManager();
  const auto data = tournaments->LoadTournamentDataByRoomId(Room()->RoomId());
  // Covers a room without tournament data, the null room included, as well as data whose
  // tournament id isn't valid; the press then opens nothing.
  if (!data || !data->GetTournamentId().IsValid()) return;
  tournaments->PresentTournamentLeaderboardDialog(data->TournamentGroupId(), nullptr);
}

// A pair is presented only if both halves are there. The lobby passes no world map controller, for
// example, so its map view is left alone even when the template has one.
void LobbyHUDViewController::PresentSubviews(const LobbyHUDSubviews& subViews) {
  if (_subviewControllers.lobbyRoomViewController && subViews.lobbyRoomView)
    _subviewControllers.lobbyRoomViewController->Present(subViews.lobbyRoomView);
  if (_subviewControllers.mysteryBoxHUDViewController && subViews.mysteryBoxHUDView)
    _subviewControllers.mysteryBoxHUDViewController->Present(subViews.mysteryBoxHUDView);
  if (_subviewControllers.scratcherHUDViewController && subViews.scratcherHUDView) {
    // This controller learns its view in Configure and shows it in Present, so the two can't be
    // swapped; the customization and event tray controllers below work the same way. The others
    // take the view in Present itself.
    _subviewControllers.scratcherHUDViewController->Configure(subViews.scratcherHUDView);
    _subviewControllers.scratcherHUDViewController->Present();
  }
  if (const auto& looks = _subviewControllers.gameCustomizationHUDViewController;
      looks && subViews.gameCustomizationHUDView) {
    looks->Configure(subViews.gameCustomizationHUDView);
    looks->Present();
  }
  if (const auto& tray = _subviewControllers.limitedTimeEventsTrayViewController;
      tray && subViews.limitedTimeEventsTrayView) {
    tray->Configure(subViews.limitedTimeEventsTrayView);
    tray->Present();
  }
  // These two stand apart from the three-step pairs above: a missing view or controller skips that
  // one and the rest still appear.
  if (_subviewControllers.slotsHUDViewController && subViews.slotsHUDView)
    _subviewControllers.slotsHUDViewController->Present(subViews.slotsHUDView);
  if (_subviewControllers.worldMapViewController && subViews.worldMapView)
    _subviewControllers.worldMapViewController->Present(subViews.worldMapView);
}

}  // namespace Tarnix::Game
