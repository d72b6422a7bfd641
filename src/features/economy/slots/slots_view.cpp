/*
 * Carries a slot spin from the tap to the shown result. A tap asks the delegate to settle the
 * spin, then locks input and starts the animator and the reel tween. When the tween ends,
 * HandleSpinComplete reads the outcome from the data source and sets the pay table, sparkles and
 * pay lines. The animator's return to its waiting state and the sparkle timer both lead to
 * EnableInteraction, which unlocks input only while neither a spin nor sparkles run. Until
 * Configure has supplied a delegate, taps do nothing.
 */
#include "features/economy/slots/slots_view.h"

#include "assets/templates/prefab_loader.h"
#include "base/lists.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/authoring/fields.h"
#include "engine/scene/rect_transform.h"
#include "engine/ui/canvas_group.h"
#include "features/economy/slots/slots_reel_scroll.h"
#include "ui/animation/animator_state_machine_adapter.h"
#include "ui/back_button/android_back_button_manager.h"
#include "ui/text/font_controller.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::Slots {

using UI::AndroidBackButtonManager;
using UI::AnimatorStateEventBitmask;

void SlotPayoutSettings::Describe(Fields<SlotPayoutSettings>& fields) {
  fields.Required("animator", &SlotPayoutSettings::animator);
  fields.Required("payoutLabel", &SlotPayoutSettings::payoutLabel);
  fields.Optional("dooberAmount", &SlotPayoutSettings::dooberAmount);
}

// The flag stays as set: HandleSpinComplete turns it on for a paying row, and the next accepted
// tap turns it off.
void SlotPayoutSettings::PlayReward(bool shouldPlay) const {
  if (animator) animator->SetBool(kAnimatorRewardAnimate, shouldPlay);
}

void SlotsView::Describe(Fields<SlotsView>& fields) {
  fields.Required("payoutData", &SlotsView::_payoutData);
  fields.Required("viewCanvasGroup", &SlotsView::_viewCanvasGroup);
  fields.Required("reels", &SlotsView::_reels);
  fields.Required("stubAmount", &SlotsView::_stubAmount);
  fields.Optional("delayReelStopSounds", &SlotsView::_delayReelStopSounds);
  fields.Optional("sparkleExpireDuration", &SlotsView::_sparkleExpireDuration);
  fields.Optional("maxVisibleSymbolsPerReel", &SlotsView::_maxVisibleSymbolsPerReel);
  fields.Required("tweenController", &SlotsView::_tweenController);
  fields.Required("animator", &SlotsView::_animator);
  fields.Optional("lineAnimators", &SlotsView::_lineAnimators);
  fields.Required("adapter", &SlotsView::_adapter);
  fields.Required("rewardAnimationTarget", &SlotsView::_rewardAnimationTarget);
  fields.Required("paySpinButton", &SlotsView::_paySpinButton);
  fields.Required("freeSpinButton", &SlotsView::_freeSpinButton);
  fields.Optional("collectButton", &SlotsView::_collectButton);
  fields.Required("paySpinCostLabel", &SlotsView::_paySpinCostLabel);
  fields.Optional("particlePrefabName", &SlotsView::_particlePrefabName);
  fields.Method("OnSpinTapped", &SlotsView::OnSpinTapped);
  fields.Method("OnCloseTapped", &SlotsView::OnCloseTapped);
}
REGISTER_TYPE(SlotsView);

void SlotsView::OnWake() {
  _adapter->AddAnimatorStateCallback(kStateBeforePlay, AnimatorStateEventBitmask::StateEnter,
                                     Bind(this, &SlotsView::EnableInteraction));
}

void SlotsView::OnDestroy() {
  if (_adapter) _adapter->RemoveAllAnimatorStateEventCallbacks();
  // The dialog can go in mid-spin, while the back button is still swallowed.
  SwallowBackButton(false);
}

void SlotsView::Configure(const SlotsViewConfig& config) {
  _dataSource = config.dataSource;
  _delegate = config.dataDelegate;
  RefreshButtons();
  for (int k = 0; k < Count(_payoutData); ++k)
    _payoutData[k].payoutLabel->SetText(_dataSource->GetCurrencyAmount(k));
  if (_delegate) _delegate->ConfigureSlotReel(_reels, _maxVisibleSymbolsPerReel, _stubAmount);
}

// The controller asks this before Configure and leaves the view unconfigured when it is false.
bool SlotsView::CameWithItsGraph() const {
  return _animator && _adapter && UI::AnimatorStateMachineAdapter::BesideAnAnimator(*_adapter);
}

void SlotsView::RefreshButtons() {
  if (!_dataSource) return;
  _paySpinButton->SetActive(_dataSource->ShowPaySpinButton());
  _freeSpinButton->SetActive(_dataSource->ShowFreeSpinButton());
  if (_collectButton) _collectButton->SetActive(_dataSource->ShowCollectButton());
  _paySpinCostLabel->SetText(_dataSource->PaySpinCostLabel());
}

