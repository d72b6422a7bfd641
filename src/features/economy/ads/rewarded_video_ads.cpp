/*
 * Runs the watch-to-earn offers, from the button that makes one to the currency that pays it. A
 * press goes from the view to its model, which starts the video through the playback manager and
 * gets the result back in DidPlayVideo. There the model settles its new state, keeps the entry
 * that pays, hands a granter to the config and only then raises its own event, on which the
 * dialog's controller configures the view again. The HUD icon has no model: it asks the helper
 * functions and refreshes on playback and user events. InstallRewardedVideoAds has to run before
 * an offer can be paid, as it puts the granter factory and the playback manager in their locators.
 */
#include "features/economy/ads/rewarded_video_ads.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "base/format.h"
#include "client/context/user_info.h"
#include "client/i_change_event_controller.h"
#include "client/models/app_strings.h"
#include "core/time/time_utils.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/sprite.h"
#include "engine/scene/scene_object.h"
#include "engine/ui/image.h"
#include "features/ads/ad_tracking.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "protocol/messages/change_events/ad_events.gen.h"
#include "ui/snapshot/snapshotter.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::RewardedVideoAds {

using namespace ::Tarnix::RewardedVideoAds;
namespace {

using Core::AppStrings;

Ref<IRewardedVideoAdsPlaybackManager> Playback() {
  return RewardedVideoAdsPlaybackManagerFactory::GetRewardedVideoAdsPlaybackManager();
}

// Null without an entry, and callers also allow for a null amount from the reward itself, so each
// of them tests the result before reading it.
Ref<Currency::ICurrencyAmount> AmountOf(const SequenceEntry& entry) {
  if (!entry) return nullptr;
  const auto reward =
      Currency::GameCurrencyReward::CreateGameCurrencyReward(entry->currencyRewardGroup);
  return Currency::GetSingularCurrencyAmount(*reward);
}

std::string StringFor(std::string_view key) {
  return AppStrings::Instance()->StringForKey(key);
}

/// Loads the picture into an image that doesn't show it yet. One that does is left as it is: a
/// load hides its image until the picture lands, and each refresh would make it blink. One that
/// holds it hidden, under a later picture that never came, loads it again. A reward without a
/// picture shows the template's, not the last reward's.
void ShowPicture(const Ref<Image>& image, const std::string& spriteName) {
  if (!image || Core::SpriteBehaviourExtensions::ShowsPicture(*image, spriteName)) return;
  Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(image, spriteName, nullptr, true,
                                                             true);
}

}  // namespace

// What the next reward is

SequenceEntry AppRewardedVideoAdsHelper::GetNextWatchToEarnMessage(
    RewardedVideoAdsPlacement placement) {
  // Asked of the config on each call and not kept, so labels follow the sequence as soon as a
  // grant has moved it.
  return RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig()->NextReward(placement);
}

std::string AppRewardedVideoAdsHelper::GetRewardedItemAmountLabel(
    RewardedVideoAdsPlacement placement) {
  const auto amount = AmountOf(GetNextWatchToEarnMessage(placement));
  return amount ? Format("{0}", amount->Amount()) : std::string();
}

std::string AppRewardedVideoAdsHelper::GetRewardedItemImage(RewardedVideoAdsPlacement placement) {
  const auto amount = AmountOf(GetNextWatchToEarnMessage(placement));
  return amount ? Currency::GetCurrencyThumbnail(*amount) : std::string();
}

std::string AppRewardedVideoAdsHelper::GetRewardedItemName(RewardedVideoAdsPlacement placement) {
  const auto amount = AmountOf(GetNextWatchToEarnMessage(placement));
  return amount ? Currency::GetCurrencyName(*amount) : std::string();
}

bool AppRewardedVideoAdsHelper::HasWatchToEarnRewards(RewardedVideoAdsPlacement placement) {
  return Playback()->IsVideoAvailableForPlacement(placement);
}

// The offer

