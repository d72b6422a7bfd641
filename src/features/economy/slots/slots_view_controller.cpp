#include "features/economy/slots/slots_view_controller.h"

#include <algorithm>
#include <cstdint>

#include "base/format.h"
#include "base/lists.h"
#include "client/context/shared_constants.h"
#include "core/routines/coroutine_helper.h"
#include "engine/animation/animator.h"
#include "engine/scene/rect_transform.h"
#include "features/economy/mystery_boxes/app_mystery_box.h"
#include "game_data/currency/currency_amount.h"
#include "game_data/currency/currency_cost.h"
#include "game_data/currency/currency_manager.h"
#include "game_data/currency/currency_reward.h"
#include "game_data/navigation/store_locator.h"
#include "input/audio/audio_controller.h"
#include "ui/presentation/view_presentation_manager.h"
#include "ui/tweens/tween_reel_scroll.h"
#include "ui/views/dialog.h"
#include "ui/widgets/flying/flying_object_config.h"
#include "ui/widgets/flying/flying_object_view_controller.h"

namespace Tarnix::Game::Slots {
namespace {

using Currency::CurrencyManagerFactory;

void PlaySound(const char* name) {
  Core::AudioController::Instance()->PlaySFX(name, 1, 0, false, 1);
}

/// The amount of a symbol's one currency reward.
int64_t SymbolAmount(const IWinningSymbol& symbol) {
  return Currency::GetSingularCurrencyAmount(*symbol.GetCurrencyReward())->Amount();
}

}  // namespace

Ref<Tarnix::MysteryBox::IMysteryBoxManager> SlotsViewController::Manager() {
  return Tarnix::MysteryBox::MysteryBoxManagerFactory::GetManager(
      MysteryBox::AppMysteryBoxType::Slots);
}

void SlotsViewController::Present(const Ref<SlotsViewController>& controller,
                                  UI::ViewPresentation type) {
  // The HUD's button and the free-spin state both open it: one at a time, whichever comes second.
  PresentUnique<SlotsViewController>(controller, type);
}

void SlotsViewController::OnViewCreated(UI::Dialog& dialog) {
  const auto view = dialog.GetComponent<SlotsView>();
  // Without its graph the machine would take a spin, pay it and never turn.
  if (!CameWith(view && view->CameWithItsGraph() ? view : Ref<SlotsView>())) return;
  view->Configure({.dataSource = this, .dataDelegate = this});
}

void SlotsViewController::OnDismissed() {
  // A dialog that goes before its icons have flown (a connection error, say) still owes the
  // counters the win.
  if (std::exchange(_rewardsHeldBack, false) && _lastResult)
    Rewards::AddToDisplayValue(_lastResult->grantedRewards);
}

bool SlotsViewController::IsNormalWin() const {
  return _lastResult && _lastResult->success;
}

int64_t SlotsViewController::PaySpinCostAmount() const {
  const auto cost = Manager()->PlayCost();
  if (!cost) return 0;
  return Currency::GetSingularCurrencyAmount(*cost)->Amount();
}

std::string SlotsViewController::PaySpinCostLabel() const {
  const auto cost = Manager()->PlayCost();
  return cost ? Currency::GetSingularFormattedAmountString(*cost, "n0") : std::string();
}

// A payout wins at most one row of the window for each of its symbols: the server's list may name
// more, and those would lengthen the reels at every spin and light and fly rows that none can see.
SymbolList SlotsViewController::PayoutSymbols() const {
  const int payoutId = _lastResult ? _lastResult->selectedPayout->PayoutId() : 0;
  SymbolList symbols = SlotsManager::Instance()->GetWinningSymbolsForPayout(payoutId);
  if (Count(symbols) > _maxColumnSymbolsVisible)
    symbols.resize(std::max(_maxColumnSymbolsVisible, 0));
  return symbols;
}

std::vector<bool> SlotsViewController::WinningRowList(int numReel,
                                                      int maxColumnSymbolsVisible) const {
  std::vector<bool> rows;
  for (int i = 0; i < maxColumnSymbolsVisible; ++i) {
    SymbolList row;
    for (int reel = 0; reel < numReel; ++reel) {
      const SymbolList& symbols = GetSymbolsForReel(reel);
      const int index = i + Count(symbols) - maxColumnSymbolsVisible;
      if (IsIndexOf(symbols, index)) row.push_back(symbols[index]);
    }
    rows.push_back(!row.empty() && SlotsManager::IsWinningRow(row));
  }
  return rows;
}

std::string SlotsViewController::UserCurrency(int currencyId) const {
  return std::to_string(
      CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(currencyId)->Amount());
}

std::string SlotsViewController::GetCurrencyAmount(int symbolIndex) const {
  const SymbolList& symbols = SlotsManager::Instance()->GetSymbolList();
  if (!IsIndexOf(symbols, symbolIndex)) return {};
  return Format("+{0}", SymbolAmount(*symbols[symbolIndex]));
}

std::string SlotsViewController::GetPayoutCurrencyAmount(int symbolIndex) const {
  const SymbolList& symbols = SlotsManager::Instance()->GetSymbolList();
  if (!IsIndexOf(symbols, symbolIndex)) return {};
  const auto& symbol = symbols[symbolIndex];
  // The amount is the server's, shown whole as the row's own label shows it; the sum stays at the
  // end of the range rather than wrapping round.
  const int64_t amount = SymbolAmount(*symbol);
  const SymbolList payout = PayoutSymbols();
  const int64_t wins = std::ranges::count_if(
      payout, [&](const auto& won) { return won->SymbolId() == symbol->SymbolId(); });
  int64_t sum = 0;
  if (__builtin_mul_overflow(amount, wins, &sum)) sum = amount > 0 ? INT64_MAX : INT64_MIN;
  return Format("+{0}", std::max(sum, amount));
}

void SlotsViewController::ConfigureSlotReel(const SlotsReels& reels, int maxColumnSymbolsVisible,
                                            const std::vector<int>& stubAmountPerReel) {
  _maxColumnSymbolsVisible = maxColumnSymbolsVisible;
  _reelModel = SlotsReelViewModel(stubAmountPerReel);
  for (int i = 0; i < Count(reels); ++i) reels[i]->Configure({.reelId = i, .dataSource = this});
}

bool SlotsViewController::ConfigureSpin(const SlotsReels& reels, int maxColumnSymbolsVisible,
                                        const std::vector<float>& delaySFXPerReelArrival) {
  const auto manager = Manager();
  if (!CurrencyManagerFactory::GetCurrencyManager()->CheckIfUserCanAffordAll(
          *manager->PlayCost())) {
    StoreLocator::Get()->OpenCurrencyStore(Core::SharedConstants::Instance()->FavorCurrencyId(),
                                           UI::ViewPresentation::Immediate);
    return false;
  }
  _maxColumnSymbolsVisible = maxColumnSymbolsVisible;
  PlaySound(kSpinSoundName);
  // The reels stop with their dialog: one that goes mid-spin (a connection error's, say) takes
  // the stops still due with it.
  if (const Ref<UI::Dialog> dialog = GetDialog()) {
    for (const float delay : delaySFXPerReelArrival)
      Core::CoroutineHelper::DoAfterDelay(
          delay, Bind(dialog, [](bool) { PlaySound(kReelStopSoundName); }));
  }

  // A play refused by the box (it isn't available) still spins, onto the null payout.
  _lastResult = manager->PlayMysteryBox();
  Rewards::RemoveFromDisplayValue(_lastResult->grantedRewards);
  _rewardsHeldBack = true;
  const SymbolList payoutSymbols = PayoutSymbols();
  _isBigWin = maxColumnSymbolsVisible == Count(payoutSymbols);
  _reelModel.RefreshWinningResult(maxColumnSymbolsVisible, payoutSymbols);

  // The strip is endless: the first spin runs over the stub symbols to the window at the list's
  // end, each later one turns a whole strip and comes to rest on the window again.
  for (int i = 0; i < Count(reels); ++i) {
    const int length = Count(GetSymbolsForReel(i));
    reels[i]->TweenReel()->SetNumSymbols(_firstSpin ? length - maxColumnSymbolsVisible : length);
  }
  _firstSpin = false;
  return true;
}

void SlotsViewController::PresentRewardPayoutDoobers(
    const SlotPayoutSettingsList& rows, const Ref<RectTransform>& rewardAnimationTarget) {
  // The rows come in the order of the payout's symbols, leaving out those without a row: those
  // whose id is past the view's pay table, whatever the length of the server's list of symbols.
  // The table's length isn't known here, but the number of rows tells where it ends: at the id of
  // the last row sent, counted among the ids in ascending order.
  const SymbolList payout = PayoutSymbols();
  std::vector<int> ids;
  for (const auto& symbol : payout) {
    if (symbol->SymbolId() >= 1) ids.push_back(symbol->SymbolId());
  }
  std::ranges::sort(ids);
  SymbolList paid;
  if (!rows.empty() && rows.size() <= ids.size()) {
    const int lastId = ids[rows.size() - 1];
    for (const auto& symbol : payout) {
      if (symbol->SymbolId() >= 1 && symbol->SymbolId() <= lastId) paid.push_back(symbol);
    }
  }
  for (int i = 0; i < Count(rows); ++i) {
    const SlotPayoutSettings& row = rows[i];
    if (!row.animator || !rewardAnimationTarget) continue;
    const auto config = New<Rewards::FlyingObject::FlyingObjectConfig>();
    config->SetPrefabName(kRewardItemPrefabName);
    config->SetStartWorldPosition(row.animator->Owner().Position());
    config->SetTargetWorldPosition(rewardAnimationTarget->Owner().Position());
    config->SetCount(row.dooberAmount);
    config->SetDelay(0.2f);
    if (IsIndexOf(paid, i)) config->SetImageUrl(paid[i]->RewardImage());
    UI::FlyingObjectViewController::Present(New<UI::FlyingObjectViewController>(config));
  }
  if (std::exchange(_rewardsHeldBack, false) && _lastResult)
    Rewards::AddToDisplayValue(_lastResult->grantedRewards);
}

}  // namespace Tarnix::Game::Slots
