/*
 * Two sources describe a bet stepper to the card picker through ICardSelectStepperDataSource. The
 * second owns an instance of the first and forwards the bounds, step, start, colours and
 * multiplier to it, so both kinds of room follow the same betting rules. It answers for itself
 * only where its dialog differs: the prefab, the header and the unlock text. Neither changes its
 * own state after construction, so every answer is worked out from the room and the pay table when
 * it is asked for.
 */
#pragma once

#include "game/bingo/setup/card_costs.h"

namespace Tarnix::Game::Bingo {

class IEnergyBetPayTableDataSource;

/// The card picker's stepper in an energy-bet room: the bet on each card, from the room's minimum
/// to its maximum, starting where its pay table says.
class EnergyBetCardSelectStepperDataSource final : public ICardSelectStepperDataSource {
 public:
  static constexpr char kPrefabName[] = "card_picker_high_stake_dialog";

  EnergyBetCardSelectStepperDataSource(Ref<IRoom> room,
                                       Ref<IEnergyBetPayTableDataSource> payTableDataSource)
      : _room(std::move(room)), _payTableDataSource(std::move(payTableDataSource)) {}

  std::string CardSelectPrefabName() const override { return kPrefabName; }
  std::string HeaderText() const override { return {}; }
  int StepperMinValue() const override;
  int StepperMaxValue() const override;
  int StepValue() const override;
  // Comes from the pay table source, unlike the bounds and the step, and is passed on without
  // clamping to them.
  int StepperStartingValue() const override;
  // From here to the secondary text the stepper's value is ignored: the answer is the same empty
  // one for every bet. Only the two multiplier methods depend on the value, which they take as the
  // bet per card.
  std::optional<Color32> GetHeaderTextColor(int) const override { return std::nullopt; }
  std::string GetUnlockText(int) const override { return {}; }
  std::optional<Color32> GetUnlockTextColor(int) const override { return std::nullopt; }
  std::string GetBackgroundImageName(int) const override { return {}; }
  std::string GetStepperNameText(int) const override { return {}; }
  std::string GetStepperValueText(int) const override { return {}; }
  std::string GetStepperSecondaryText(int) const override { return {}; }
  std::string GetGameRewardMultiplierText(int stepperValue) const override;
  bool ShowSpecialGameRewardMultiplier(int stepperValue) const override;

 private:
  Ref<IRoom> _room;
  Ref<IEnergyBetPayTableDataSource> _payTableDataSource;
};

/// The same stepper in a room of one card count, whose picker shows the pay table in place of the
/// counts and a header that names the count.
class EnergyBetFixedCardCountCardSelectStepperDataSource final
    : public ICardSelectStepperDataSource {
 public:
  static constexpr char kPrefabName[] = "card_picker_speed_bingo_dialog";

  EnergyBetFixedCardCountCardSelectStepperDataSource(
      Ref<IRoom> room, Ref<IEnergyBetPayTableDataSource> payTableDataSource);

  std::string CardSelectPrefabName() const override { return kPrefabName; }
  std::string HeaderText() const override;
  // Forwarded rather than computed again, so a change to the limits in the plain stepper reaches
  // this one too.
  int StepperMinValue() const override {
    return _energyBetCardSelectStepperDataSource->StepperMinValue();
  }
  int StepperMaxValue() const override {
    return _energyBetCardSelectStepperDataSource->StepperMaxValue();
  }
  int StepValue() const override { return _energyBetCardSelectStepperDataSource->StepValue(); }
  int StepperStartingValue() const override {
    return _energyBetCardSelectStepperDataSource->StepperStartingValue();
  }
  std::optional<Color32> GetHeaderTextColor(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetHeaderTextColor(v);
  }
  // Not forwarded, because the plain stepper answers with an empty string; this one gives the
  // room's bottom line, the same for every bet.
  std::string GetUnlockText(int stepperValue) const override;
  std::optional<Color32> GetUnlockTextColor(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetUnlockTextColor(v);
  }
  std::string GetBackgroundImageName(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetBackgroundImageName(v);
  }
  std::string GetStepperNameText(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetStepperNameText(v);
  }
  std::string GetStepperValueText(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetStepperValueText(v);
  }
  std::string GetStepperSecondaryText(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetStepperSecondaryText(v);
  }
  std::string GetGameRewardMultiplierText(int v) const override {
    return _energyBetCardSelectStepperDataSource->GetGameRewardMultiplierText(v);
  }
  bool ShowSpecialGameRewardMultiplier(int v) const override {
    return _energyBetCardSelectStepperDataSource->ShowSpecialGameRewardMultiplier(v);
  }

 private:
  // Must stay declared before the inner source: the constructor copies the room here and then
  // moves its argument into the inner one.
  Ref<IRoom> _room;
  // Held through the interface and created by the constructor, with the same room and the pay
  // table source.
  Ref<ICardSelectStepperDataSource> _energyBetCardSelectStepperDataSource;
};

}  // namespace Tarnix::Game::Bingo