RewardedVideoAdsModel::RewardedVideoAdsModel(const RewardedVideoAdsModelConfig& config) {
  Configure(config);
}

// Sets only the placement and the names used in tracking. The view state and the earned entry
// stay, so a model configured again after a paid video still shows that result until its next
// video ends.
void RewardedVideoAdsModel::Configure(const RewardedVideoAdsModelConfig& config) {
  _placement = config.placement;
  _channelName = config.channelName;
  _viewName = config.viewName;
}

std::string RewardedVideoAdsModel::ViewStateName() const {
  switch (_viewState) {
    case VideoAdState::Watch:
      return "Watch";
    case VideoAdState::WatchFailed:
      return "WatchFailed";
    case VideoAdState::WatchSucceeded:
      return "WatchSucceeded";
    case VideoAdState::WatchSucceededAndReachedLimit:
      return "WatchSucceededAndReachedLimit";
  }
  // Reached only by a value outside the enum, which is written as its number: 7 gives "7".
  return Format("{0}", static_cast<int>(_viewState));
}

int32_t RewardedVideoAdsModel::SecondsUntilNextVideo() const {
  return RewardedVideoAdsUserViewsFactory::GetRewardedVideoAdsUserViews()->SecondsUntilNextVideo();
}

// The text is built when asked for, so the wait in the limit text is as old as the view's last
// refresh; nothing here counts it down.
std::string RewardedVideoAdsModel::BodyText() const {
  const auto strings = AppStrings::Instance();
  switch (_viewState) {
    case VideoAdState::Watch:
      return strings->StringForKey("REWARDED_VIDEO_ADS:PROMPT_WATCH",
                                   AppRewardedVideoAdsHelper::GetRewardedItemName(_placement));
    case VideoAdState::WatchFailed:
      // Which of the two failures is told depends on what the playback manager answers now. The
      // model keeps only that the video failed, not why.
      return StringFor(Playback()->SdkFailed() ? "REWARDED_VIDEO_ADS:SDK_FAILED"
                                               : "REWARDED_VIDEO_ADS:ERROR_MESSAGE");
    case VideoAdState::WatchSucceeded:
      return StringFor("REWARDED_VIDEO_ADS:EARNED_REWARD");
    case VideoAdState::WatchSucceededAndReachedLimit:
      return strings->StringForKey("REWARDED_VIDEO_ADS:VIDEO_PLAYED_LIMIT_REACHED",
                                   Core::TimeUtils::FormatInHMS(SecondsUntilNextVideo()));
  }
  return {};
}

SequenceEntry RewardedVideoAdsModel::ShownEntry() const {
  // If a sequence pays 5 and then 10, NextReward answers 10 once the first video has been paid,
  // while the dialog must still say 5. After a failure the next reward is shown again, since
  // nothing was used up.
  const bool paid = _viewState == VideoAdState::WatchSucceeded ||
                    _viewState == VideoAdState::WatchSucceededAndReachedLimit;
  return paid ? _earned : AppRewardedVideoAdsHelper::GetNextWatchToEarnMessage(_placement);
}

std::string RewardedVideoAdsModel::RewardTokenString() const {
  // Without an amount the string is still looked up, with an empty text in the amount's place.
  const auto amount = AmountOf(ShownEntry());
  return AppStrings::Instance()->StringForKey(
      "GENERAL:X_AMOUNT_STRING", amount ? Format("{0}", amount->Amount()) : std::string());
}

std::string RewardedVideoAdsModel::RewardImage() const {
  const auto amount = AmountOf(ShownEntry());
  return amount ? Currency::GetCurrencyThumbnail(*amount) : std::string();
}

std::string RewardedVideoAdsModel::WatchNowButtonText() const {
  return StringFor("REWARDED_VIDEO_ADS:WATCH_NOW");
}

std::string RewardedVideoAdsModel::WatchAgainButtonText() const {
  return StringFor("REWARDED_VIDEO_ADS:WATCH_AGAIN");
}