void SlotsView::OnSpinTapped() {
  // The canvas check still blocks taps after the reels have stopped, while the win animation or
  // the sparkles run.
  if (_isSpinning || !_delegate || !_viewCanvasGroup->IsInteractable()) return;
  // The result is settled in this call, before anything moves. On false no state here has changed,
  // so the dialog stays usable.
  if (!_delegate->ConfigureSpin(_reels, _maxVisibleSymbolsPerReel, _delayReelStopSounds)) return;

  _isSpinning = true;
  // Undoes what the last result wrote: a row paying 50 that won twice reads "+100" and goes back
  // to "+50".
  for (int k = 0; k < Count(_payoutData); ++k) {
    _payoutData[k].PlayReward(false);
    _payoutData[k].payoutLabel->SetText(_dataSource->GetCurrencyAmount(k));
  }
  for (const auto& line : _lineAnimators) line->SetBool(kAnimationStatePayLine, false);

  _animator->SetBool(kAnimationStateSpinning, true);
  _tweenController->PlayOneShot(Bind(this, &SlotsView::HandleSpinComplete));
  _viewCanvasGroup->SetInteractable(false);
  SwallowBackButton(true);
}

void SlotsView::HandleSpinComplete() {
  // Must fall before interaction can return, since EnableInteraction does nothing while it is set.
  _isSpinning = false;
  // The big win is asked first because the controller's IsNormalWin is true for every successful
  // play, big ones included.
  if (_dataSource->IsBigWin()) {
    _animator->SetTrigger(kAnimationStateBigWin);
  } else if (_dataSource->IsNormalWin()) {
    _animator->SetTrigger(kAnimationStateWin);
  } else {
    _animator->SetTrigger(kAnimationStateLose);
  }
  _animator->SetBool(kAnimationStateSpinning, false);
  RefreshButtons();

  // A symbol that wins twice lights its row once and flies its icons twice.
  SlotPayoutSettingsList rewarded;
  for (const auto& symbol : _dataSource->PayoutSymbols()) {
    // Ids count from 1 and rows from 0, so id 3 lights row 2 while id 0 gives -1 and is skipped.
    // Widening before the subtraction keeps the lowest int from overflowing.
    const int64_t row = int64_t{symbol->SymbolId()} - 1;  // the server's id, of any value
    if (!IsIndexOf(_payoutData, row)) continue;
    _payoutData[row].PlayReward(true);
    // One entry per win, in payout order: the controller pairs these rows with symbol images by
    // position.
    rewarded.push_back(_payoutData[row]);
  }
  // The controller multiplies by the number of wins but never goes below the single amount, so a
  // row that didn't win keeps its usual text.
  for (int k = 0; k < Count(_payoutData); ++k)
    _payoutData[k].payoutLabel->SetText(_dataSource->GetPayoutCurrencyAmount(k));

  const std::vector<bool> rows =
      _dataSource->WinningRowList(Count(_reels), _maxVisibleSymbolsPerReel);
  PlaceSparkles(rows);
  SetPayLines(rows);
  // Called even when no row won, because the controller also releases the held-back rewards to the
  // counters here.
  if (_delegate) _delegate->PresentRewardPayoutDoobers(rewarded, _rewardAnimationTarget);
}

void SlotsView::PlaceSparkles(const std::vector<bool>& rows) {
  bool placed = false;
  for (int i = 0; i < Count(rows); ++i) {
    if (!rows[i]) continue;
    for (const auto& reel : _reels) {
      // The window is the strip's last rows: with 23 symbols and 3 visible, row 0 is element 20
      // and row 2 is element 22. WinningRowList uses the same offset, so both must change
      // together.
      const auto element = reel->GetElement(i + reel->SymbolCount() - _maxVisibleSymbolsPerReel);
      if (!element || _particlePrefabName.empty()) continue;
      // A sparkle that can't be loaded leaves nothing on the reel's symbol, spin after spin.
      Core::PrefabLoader::InstantiateWholeOnObject(element, _particlePrefabName);
      placed = true;
    }
  }
  // With no sparkle there is no timer, and the animator's state callback alone gives input back.
  if (!placed) return;
  _sparklesStillActive = true;
  Core::CoroutineHelper::DoAfterDelay(_sparkleExpireDuration, Bind(this, [this](bool) {
                                        // Cleared before the call, which would otherwise return at
                                        // once.
                                        _sparklesStillActive = false;
                                        EnableInteraction();
                                      }));
}

void SlotsView::SetPayLines(const std::vector<bool>& rows) {
  // Lines past the last visible row are switched off too.
  for (int i = 0; i < Count(_lineAnimators); ++i)
    _lineAnimators[i]->SetBool(kAnimationStatePayLine, IsIndexOf(rows, i) && rows[i]);
}

void SlotsView::EnableInteraction() {
  // A caller that comes too early is dropped, not queued: if the animator arrives while sparkles
  // run, the timer's later call does the unlocking.
  if (_sparklesStillActive || _isSpinning) return;
  _viewCanvasGroup->SetInteractable(true);
  SwallowBackButton(false);
}

void SlotsView::OnCloseTapped() {
  if (_delegate) _delegate->HandleCloseTapped();
}

// While the reels turn the back button must not close the dialog, nor reach what lies below it.
void SlotsView::SwallowBackButton(bool swallow) {
  // Repeated calls change nothing, so one subscription at most is held.
  if (swallow == _backButtonSwallowed) return;
  // At teardown the manager may already be gone; then only the flag is reset.
  if (!swallow && !AndroidBackButtonManager::IsInstantiated()) {
    _backButtonSwallowed = false;
    return;
  }
  _backButtonSwallowed = swallow;
  // The handler is empty on purpose: holding the subscription is what swallows the press, and
  // assigning an empty one lets go.
  _backButton =
      swallow ? AndroidBackButtonManager::Instance()->AndroidBackButtonPressedStack().Subscribe(
                    Bind(this, &SlotsView::IgnoreBackButton))
              : Subscription();
}

}  // namespace Tarnix::Game::Slots
