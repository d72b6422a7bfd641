#include "features/economy/scratcher/scratcher_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/pooled_effects.h"
#include "assets/templates/prefab_loader.h"
#include "base/stack_trace.h"
#include "client/context/shared_constants.h"
#include "client/models/app_strings.h"
#include "core/routines/coroutine_helper.h"
#include "core/scene/game_object_extensions.h"
#include "engine/animation/graph_placement.h"
#include "engine/authoring/fields.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "features/economy/scratcher/scratcher_payouts.h"
#include "game_data/app_constants.h"
#include "game_data/app_shared_strings.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/navigation/store_locator.h"
#include "game_data/sound_definitions.h"
#include "input/audio/audio_controller.h"
#include "platform/tracking/diagnostic_rows.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/back_button/android_back_behaviours.h"
#include "ui/dialogs/message_dialog.h"
#include "ui/text/countdown_label.h"
#include "ui/text/font_controller.h"
#include "ui/views/dialog.h"
#include "ui/views/view_owner.h"
#include "ui/widgets/scratch/scratcher_effect.h"

namespace Tarnix::Game::MysteryBox {

using namespace UI;
using MysteryBoxManagerFactory = Tarnix::MysteryBox::MysteryBoxManagerFactory;
namespace ScratcherMysteryBoxExtensions = Tarnix::MysteryBox::ScratcherMysteryBoxExtensions;
using Game::AppConstants;

namespace {

void PlaySound(const std::string& key) {
  if (!Game::Bingo::SoundDefinitionList::IsInstantiated()) return;
  const auto file = Game::Bingo::SoundDefinitionList::Instance()->MapKeyToFile(key, "");
  if (!file.empty()) Core::AudioController::Instance()->PlaySFX(file, 1, 0, false, 1);
}

int ScratcherCurrencyId() {
  return AppConstants::IsAvailable() ? AppConstants::Instance()->ScratcherCurrencyId() : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// ScratcherView

void ScratcherView::Describe(Fields<ScratcherView>& fields) {
  fields.Required("canvasGroup", &ScratcherView::_canvasGroup);
  fields.Optional("viewShowHideHelper", &ScratcherView::_viewShowHideHelper);
  fields.Optional("animator", &ScratcherView::_animator);
  fields.Required("paidButtonCurrencyImage", &ScratcherView::_paidbuttonCurrencyImage);
  fields.Required("paidButtonCostLabel", &ScratcherView::_paidButtonCostLabel);
  fields.Required("rewardsContainer", &ScratcherView::_rewardsContainer);
  fields.Required("scratcherEffect", &ScratcherView::_scratcherEffect);
  fields.Required("freeButtonContainer", &ScratcherView::_freeButtonContainer);
  fields.Required("paidButtonContainer", &ScratcherView::_paidButtonContainer);
  fields.Required("watchToEarnButtonContainer", &ScratcherView::_watchToEarnButtonContainer);
  fields.Optional("autoScratchButtonContainer", &ScratcherView::_autoScratchButtonContainer);
  fields.Required("scratcherCurrencyHUD", &ScratcherView::_scratcherCurrencyHUD);
  fields.Optional("completionThreshold", &ScratcherView::_completionThreshold);
  fields.Optional("rewardedDelay", &ScratcherView::_rewardedDelay);
  fields.Optional("loserDelay", &ScratcherView::_loserDelay);
  fields.Optional("scratcherSoundProgressThreshold",
                  &ScratcherView::_scratcherSoundProgressThreshold);
  fields.Method("OnClosePressed", &ScratcherView::OnClosePressed);
  fields.Method("OnPlayScratcherPressed", &ScratcherView::OnPlayScratcherPressed);
  fields.Method("OnWatchToEarnPressed", &ScratcherView::OnWatchToEarnPressed);
  fields.Method("OnAutoScratchPressed", &ScratcherView::OnAutoScratchPressed);
}
REGISTER_TYPE(ScratcherView);

void ScratcherView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void ScratcherView::Configure(const ScratcherViewConfig& config) {
  _delegate = config.Delegate;
  _dataSource = config.DataSource;
  Refresh();
  _scratcherEffect->ResetScratcher();
}

void ScratcherView::Refresh() {
  if (!_dataSource) return;
  const bool free = _dataSource->IsFree();
  if (!free) {
    Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(_paidbuttonCurrencyImage,
                                                               _dataSource->PlayCostImageName());
    _paidButtonCostLabel->SetText(_dataSource->PlayCostString());
  }
  _freeButtonContainer->SetActive(free);
  _paidButtonContainer->SetActive(!free);
  _watchToEarnButtonContainer->SetActive(!free && _dataSource->ShouldShowWatchToEarn());
  if (_autoScratchButtonContainer) _autoScratchButtonContainer->SetActive(false);
  _scratcherCurrencyHUD->SetActive(_dataSource->ShouldShowScratcherCurrencyHUD());
}

void ScratcherView::SetupScratcherState() {
  if (_animator && _dataSource) {
    _animator->SetTrigger(_dataSource->IsFree() ? kAnimationTriggerSetupFree
                                                : kAnimationTriggerSetupPaid);
  }
  Refresh();
}

void ScratcherView::StartPlaying() {
  _freeButtonContainer->SetActive(false);
  _paidButtonContainer->SetActive(false);
  _watchToEarnButtonContainer->SetActive(false);
  if (_autoScratchButtonContainer) _autoScratchButtonContainer->SetActive(true);
  if (_animator) {
    _animator->SetTrigger(kAnimatorTriggerStartPlaying);
    _animator->LateInitialize();
  }
  _scratcherEffect->StartScratcher(
      _scratcherSoundProgressThreshold,
      Bind(this, &ScratcherView::HandleScratcherProgressThresholdReached), _completionThreshold,
      Bind(this, &ScratcherView::HandleScratcherComplete));
}

void ScratcherView::HandleScratcherComplete() {
  _canvasGroup->SetInteractable(false);
  if (_autoScratchButtonContainer) _autoScratchButtonContainer->SetActive(false);
  if (_delegate) _delegate->HandleScratcherCompleted();
}

void ScratcherView::HandleScratcherProgressThresholdReached(float progress) {
  if (_delegate) _delegate->HandleScratcherProgressThresholdReached(progress);
}

void ScratcherView::EndPlaying() {
  _canvasGroup->SetInteractable(true);
  SetupScratcherState();
  if (_animator) _animator->LateInitialize();
  _scratcherEffect->ResetScratcher();
}

void ScratcherView::OnViewShowEnd(SceneObject&) {
  _scratcherEffect->Initialize();
}

void ScratcherView::OnViewDismiss(SceneObject&) {
  _scratcherEffect->Dispose();
}
bool ScratcherView::IsPlaying() const {
  return _scratcherEffect->IsPlaying;
}

void ScratcherView::OnClosePressed() {
  if (_delegate) _delegate->HandleClosePressed();
}
void ScratcherView::OnPlayScratcherPressed() {
  if (_delegate) _delegate->HandlePlayScratcherPressed();
}
void ScratcherView::OnWatchToEarnPressed() {
  if (_delegate) _delegate->HandleWatchToPlayPressed();
}
void ScratcherView::OnAutoScratchPressed() {
  if (!_scratcherEffect->IsPlaying || !_canvasGroup->IsInteractable()) return;
  _scratcherEffect->ClearScratcher();
  _scratcherEffect->StopScratcherCoroutine();
  HandleScratcherComplete();
}

// ---------------------------------------------------------------------------------------------
// Cells

void ScratcherItemView::Describe(Fields<ScratcherItemView>& fields) {
  fields.Required("rewardImage", &ScratcherItemView::_rewardImage);
  fields.Required("rewardQuantityLabel", &ScratcherItemView::_rewardQuantityLabel);
  fields.Required("animator", &ScratcherItemView::_animator);
  fields.Optional("particleContainer", &ScratcherItemView::_particleContainer);
  fields.Optional("particlePrefabName", &ScratcherItemView::_particlePrefabName);
  fields.Method("PlayParticleEffect", &ScratcherItemView::PlayParticleEffect);
}
REGISTER_TYPE(ScratcherItemView);

void ScratcherItemView::Refresh() {
  if (!_dataSource) return;
  const auto image = _dataSource->RewardDisplayImage();
  _rewardImage->Owner().SetActive(!image.empty());
  // A picture that failed to come, or whose load was stopped, is asked for again: only one that
  // shows now is left as it is.
  if (!image.empty() && !Core::SpriteBehaviourExtensions::ShowsPicture(*_rewardImage, image))
    Core::SpriteBehaviourExtensions::AsyncLoadSprite(_rewardImage, image);
  _rewardQuantityLabel->SetText(_dataSource->RewardDisplayAmount());
}

void ScratcherItemView::SetAnimationState(AnimationState state) {
  switch (state) {
    case AnimationState::Default:
      _animator->SetTrigger("Default");
      break;
    case AnimationState::Loser:
      _animator->SetTrigger("Loser");
      break;
    case AnimationState::Rewarded:
      _animator->SetTrigger("Rewarded");
      break;
  }
}

void ScratcherItemView::PlayParticleEffect() {
  if (!_particleContainer || _particlePrefabName.empty()) return;
  // The item goes back to its pool with the container, and the effect with it: it would play
  // again over the next card's item. One that can't be loaded leaves nothing there.
  Core::PooledEffects::Of(Owner())->Play(_particleContainer, _particlePrefabName);
}

int ScratcherItemViewController::PayoutId() const {
  const auto source = _dataSource.Lock();
  return source ? source->GetPayoutId(Index) : -1;
}

std::string ScratcherItemViewController::RewardDisplayImage() const {
  const auto source = _dataSource.Lock();
  return source ? source->GetRewardDisplayImage(Index) : std::string();
}

std::string ScratcherItemViewController::RewardDisplayAmount() const {
  const auto source = _dataSource.Lock();
  return source ? source->GetRewardDisplayAmount(Index) : std::string();
}

void ScratcherItemViewController::Present() {
  _loadRequest = Core::PrefabLoader::InstantiateOnObject(
      _parent, kPrefabName, Bind(this, &ScratcherItemViewController::OnViewLoaded));
}

void ScratcherItemViewController::OnViewLoaded(const Ref<SceneObject>& view) {
  _loadRequest = nullptr;
  _view = view ? view->GetComponent<ScratcherItemView>() : nullptr;
  if (!_view) {
    // A prize that can't be made is left off the card rather than lying bare on it.
    if (view) Destroy(*view);
    return;
  }
  _view->Configure(this);
  // A cell from the pool still wears the mark of the card it last revealed on.
  _view->SetAnimationState(ScratcherItemView::AnimationState::Default);
  _view->Refresh();
  if (const auto source = _dataSource.Lock()) {
    _sourceEvents += source->OnScratcherReset().Subscribe(
        Bind(this, &ScratcherItemViewController::OnScratcherReset));
    _sourceEvents += source->OnScratcherComplete().Subscribe(
        Bind(this, &ScratcherItemViewController::OnScratcherComplete));
  }
}

void ScratcherItemViewController::Refresh() {
  if (_view) _view->Refresh();
}

void ScratcherItemViewController::OnScratcherReset() {
  if (_view) _view->SetAnimationState(ScratcherItemView::AnimationState::Default);
}

void ScratcherItemViewController::OnScratcherComplete(int winningPayoutId) {
  if (!_view) return;
  _view->SetAnimationState(winningPayoutId == PayoutId()
                               ? ScratcherItemView::AnimationState::Rewarded
                               : ScratcherItemView::AnimationState::Loser);
}

void ScratcherItemViewController::Dismiss() {
  if (const auto request = std::exchange(_loadRequest, nullptr)) request->Cancel();
  _sourceEvents.Clear();
  const auto source = _dataSource.Lock();
  if (const auto view = std::exchange(_view, nullptr)) {
    Core::PrefabLoader::DestroyObject(&view->Owner(), kPrefabName,
                                      source ? source->GetObjectPoolCount() : 0, "");
  }
}

// ---------------------------------------------------------------------------------------------
// ScratcherViewController

Ref<IMysteryBoxManager> ScratcherViewController::Manager() {
  return MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
}

void ScratcherViewController::Present(const Ref<ScratcherViewController>& controller,
                                      ViewPresentation mode) {
  // The HUD's entry and the state that offers a free card both open it: the one that the player
  // asks for shows at once, in place of one that waits its turn.
  PresentUniqueOverWaiting<ScratcherViewController>(controller, mode);
}

void ScratcherViewController::OnViewCreated(ReusableDialog& dialog) {
  _view = dialog.GetComponent<ScratcherView>();
  if (!CameWith(_view)) return;
  _view->Configure({.Delegate = this, .DataSource = this});
}

void ScratcherViewController::BindBackButton(ViewOwner& view) {
  Core::ComponentExtensions::GetOrAddComponent<AndroidBackButtonCallbackBehaviour>(view)
      ->SetCallback(BindWeak(this, &ScratcherViewController::Dismiss));
}

bool ScratcherViewController::IsFree() const {
  return Manager()->IsFreePlayAvailable();
}

bool ScratcherViewController::ShouldShowWatchToEarn() const {
  if (!RewardedVideoAds::AppRewardedVideoAdsHelper::IsVideoAvailable(
          _rewardedVideoAdsModel->Placement()))
    return false;
  const int ticket = ScratcherCurrencyId();
  for (const auto& amount : Manager()->PlayCost()->CurrencyAmounts())
    if (amount->CurrencyId() == ticket) return false;
  return true;
}

bool ScratcherViewController::HasScratcherTickets() const {
  const int id = ScratcherCurrencyId();
  if (!id) return false;
  const auto amount = Currency::CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(id);
  return amount && amount->Amount() > 0;
}

std::string ScratcherViewController::PlayCostImageName() const {
  return Currency::GetSingularCurrencyThumbnail(*Manager()->PlayCost());
}

std::string ScratcherViewController::PlayCostString() const {
  return Currency::GetSingularFormattedAmountString(*Manager()->PlayCost());
}

void ScratcherViewController::HandlePlayScratcherPressed() {
  if (!_view || _view->IsPlaying() || IsRevealPending()) return;
  const auto manager = Manager();
  if (!Currency::CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(
          *manager->PlayCost())) {
    StoreLocator::Get()->OpenCurrencyStore(Core::SharedConstants::Instance()->FavorCurrencyId(),
                                           ViewPresentation::Immediate);
    return;
  }
  const auto result = manager->PlayMysteryBox();
  if (!result.success) return;
  _selectedPayout = result.selectedPayout;
  _grantedRewards = result.grantedRewards;
  Rewards::RemoveFromDisplayValue(_grantedRewards);
  _prizeHeldBack = true;
  _selectedPayouts =
      ScratcherMysteryBoxExtensions::SelectScratcherPayouts(result, kScratcherItemCount);
  _viewControllerCollection.Refresh();
  _view->StartPlaying();
}

// Not held back while a video is asked for: the processing dialog covers the button until the
// request ends, and a request that finds no video in time ends with a message of its own and no
// result, after which the player may ask again.
void ScratcherViewController::HandleWatchToPlayPressed() {
  _didPlayVideo = _rewardedVideoAdsModel->DidPlayVideoEvent.Subscribe(
      BindWeak(this, &ScratcherViewController::HandleDidPlayVideo));
  _rewardedVideoAdsModel->PlayVideo(false);
}

// The video's reward is a scratcher ticket: with it, the card plays at once.
void ScratcherViewController::HandleDidPlayVideo(bool watched) {
  _didPlayVideo.Reset();
  const bool hasTicket = HasScratcherTickets();
  const bool reachedLimit =
      _rewardedVideoAdsModel->ViewStateName() == "WatchSucceededAndReachedLimit";
  if (!(watched && hasTicket) || reachedLimit) {
    MessageViewController::Present({
        .header = Game::AppSharedStrings::GeneralErrorMessageHeader(),
        .message = hasTicket ? _rewardedVideoAdsModel->BodyText()
                             : Core::AppStrings::Instance()->StringForKey(
                                   "SCRATCHER_DIALOG:WATCH_TO_PLAY_ERROR"),
        .positiveButtonText = Game::AppSharedStrings::GeneralTextOk(),
    });
  }
  if (watched && hasTicket) {
    HandlePlayScratcherPressed();
    return;
  }
  // A video's failure row carries the calls that led to it, as every video's row of the
  // diagnostics does: the engineers read where the play was asked for.
  QzLog::QzLogDiagnosticTracker::SendDiagnosticQzLogTrackData(
      "ScratcherWatchToPlay", StackTrace(), "Error",
      hasTicket ? "RewardedVideo failed" : "No scratcher currency",
      _rewardedVideoAdsModel->ViewStateName(), "");
}

void ScratcherViewController::HandleScratcherCompleted() {
  const bool won = ScratcherMysteryBoxExtensions::IsValidWinningPayout(_selectedPayout);
  _onScratcherComplete(won ? _selectedPayout->PayoutId() : -1);
  if (won) PlaySound("scratcher_win");
  const float delay = won ? _view->RewardedDelay() : _view->LoserDelay();
  _presentDialogCoroutineHelper =
      Core::CoroutineHelper::DoAfterDelay(delay, BindWeak(this, [this, won](bool stopped) {
                                            _presentDialogCoroutineHelper = nullptr;
                                            if (!stopped) PresentResultDialog(won);
                                          }));
}

void ScratcherViewController::PresentResultDialog(bool won) {
  const auto onDismissed =
      BindWeak(this, &ScratcherViewController::ScratcherCompleteDialogDismissed);
  if (won) {
    ScratcherWinViewController::Present(
        New<ScratcherWinViewController>(_selectedPayout->RewardDisplayImage(),
                                        _selectedPayout->RewardDisplayText(),
                                        Core::AppStrings::Instance()->StringForKey(
                                            "SCRATCHER_WIN_DIALOG:SCRATCHER_WIN_HEADER_TEXT"),
                                        onDismissed),
        ViewPresentation::Immediate);
  } else {
    ScratcherLoseViewController::Present(New<ScratcherLoseViewController>(onDismissed),
                                         ViewPresentation::Immediate);
  }
}

void ScratcherViewController::HandleScratcherProgressThresholdReached(float) {
  PlaySound("scratcher");
}

void ScratcherViewController::ScratcherCompleteDialogDismissed() {
  if (std::exchange(_prizeHeldBack, false)) Rewards::AddToDisplayValue(_grantedRewards);
  ResetScratcher();
}

void ScratcherViewController::ResetScratcher() {
  if (_view) _view->EndPlaying();
  _onScratcherReset();
}

void ScratcherViewController::Dismiss() {
  // Not while the card is being scratched, nor, once the reveal button has bared it, until its
  // result has been shown and the card reset; a card scratched bare by hand may be left during
  // the pause before its result.
  if (!_view || _view->IsPlaying()) return;
  if (const auto pending = std::exchange(_presentDialogCoroutineHelper, nullptr)) pending->Stop();
  // The result dialog won't come, so the counters catch up with the prize here.
  if (std::exchange(_prizeHeldBack, false)) Rewards::AddToDisplayValue(_grantedRewards);
  ViewPresenter::Dismiss();
}

void ScratcherViewController::OnDismissed() {
  // A dialog that goes some other way than its close button, as with the scene beneath it, has no
  // result to show after it, and the counters catch up with the prize it held back.
  if (const auto pending = std::exchange(_presentDialogCoroutineHelper, nullptr)) pending->Stop();
  if (std::exchange(_prizeHeldBack, false)) Rewards::AddToDisplayValue(_grantedRewards);
  _viewControllerCollection.Clear();
  // Its cover goes as the view hears its own dismissal.
  if (const auto view = std::exchange(_view, nullptr)) view->EndPlaying();
}

Ref<Payouts::IPayout> ScratcherViewController::ValidPayoutAt(int index) const {
  if (!IsIndexOf(_selectedPayouts, index)) return nullptr;
  const auto& payout = _selectedPayouts[index];
  return Payouts::IsValid(payout) ? payout : nullptr;
}

int ScratcherViewController::GetPayoutId(int index) const {
  const auto payout = ValidPayoutAt(index);
  return payout ? payout->PayoutId() : -1;
}

std::string ScratcherViewController::GetRewardDisplayImage(int index) const {
  const auto payout = ValidPayoutAt(index);
  return payout ? payout->RewardDisplayImage() : std::string();
}

std::string ScratcherViewController::GetRewardDisplayAmount(int index) const {
  const auto payout = ValidPayoutAt(index);
  return payout ? payout->RewardDisplayText() : std::string();
}

Ref<ScratcherItemViewController> ScratcherViewController::MakeViewController(int index) {
  return New<ScratcherItemViewController>(_view ? _view->RewardsContainer() : nullptr,
                                          Weak<IScratcherItemViewControllerDataSource>(this),
                                          index);
}

// ---------------------------------------------------------------------------------------------
// Win and lose dialogs

void ScratcherWinView::Describe(Fields<ScratcherWinView>& fields) {
  fields.Required("rewardContainer", &ScratcherWinView::_rewardContainer);
  fields.Required("header", &ScratcherWinView::_header);
  fields.Method("OnCollectPressed", &ScratcherWinView::OnCollectPressed);
}
REGISTER_TYPE(ScratcherWinView);

void ScratcherWinView::Configure(const ScratcherWinViewConfig& config) {
  _delegate = config.Delegate;
  if (config.DataSource) _header->SetText(config.DataSource->HeaderText());
}

ScratcherWinViewController::ScratcherWinViewController(std::string rewardImageName,
                                                       std::string rewardQuantityText,
                                                       std::string headerText,
                                                       Delegate<void()> onDismissCallback)
    : DialogPresenter("scratcher_win_dialog", false),
      _rewardImageName(std::move(rewardImageName)),
      _rewardQuantityText(std::move(rewardQuantityText)),
      _headerText(std::move(headerText)),
      _onDismissCallback(onDismissCallback ? std::move(onDismissCallback) : Closure([] {})) {}

void ScratcherWinViewController::OnViewCreated(ReusableDialog& dialog) {
  _winView = dialog.GetComponent<ScratcherWinView>();
  if (!CameWith(_winView)) return;
  _winView->Configure({.DataSource = this, .Delegate = this});
}

void ScratcherWinViewController::OnViewShowBegin(SceneObject&) {
  DismissPrize();
  if (!_winView) return;
  _itemViewController = New<ScratcherItemViewController>(
      _winView->RewardContainer(), Weak<IScratcherItemViewControllerDataSource>(this), 0);
  _itemViewController->Present();
}

void ScratcherWinViewController::DismissPrize() {
  // With no room kept in the pool, the cell is destroyed rather than left in the reused dialog.
  if (const auto prize = std::exchange(_itemViewController, nullptr)) prize->Dismiss();
}

void ScratcherWinViewController::OnDismissed() {
  DismissPrize();
  _winView = nullptr;
  // A prize that could not be shown still lets the card go on. One taken back before it showed was
  // dismissed with what it stood over, the card among it, whose own end gives the prize back.
  if (HowItEnded() != Ending::Abandoned) _onDismissCallback();
}

void ScratcherLoseView::Describe(Fields<ScratcherLoseView>& fields) {
  fields.Optional("viewShowHideHelper", &ScratcherLoseView::_viewShowHideHelper);
  fields.Optional("autoDismissDelay", &ScratcherLoseView::_autoDismissDelay);
}
REGISTER_TYPE(ScratcherLoseView);

void ScratcherLoseView::OnWake() {
  _viewEvents = HearShowHideHelper(*this, _viewShowHideHelper, this);
}

void ScratcherLoseView::OnViewShowBegin(SceneObject&) {
  if (_autoDismissWait) _autoDismissWait->Stop();
  _autoDismissWait =
      Core::CoroutineHelper::DoAfterDelay(_autoDismissDelay, BindWeak(this, [this](bool stopped) {
                                            // Stopped, it is no longer the wait kept: a new
                                            // showing's may be.
                                            if (stopped) return;
                                            _autoDismissWait = nullptr;
                                            if (_delegate) _delegate->Dismiss();
                                          }));
}

void ScratcherLoseView::OnDisable() {
  // Put away while it waits to close itself, it closes now: it has no button, and brought back it
  // would stand over the card for good, which goes on only once it has closed.
  const auto wait = std::exchange(_autoDismissWait, nullptr);
  if (wait) wait->Stop();
  if (const auto owner = std::exchange(_delegate, nullptr); wait && owner) owner->Dismiss();
  // Its dialog is kept for the next showing: hidden, it has let go of the one that showed it.
}

ScratcherLoseViewController::ScratcherLoseViewController(Delegate<void()> onDismissCallback)
    : DialogPresenter("scratcher_lose_dialog", false),
      _onDismissCallback(onDismissCallback ? std::move(onDismissCallback) : Closure([] {})) {}

void ScratcherLoseViewController::OnViewCreated(ReusableDialog& dialog) {
  _loseView = dialog.GetComponent<ScratcherLoseView>();
  if (!CameWith(_loseView)) return;
  _loseView->Configure(this);
}

void ScratcherLoseViewController::OnDismissed() {
  _loseView = nullptr;
  // As with the win: one taken back before it showed went with the card it stood over.
  if (HowItEnded() != Ending::Abandoned) _onDismissCallback();
}

// ---------------------------------------------------------------------------------------------
// HUD entry

void ScratcherHUDView::Describe(Fields<ScratcherHUDView>& fields) {
  fields.Optional("countdownLabel", &ScratcherHUDView::_countdownLabel);
  fields.Required("label", &ScratcherHUDView::_label);
  fields.Required("canvasGroup", &ScratcherHUDView::_canvasGroup);
  fields.Optional("hideWhenLocked", &ScratcherHUDView::_hideWhenLocked);
  fields.Optional("lockedButton", &ScratcherHUDView::_lockedButton);
  fields.Optional("lockedName", &ScratcherHUDView::_lockedName);
  fields.Method("OnButtonPressed", &ScratcherHUDView::OnButtonPressed);
  fields.Method("OnLockedButtonPressed", &ScratcherHUDView::OnLockedButtonPressed);
}
REGISTER_TYPE(ScratcherHUDView);

void ScratcherHUDView::Configure(const ScratcherHUDViewConfig& config) {
  _delegate = config.Delegate;
  _dataSource = config.DataSource;
  Refresh();
}

void ScratcherHUDView::Refresh() {
  if (!_dataSource) return;
  const bool locked = _dataSource->IsLocked();
  if (_lockedName) _lockedName->SetActive(locked);
  if (locked && _hideWhenLocked) {
    if (_lockedButton) _lockedButton->SetActive(false);
    _canvasGroup->Owner().SetActive(false);
    _canvasGroup->SetInteractable(false);
    return;
  }
  _canvasGroup->Owner().SetActive(true);
  _canvasGroup->SetInteractable(!locked);
  if (_lockedButton) _lockedButton->SetActive(locked);
  // Dimmed while locked; and the countdown, while it counts, stands in the label's place.
  _canvasGroup->SetAlpha(locked ? 0.7f : 1);
  const auto text = _dataSource->LabelText();
  if (!text.empty()) _label->SetText(text);
  if (!_countdownLabel) return;
  // A locked entry counts down as an open one does, behind its lock's words, and looks again when
  // the count ends.
  const auto remaining = _dataSource->TimeRemaining();
  const bool counting = remaining > 0 && text.empty();
  _countdownLabel->Owner().SetActive(counting);
  _label->Owner().SetActive(!counting);
  if (remaining <= 0) {
    _countdownLabel->StopCountdown();
  } else {
    _countdownLabel->SetupCountdown(remaining, nullptr, Bind(this, &ScratcherHUDView::Refresh));
  }
}

void ScratcherHUDView::Hide() {
  _canvasGroup->Owner().SetActive(false);
}

void ScratcherHUDView::Release(const IScratcherHUDViewDelegate* owner) {
  if (_delegate.Get() != owner) return;
  if (_countdownLabel) _countdownLabel->StopCountdown();
  _delegate = nullptr;
  _dataSource = nullptr;
}

void ScratcherHUDView::OnButtonPressed() {
  if (_delegate && _canvasGroup->IsInteractable()) _delegate->OnScratcherButtonPressed();
}

void ScratcherHUDView::OnLockedButtonPressed() {
  if (_delegate && _dataSource && _dataSource->IsLocked()) _delegate->OnScratcherButtonPressed();
}

bool ScratcherHUDViewController::IsLocked() const {
  return !MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher)
              ->IsMysteryBoxAvailable();
}

std::string ScratcherHUDViewController::LabelText() const {
  const auto manager = MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
  if (IsLocked()) {
    // The shared `ScratcherHUDLockedText` with the level as {0}, asked of the table with its
    // argument: the table keeps a text that came malformed from the server as it stands, where
    // formatting the shared text here would throw.
    return Core::AppStrings::Instance()->StringForKey("SCRATCHER_HUD:LOCKED_TEXT",
                                                      manager->MinLevel());
  }
  if (manager->IsFreePlayAvailable()) return Game::AppSharedStrings::ScratcherHUDCollectText();
  // A box whose free cards don't come round again has only the paid card once its trials are
  // played: the entry says what the dialog's paid button says, rather than keeping the text of a
  // free card or of the lock.
  if (!manager->SupportsPeriodicFreePlay()) {
    return Core::AppStrings::Instance()->StringForKey("SCRATCHER_DIALOG:PLAY_PAID");
  }
  return {};
}

// Nothing to count down to where no free card comes round again, whatever interval the box names.
int64_t ScratcherHUDViewController::TimeRemaining() const {
  const auto manager = MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
  return manager->SupportsPeriodicFreePlay() ? manager->TimeToNextFreePlay() : 0;
}

void ScratcherHUDViewController::Present() {
  if (!_view) return;
  if (_shownEvents.Empty()) {
    _shownEvents += Core::UserInfo::OnUserInfoChanged().Subscribe(
        BindWeak(this, &ScratcherHUDViewController::HandleUserInfoChanged));
    _shownEvents += MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher)
                        ->OnMysteryBoxPlayed()
                        .Subscribe(BindWeak(this, &ScratcherHUDViewController::Refresh));
  }
  Refresh();
}

void ScratcherHUDViewController::Dismiss() {
  if (const auto view = std::exchange(_view, nullptr)) {
    view->Hide();
    view->Release(this);
  }
  _shownEvents.Clear();
}

void ScratcherHUDViewController::HandleUserInfoChanged(Core::UserInfo::UserInfoKeyType key) {
  if (key == Core::UserInfo::UserInfoKeyType::Level) Refresh();
}

void ScratcherHUDViewController::Refresh() {
  if (_view) _view->Configure({.Delegate = this, .DataSource = this});
}

void ScratcherHUDViewController::OnScratcherButtonPressed() {
  if (!answersPresses) return;
  // A tap on the locked entry says what it is and when it opens rather than doing nothing: in a
  // room's top bar the entry shows only its level, so the dialog names the scratcher. Once, however
  // many fingers press it in a frame.
  if (IsLocked()) {
    if (_lockedMessage && _lockedMessage->UnderWay()) return;
    const int level =
        MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher)->MinLevel();
    _lockedMessage = MessageViewController::Present({
        .header = Core::AppStrings::Instance()->StringForKey("SCRATCHER_DIALOG:TITLE"),
        .message = Core::AppStrings::Instance()->StringForKey(
            "GENERAL_TEXT:LEVEL_INSUFFICIENT_MESSAGE", level),
        .positiveButtonText = Core::AppStrings::Instance()->StringForKey("GENERAL_TEXT:OK"),
    });
    return;
  }
  ScratcherViewController::Present(New<ScratcherViewController>(), ViewPresentation::Immediate);
}

REGISTER_STATE_BEHAVIOUR(ShowScratcherStateMachineBehaviour, "application");

void ShowScratcherStateMachineBehaviour::OnStateEnter(Animator&, const AnimatorStateInfo&, int) {
  if (_shown) return;
  const auto manager = MysteryBoxManagerFactory::GetManager(AppMysteryBoxType::Scratcher);
  if (!manager->IsMysteryBoxAvailable() || !manager->IsFreePlayAvailable()) return;
  ScratcherViewController::Present(New<ScratcherViewController>(), ViewPresentation::Background);
  _shown = true;
}

void ShowScratcherStateMachineBehaviour::OnDestroy() {
  _shown = false;
}

}  // namespace Tarnix::Game::MysteryBox