bool RewardedVideoAdsModel::ShouldShowRewardedVideoAdsView() const {
  return Playback()->IsVideoAvailableForPlacement(_placement);
}

void RewardedVideoAdsModel::PlayVideo(bool hasWatchedOnce) {
  // A second press while this offer's play is awaited or under way, as two fingers make in one
  // frame, is that same play: it raises, records and asks nothing again.
  if (Playback()->IsPlayAskedBy(this)) return;
  // Raised before the video is asked for, so that the dialog can take away its frozen picture
  // first. The click is logged before playback too, so it precedes any result.
  WillPlayVideoEvent.Invoke();
  Tarnix::RewardedVideoAds::QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(
      2, "Click", _channelName, _viewName, hasWatchedOnce);
  // The model is its own delegate: the result comes back through DidPlayVideo.
  Playback()->PlayVideoWithDelegate(_placement, this);
}

void RewardedVideoAdsModel::DidPlayVideo(bool success) {
  if (!success) {
    // A failure grants nothing and leaves the earned entry as it was, which ShownEntry ignores in
    // this state.
    _viewState = VideoAdState::WatchFailed;
    DidPlayVideoEvent.Invoke(false);
    return;
  }
  // Asked after the limiter counted this view, before the grant moves the sequence and balance.
  _viewState = Playback()->IsVideoAvailableForPlacement(_placement)
                   ? VideoAdState::WatchSucceeded
                   : VideoAdState::WatchSucceededAndReachedLimit;
  const auto config = RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig();
  // Kept before the grant, because afterwards the config would name the following step. It may be
  // null: then nothing is logged or paid, the reward shows without an amount, and the event below
  // still reports success.
  _earned = config->NextReward(_placement);
  if (const SequenceEntry& entry = _earned) {
    Tarnix::RewardedVideoAds::QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(
        3, "Collect", "RepeatableCurrency", entry->rewardId, entry->quantity, entry->rewardId);
    const auto granter = RewardedVideoAdsRewardsGranterFactoryLocator::GetFactory()
                             ->MakeRewardedVideoAdsRewardsGranter(entry);
    config->GrantRewardsForPlacement(_placement, granter);
  }
  // Comes after the grant, so that listeners who redraw counters or freeze a new picture find the
  // new balance.
  DidPlayVideoEvent.Invoke(true);
}

// The view calls this after every refresh, whatever the state, so the test belongs here. A further
// refresh while the limit state lasts logs it again.
void RewardedVideoAdsModel::TrackAfterRefresh() {
  if (_viewState == VideoAdState::WatchSucceededAndReachedLimit)
    Tarnix::RewardedVideoAds::QzLogRewardedVideoAdsTracker::LogRewardedVideoAds(4,
                                                                                "ViewLimitReached");
}

// Paying

void AppRewardedVideoAdsCurrencyRewardGranter::GrantRewards(const SequenceEntry& entry,
                                                            const SequenceProgress& progress,
                                                            RewardedVideoAdsPlacement placement,
                                                            int32_t bucketId) {
  // The entry is read without a test, so a caller must have one; DidPlayVideo asks for a grant
  // only when it does.
  const auto reward =
      Currency::GameCurrencyReward::CreateGameCurrencyReward(entry->currencyRewardGroup);
  Currency::CurrencyManagerFactory::GetCurrencyManager()->GainCurrency(*reward);
  const auto event = New<GrantRewardedVideoAdsRewardChangeEventMessage>();
  event->bucketId = bucketId;
  event->placementId = static_cast<int32_t>(placement);
  event->sequenceId = entry->sequenceId;
  // Without progress the event carries a start of 0 and the entry's own index. With progress both
  // come from there, so an entry of index 2 whose progress says 3 is reported as 3.
  event->startTimestamp = progress ? progress->startTimestamp : 0;
  event->sequenceIndex = progress ? progress->lastSequenceIndex : entry->sequenceIndex;
  event->rewardType = CURRENCY_REWARD;
  event->rewardId = entry->rewardId;
  event->quantity = entry->quantity;
  event->rewardTime = Core::TimeUtils::Now32();
  Core::QueueEvent(event);
}

