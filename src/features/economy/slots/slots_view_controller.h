#pragma once

#include <optional>

#include "features/economy/mystery_boxes/mystery_box_manager.h"
#include "features/economy/slots/slots_reel_scroll.h"
#include "features/economy/slots/slots_reel_view_model.h"
#include "features/economy/slots/slots_view.h"
#include "ui/dialogs/dialog_controller.h"

namespace Tarnix::Game::Slots {

/// One opening of the slot machine. A spin is a play of the slots' mystery box, over (paid, drawn,
/// granted and reported) before the reels move; the reels then come to rest on one winning row for
/// each symbol of its payout, and the counters wait for the icons that fly to them.
///
/// It is a `DialogController`, the one presenter of the game's dialogs: the dialog it shows, the
/// hearing of that dialog's events and dismissal, and the removal of its show from the queue that
/// follows are the presenter's, kept there once for every dialog.
class SlotsViewController final : public UI::DialogController,
                                  public ISlotsViewDataSource,
                                  public ISlotsViewDelegate,
                                  public ISlotsReelDataSource {
 public:
  static constexpr char kPrefabName[] = "slots_dialog";
  static constexpr char kSpinSoundName[] = "slots_spin";
  static constexpr char kReelStopSoundName[] = "slots_reel_stop";
  static constexpr char kRewardItemPrefabName[] = "slot_reward_item";

  SlotsViewController() : DialogController(kPrefabName) {}

  /// Every caller presents it at once.
  static void Present(const Ref<SlotsViewController>& controller, UI::ViewPresentation type);

  bool IsBigWin() const override { return _isBigWin; }
  bool IsNormalWin() const override;
  bool ShowPaySpinButton() const override { return PaySpinCostAmount() > 0; }
  bool ShowFreeSpinButton() const override { return PaySpinCostAmount() == 0; }
  bool ShowCollectButton() const override { return false; }
  std::string PaySpinCostLabel() const override;
  SymbolList PayoutSymbols() const override;
  std::vector<bool> WinningRowList(int numReel, int maxColumnSymbolsVisible) const override;
  std::string UserCurrency(int currencyId) const override;
  std::string GetCurrencyAmount(int symbolIndex) const override;
  std::string GetPayoutCurrencyAmount(int symbolIndex) const override;

  void ConfigureSlotReel(const SlotsReels& reels, int maxColumnSymbolsVisible,
                         const std::vector<int>& stubAmountPerReel) override;
  bool ConfigureSpin(const SlotsReels& reels, int maxColumnSymbolsVisible,
                     const std::vector<float>& delaySFXPerReelArrival) override;
  void PresentRewardPayoutDoobers(const SlotPayoutSettingsList& rows,
                                  const Ref<RectTransform>& rewardAnimationTarget) override;
  void HandleCloseTapped() override { Hide(); }

  const SymbolList& GetSymbolsForReel(int reelIndex) const override {
    return _reelModel.GetSymbolsForReel(reelIndex);
  }

  /// The last spin's play; empty before the first.
  const std::optional<Tarnix::MysteryBox::PlayMysteryBoxResult>& LastResult() const {
    return _lastResult;
  }

 private:
  void OnViewCreated(UI::Dialog& dialog) override;
  void OnDismissed() override;
  int64_t PaySpinCostAmount() const;
  static Ref<Tarnix::MysteryBox::IMysteryBoxManager> Manager();

  SlotsReelViewModel _reelModel;
  bool _firstSpin = true;
  std::optional<Tarnix::MysteryBox::PlayMysteryBoxResult> _lastResult;
  bool _isBigWin = false;
  bool _rewardsHeldBack = false;     // the counters don't show the last win yet
  int _maxColumnSymbolsVisible = 0;  // the window's rows
};

}  // namespace Tarnix::Game::Slots
