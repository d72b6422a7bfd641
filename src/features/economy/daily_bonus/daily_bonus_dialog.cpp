/*
 * Shows the daily bonus dialog, claims the bonus from the model when a button is tapped, and flies
 * tickets before closing. The controller is both data source and delegate of the view: the view
 * reads its texts from it and hands taps back with the row, target and ticket count set on the
 * dialog. A claim stores those three, and the ticket collection then builds its tickets from them.
 * The landing of the last ticket comes back to the controller, which closes the dialog and, after
 * a watch-to-earn claim, first presents the video offer.
 */
#include "features/economy/daily_bonus/daily_bonus_dialog.h"

#include <utility>

#include "engine/authoring/fields.h"
#include "features/economy/ads/rewarded_video_ads.h"
#include "features/economy/daily_bonus/daily_bonus_model.h"
#include "game_data/app_shared_strings.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/presentation/view_type_priority.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_events.h"

namespace Tarnix::Game::DailyBonus {

using namespace UI;

namespace {

// Used both to ask whether there are watch-to-earn rewards and to open the offer, so that the
// dialog form and the offer speak of the same placement.
constexpr auto kPlacement =
    Tarnix::RewardedVideoAds::RewardedVideoAdsPlacement::RewardedVideoAdsPlacementDailyBonus;
const ViewTypePriority::Entry<DailyBonusViewController> kPriority{3};

}  // namespace

// The strings are the names the dialog asset's values are matched by, apart from the members' own
// names: a member can be renamed freely, a string only together with the asset.
void DailyBonusView::Describe(Fields<DailyBonusView>& fields) {
  fields.Required("levelBonusAmountLabel", &DailyBonusView::_levelBonusAmountLabel);
  fields.Required("collectionBonusAmountLabel", &DailyBonusView::_collectionBonusAmountLabel);
  fields.Required("rewardAmountLabels", &DailyBonusView::_rewardAmountLabels);
  fields.Required("collectionContainer", &DailyBonusView::_collectionContainer);
  // When this is left unset, a null container goes through the claim to each ticket, which then
  // lands at once instead of flying.
  fields.Optional("watchToEarnCollectionContainer",
                  &DailyBonusView::_watchToEarncollectionContainer);
  fields.Required("rewardAnimationTarget", &DailyBonusView::_rewardAnimationTarget);
  fields.Required("rewardAnimationCount", &DailyBonusView::_rewardAnimationCount);
  fields.Optional("hintLabel", &DailyBonusView::_hintLabel);
  fields.Optional("hintKey", &DailyBonusView::_hintKey);
  fields.Optional("welcomeHintKey", &DailyBonusView::_welcomeHintKey);
  fields.Method("OnClaimTapped", &DailyBonusView::OnClaimTapped);
  fields.Method("OnClaimWatchToEarnTapped", &DailyBonusView::OnClaimWatchToEarnTapped);
}
REGISTER_TYPE(DailyBonusView);

// The data source must be set, as it is read straight away; the delegate may be null, and taps
// then do nothing. Both are held until OnDisable drops them.
void DailyBonusView::Configure(const DailyBonusViewConfig& config) {
  _dailyBonusDelegate = config.dailyBonusDelegate;
  _dailyBonusDatasource = config.dailyBonusDatasource;
  const IDailyBonusViewDataSource& bonus = *_dailyBonusDatasource;
  _levelBonusAmountLabel->SetText(bonus.LevelBonusAmount());
  _collectionBonusAmountLabel->SetText(bonus.CollectionBonusAmount());
  for (const auto& label : _rewardAmountLabels) label->SetText(bonus.RewardAmount());
  // The dialog is kept between showings: the hint is set each time, for the day it shows.
  if (_hintLabel) {
    const std::string& key = bonus.IsWelcomeBonus() ? _welcomeHintKey : _hintKey;
    // An empty key leaves the label with the text it already has.
    if (!key.empty()) _hintLabel->SetText(AppSharedStrings::Text(key.c_str()));
  }
}

void DailyBonusView::OnClaimTapped() {
  if (!_dailyBonusDelegate) return;
  _dailyBonusDelegate->ClaimBonus(_collectionContainer, _rewardAnimationTarget,
                                  _rewardAnimationCount);
}

void DailyBonusView::OnClaimWatchToEarnTapped() {
  if (!_dailyBonusDelegate) return;
  _dailyBonusDelegate->ClaimBonusWatchToEarn(_watchToEarncollectionContainer,
                                             _rewardAnimationTarget, _rewardAnimationCount);
}

void DailyBonusViewController::Present(const Ref<DailyBonusViewController>& controller,
                                       ViewPresentation type) {
  PresentUnique<DailyBonusViewController>(controller, type);
}

bool DailyBonusViewController::ShouldShowWatchToEarn() const {
  return RewardedVideoAds::AppRewardedVideoAdsHelper::HasWatchToEarnRewards(kPlacement);
}

// Runs for each showing, so a controller shown again can claim again, and the dialog form follows
// the rewards on offer at that time, not those at construction.
void DailyBonusViewController::OnWillShow() {
  _hasClaimed = false;
  _openWatchToEarnDialogAfterAnimation = false;
  SetPrefabName(ShouldShowWatchToEarn() ? "daily_bonus_watch_to_earn_dialog"
                                        : "daily_bonus_dialog");
}

void DailyBonusViewController::OnViewCreated(ReusableDialog& dialog) {
  const auto shown = dialog.GetComponent<DailyBonusView>();
  if (!CameWith(shown)) return;
  shown->Configure({.dailyBonusDelegate = this, .dailyBonusDatasource = this});
}

void DailyBonusViewController::OnDismissed() {
  _itemViewControllerCollection.Clear();
}

// The view asks for the amounts only in Configure, so its labels keep the figures from before the
// claim while the tickets fly.
std::string DailyBonusViewController::LevelBonusAmount() const {
  return std::to_string(_dailyBonusModel->LevelBonusAmount());
}

std::string DailyBonusViewController::CollectionBonusAmount() const {
  return std::to_string(_dailyBonusModel->CollectionBonusAmount());
}

std::string DailyBonusViewController::RewardAmount() const {
  return std::to_string(_dailyBonusModel->RewardAmount());
}

bool DailyBonusViewController::IsWelcomeBonus() const {
  return _dailyBonusModel->IsWelcomeBonus();
}

void DailyBonusViewController::ClaimBonus(const Ref<SceneObject>& container,
                                          const Ref<SceneObject>& target, int count) {
  Claim(container, target, count, false);
}

void DailyBonusViewController::ClaimBonusWatchToEarn(const Ref<SceneObject>& container,
                                                     const Ref<SceneObject>& target, int count) {
  Claim(container, target, count, true);
}

void DailyBonusViewController::Claim(const Ref<SceneObject>& container,
                                     const Ref<SceneObject>& target, int count,
                                     bool openWatchToEarn) {
  // One claim a showing: a second tap while the tickets fly is no failed claim, and one beside a
  // refused claim (two fingers in one frame) brings no second message, as the first closes the
  // dialog.
  if (std::exchange(_hasClaimed, true)) return;
  // A refused claim flies no ticket and leaves the offer flag false. _hasClaimed stays true, so
  // this showing can't try again: the error message has to close the dialog.
  if (!_dailyBonusModel->ClaimBonus()) {
    ShowClaimError();
    return;
  }
  // Set before the tickets fly: the last one to land reads it.
  if (openWatchToEarn) _openWatchToEarnDialogAfterAnimation = true;
  // Stored before Refresh, because PoolCount and MakeViewController answer the collection from
  // these members.
  _collectionContainer = container;
  _rewardAnimationTarget = target;
  _rewardAnimationCount = count;
  _itemViewControllerCollection.Refresh();
  // It closes when the last ticket lands: with none to fly, nothing would ever close it.
  if (count < 1) HandleLastItemAnimateComplete();
}

void DailyBonusViewController::ShowClaimError() {
  MessageViewController::Present({
      .header = AppSharedStrings::GeneralErrorMessageHeader(),
      .message = AppSharedStrings::GeneralErrorCouldNotCollectDailyBonus(),
      .positiveButtonText = AppSharedStrings::GeneralTextOk(),
      .confirmPositiveCallback = Bind(this, &DailyBonusViewController::Dismiss),
      // Without the message the dialog closes all the same, rather than fail at every tap.
      .unaskedCallback = Bind(this, &DailyBonusViewController::Dismiss),
  });
}

// Only the ticket with the highest index reports back: with a count of 5, indexes 0 to 3 get an
// empty delegate and index 4 gets the callback. Each ticket's start is delayed by its sibling
// index times a set magnitude, so at 0.1 the ticket at sibling index 4 sets off after 0.4 seconds.
// The callback is weak because this controller owns the collection of tickets, and a strong one
// would tie them in a cycle.
Ref<DailyBonusItemViewController> DailyBonusViewController::MakeViewController(int index) {
  Delegate<void()> onLanded;
  if (index + 1 == _rewardAnimationCount)
    onLanded = BindWeak(this, &DailyBonusViewController::HandleLastItemAnimateComplete);
  return New<DailyBonusItemViewController>(_collectionContainer, _rewardAnimationTarget, onLanded);
}

void DailyBonusViewController::HandleLastItemAnimateComplete() {
  // A ticket put away as the dialog goes lands then: a dialog already on its way out is neither
  // closed again nor followed by the offer that its claim asked for.
  const auto& view = GetView();
  // The comparison relies on the order of ViewState: hiding and every state after it count as on
  // the way out.
  if (!view || view->ShowHideHelper()->CurrentState() >= ViewState::ViewStateHiding) {
    _openWatchToEarnDialogAfterAnimation = false;
    return;
  }
  // Reading the flag also clears it, so one claim opens the offer at most once. The offer is
  // presented while this dialog is still up, and waits until it has gone.
  if (std::exchange(_openWatchToEarnDialogAfterAnimation, false)) {
    RewardedVideoAds::RewardedVideoAdsViewController::Present(
        {.placement = kPlacement,
         .viewName = "DailyBonusWatchToEarn",
         .channelName = "DailyBonusWatchToEarnDialogWatchButton"});
  }
  Dismiss();
}

}  // namespace Tarnix::Game::DailyBonus