Ref<IRewardedVideoAdsRewardsGranter>
AppRewardedVideoAdsRewardsGranterFactory::MakeRewardedVideoAdsRewardsGranter(
    const SequenceEntry& entry) {
  // Another reward type, or no entry at all, gets the null granter and not a null pointer, so the
  // model can pass the result on untested.
  if (entry && entry->rewardType == CURRENCY_REWARD)
    return New<AppRewardedVideoAdsCurrencyRewardGranter>();
  return New<NullRewardedVideoAdsRewardsGranter>();
}

Ref<RewardedVideoAdsBGMMuter> InstallRewardedVideoAds() {
  RewardedVideoAdsRewardsGranterFactoryLocator::SetFactory(
      New<AppRewardedVideoAdsRewardsGranterFactory>());
  RewardedVideoAdsRewardsManagerFactory::SetRewardedVideoAdsRewardsManager(
      CURRENCY_REWARD, New<AppRewardedVideoAdsCurrencyRewardManager>());
  const auto playback = New<MediationRewardedVideoAdsPlaybackManager>(
      RewardedVideoAdsConfigFactory::GetRewardedVideoAdsConfig());
  const auto interstitials = New<MediationInterstitialAdsManager>();
  // The muter is tied to these two managers, so each install makes a new one along with them.
  const auto muter = New<RewardedVideoAdsBGMMuter>(playback, interstitials);
  RewardedVideoAdsPlaybackManagerFactory::SetRewardedVideoAdsPlaybackManager(playback);
  // The locator keeps whatever it is given, but the manager of an earlier start would go on
  // hearing the ad service beside the new one, so the start that replaces it ends it.
  const auto earlier = InterstitialAdsManagerFactory::GetInterstitialAdsManager();
  // The earlier manager is read before this line replaces it and disposed of after, so the locator
  // doesn't hand out one that has already ended.
  InterstitialAdsManagerFactory::SetInterstitialAdsManager(interstitials);
  earlier->Dispose();
  return muter;
}

// The watch-to-earn dialog

void RewardedVideoAdsView::Describe(Fields<RewardedVideoAdsView>& fields) {
  fields.Required("bodyText", &RewardedVideoAdsView::_bodyText);
  fields.Required("rewardCountText", &RewardedVideoAdsView::_rewardCountText);
  fields.Optional("rewardImages", &RewardedVideoAdsView::_rewardImages);
  fields.Required("watchNowContainer", &RewardedVideoAdsView::_watchNowContainer);
  fields.Required("watchNowText", &RewardedVideoAdsView::_watchNowText);
  fields.Optional("animator", &RewardedVideoAdsView::_animator);
  fields.Optional("viewStates", &RewardedVideoAdsView::_viewStates);
  fields.Method("PlayVideo", &RewardedVideoAdsView::PlayVideo);
}
REGISTER_TYPE(RewardedVideoAdsView);

void ViewStateData::Describe(Fields<ViewStateData>& fields) {
  fields.Required("name", &ViewStateData::name);
  fields.Required("state", &ViewStateData::state);
}

void RewardedVideoAdsView::Configure(const RewardedVideoAdsViewConfig& config) {
  _dataSource = config.DataSource;
  _delegate = config.Delegate;
  _hasWatchedOnce = config.HasWatchedOnce;
  // The view is used for one offer after another and is configured again after each video, so the
  // map is rebuilt from the authored states each time.
  _viewStateMap.clear();
  for (const ViewStateData& data : _viewStates) _viewStateMap[data.state] = data.name;
  Refresh();
}

// Until the next Configure, a refresh, an enable or a press then does nothing, since each tests
// the pointer cleared here.
void RewardedVideoAdsView::Forget() {
  _dataSource = nullptr;
  _delegate = nullptr;
}

void RewardedVideoAdsView::Refresh() {
  if (!_dataSource) return;
  _bodyText->SetText(_dataSource->BodyText());
  _rewardCountText->SetText(_dataSource->RewardTokenString());
  ApplyViewState();
  const std::string image = _dataSource->RewardImage();
  for (const Ref<Image>& rewardImage : _rewardImages) ShowPicture(rewardImage, image);
  // At the view limit this hides the button only. The dialog stays, and its body text tells the
  // wait.
  _watchNowContainer->SetActive(_dataSource->ShouldShowRewardedVideoAdsView());
  _watchNowText->SetText(_hasWatchedOnce ? _dataSource->WatchAgainButtonText()
                                         : _dataSource->WatchNowButtonText());
  if (_delegate) _delegate->TrackAfterRefresh();
}

void RewardedVideoAdsView::OnEnable() {
  // A view can be enabled before its first Configure or after Forget, and ApplyViewState reads the
  // data source untested.
  if (_dataSource) ApplyViewState();
}

void RewardedVideoAdsView::ApplyViewState() {
  const auto trigger = _viewStateMap.find(_dataSource->ViewState());
  // A state without a trigger leaves the animator alone, including any trigger set for the state
  // before.
  if (!_animator || trigger == _viewStateMap.end() || trigger->second.empty()) return;
  // A state's trigger that its graph didn't take must not move it later, out of the next state.
  for (const auto& [state, name] : _viewStateMap) {
    if (!name.empty()) _animator->ResetTrigger(name);
  }
  // Must follow the loop, which resets this state's own trigger along with the others.
  _animator->SetTrigger(trigger->second);
}

void RewardedVideoAdsView::PlayVideo() {
  if (_delegate) _delegate->PlayVideo(_hasWatchedOnce);
}

// The model is made with the controller and not with the dialog, so Model() can be used before
// anything is shown.
RewardedVideoAdsViewController::RewardedVideoAdsViewController(RewardedVideoAdsModelConfig config)
    : DialogPresenter("watch_to_earn_dialog"), _model(New<RewardedVideoAdsModel>(config)) {}

void RewardedVideoAdsViewController::Present(
    const Ref<RewardedVideoAdsViewController>& controller) {
  PresentUnique<RewardedVideoAdsViewController>(controller, UI::ViewPresentation::Immediate);
}

void RewardedVideoAdsViewController::Present(const RewardedVideoAdsModelConfig& config) {
  Present(New<RewardedVideoAdsViewController>(config));
}

void RewardedVideoAdsViewController::OnViewCreated(UI::ReusableDialog& dialog) {
  _view = dialog.Owner().GetComponentInChildren<RewardedVideoAdsView>();
  if (!CameWith(_view)) return;
  // One model serves as both source and delegate. The flag is given as false because a kept view
  // may still hold true from its last offer.
  _view->Configure({.DataSource = _model, .Delegate = _model, .HasWatchedOnce = false});
}

void RewardedVideoAdsViewController::OnViewShowBegin(SceneObject&) {
  // A second show would otherwise subscribe again and handle each video twice. The handlers are
  // bound weakly because the controller owns the model whose events hold them.
  _videoPlayed.Clear();
  _videoPlayed += _model->WillPlayVideoEvent.Subscribe(
      BindWeak(this, &RewardedVideoAdsViewController::HandleWillPlayVideo));
  _videoPlayed += _model->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &RewardedVideoAdsViewController::HandleDidPlayVideo));
}

// The picture behind the dialog goes while the video plays, and a new one is taken after it, so
// that the counters behind the dialog show what the video paid.
void RewardedVideoAdsViewController::HandleWillPlayVideo() {
  if (const auto snapshotter = UI::Snapshotter::MainCanvasSnapshotter()) {
    snapshotter->ResumeAndHide();
  }
}

void RewardedVideoAdsViewController::HandleDidPlayVideo(bool) {
  UI::Snapshotter::FreezeMainCanvas();
  // The result isn't looked at: after a failed video, too, the button offers to watch again.
  if (_view) _view->Configure({.DataSource = _model, .Delegate = _model, .HasWatchedOnce = true});
}

void RewardedVideoAdsViewController::OnDismissed() {
  // Dropped first, so that a video ending after dismissal neither freezes the canvas nor
  // configures a view that may by then show another offer.
  _videoPlayed.Clear();
  if (const auto view = std::exchange(_view, nullptr)) view->Forget();
}

// The HUD icon

void RewardedVideoAdsIcon::Describe(Fields<RewardedVideoAdsIcon>& fields) {
  fields.Optional("placement", &RewardedVideoAdsIcon::_placement);
  fields.Optional("container", &RewardedVideoAdsIcon::_container);
  fields.Optional("rewardAmountText", &RewardedVideoAdsIcon::_rewardAmountText);
  fields.Optional("rewardAmountFormat", &RewardedVideoAdsIcon::_rewardAmountFormat);
  fields.Optional("rewardImage", &RewardedVideoAdsIcon::_rewardImage);
}
REGISTER_TYPE(RewardedVideoAdsIcon);

void RewardedVideoAdsIcon::OnEnable() {
  // An icon with no placement removes itself, so one that gets it from SetPlacement must have it
  // before it is first enabled.
  if (_placement == RewardedVideoAdsPlacement::RewardedVideoAdsPlacementNone) return Destroy(*this);
  // Catches up with whatever changed while the icon was disabled and heard no events.
  Refresh();
  const auto playback = Playback();
  _playbackEvents +=
      playback->DidPlayVideo().Subscribe(Bind(this, &RewardedVideoAdsIcon::HandleDidPlayVideo));
  _playbackEvents += playback->AvailabilityChanged().Subscribe(
      Bind(this, &RewardedVideoAdsIcon::HandleAvailabilityChanged));
  // The server's record, when it replaces the built-in one of a first start, may offer a video.
  _playbackEvents += Core::UserInfo::OnUserInfoChanged().Subscribe(
      BindWeak(this, [this](Core::UserInfo::UserInfoKeyType key) {
        if (key == Core::UserInfo::UserInfoKeyType::Default) Refresh();
      }));
}

void RewardedVideoAdsIcon::OnDisable() {
  // Each enable subscribes anew, so subscriptions left here would add up.
  _playbackEvents.Clear();
}

void RewardedVideoAdsIcon::HandleAvailabilityChanged(bool available) {
  // Only a hidden icon needs this news, and Refresh still asks about its own placement. The loss
  // of a video isn't acted on here; a shown icon finds out at its next refresh. Without a
  // container the icon never counts as visible, so each gain refreshes it.
  if (available && !_isVisible) Refresh();
}

void RewardedVideoAdsIcon::Refresh() {
  const RewardedVideoAdsPlacement placement = _placement;
  // Without a container the label and picture are still kept up, but visibility is neither tracked
  // nor reported.
  if (_container) {
    const bool available = AppRewardedVideoAdsHelper::HasWatchToEarnRewards(placement);
    _container->SetActive(available);
    if (!available) {
      // The exchange reports changes only: answers of true, true, false raise one true and one
      // false. A hidden icon keeps its old label and picture until it is offered again.
      if (std::exchange(_isVisible, false)) _visibilityUpdated(false);
      return;
    }
    // Listeners hear this before the label and picture below are brought up to date.
    if (!std::exchange(_isVisible, true)) _visibilityUpdated(true);
  }
  std::string label = AppRewardedVideoAdsHelper::GetRewardedItemAmountLabel(placement);
  // The format is a string key that takes the amount: 50 becomes the label "50", which is then put
  // into that string.
  if (!_rewardAmountFormat.empty())
    label = AppStrings::Instance()->StringForKey(_rewardAmountFormat, label);
  if (_rewardAmountText) _rewardAmountText->SetText(label);
  ShowPicture(_rewardImage, AppRewardedVideoAdsHelper::GetRewardedItemImage(placement));
}

}  // namespace Tarnix::Game::RewardedVideoAds
