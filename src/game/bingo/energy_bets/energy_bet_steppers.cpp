/*
 * Answers the card picker's questions about the energy bet, reading the limits and the step from
 * the room's settings and the starting bet from the pay table source. Texts go through a display
 * key looked up for the room, so rooms can word the same line differently. The fixed-count variant
 * wraps the plain stepper and words only its header and bottom line here.
 */
#include "game/bingo/energy_bets/energy_bet_steppers.h"

#include "client/models/app_strings.h"
#include "game/bingo/energy_bets/energy_bet_payouts.h"
#include "game_data/rooms/card_cost.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::Bingo {

using Core::AppStrings;

int EnergyBetCardSelectStepperDataSource::StepperMinValue() const {
  return EnergyBetSettings::MinBetPerCard(_room);
}

int EnergyBetCardSelectStepperDataSource::StepperMaxValue() const {
  return EnergyBetSettings::MaxBetPerCard(_room);
}

int EnergyBetCardSelectStepperDataSource::StepValue() const {
  return EnergyBetSettings::StepValue(_room);
}

int EnergyBetCardSelectStepperDataSource::StepperStartingValue() const {
  return _payTableDataSource->GetEnergyBetPerCardStartingValue();
}

std::string EnergyBetCardSelectStepperDataSource::GetGameRewardMultiplierText(
    int stepperValue) const {
  return AppStrings::Instance()->StringForKey(
      EnergyBetSettings::DisplayInfoKey(_room, "cardSelectGameRewardMultiplierText"),
      _room->GetEnergyBetGameRewardMultiplierForKey(stepperValue));
}

bool EnergyBetCardSelectStepperDataSource::ShowSpecialGameRewardMultiplier(int stepperValue) const {
  return _room->MeetsHighestEnergyBetGameRewardMultiplierThreshold(stepperValue);
}

// The room is copied into _room before the inner stepper takes it by move. Members initialise in
// declaration order, so _room has to stay declared ahead of the inner source.
EnergyBetFixedCardCountCardSelectStepperDataSource::
    EnergyBetFixedCardCountCardSelectStepperDataSource(
        Ref<IRoom> room, Ref<IEnergyBetPayTableDataSource> payTableDataSource)
    : _room(room),
      _energyBetCardSelectStepperDataSource(New<EnergyBetCardSelectStepperDataSource>(
          std::move(room), std::move(payTableDataSource))) {}

std::string EnergyBetFixedCardCountCardSelectStepperDataSource::HeaderText() const {
  // The fixed cost is read only once the room is known to have one; other rooms get a header
  // without a number.
  if (!_room->HasFixedCardCount()) {
    return AppStrings::Instance()->StringForKey(
        EnergyBetSettings::DisplayInfoKey(_room, "cardSelectHeaderTextDefault"));
  }
  return AppStrings::Instance()->StringForKey(
      EnergyBetSettings::DisplayInfoKey(_room, "cardSelectHeaderText"),
      _room->FixedCardCountCost()->CardCount());
}

std::string EnergyBetFixedCardCountCardSelectStepperDataSource::GetUnlockText(int) const {
  return AppStrings::Instance()->StringForKey(
      EnergyBetSettings::DisplayInfoKey(_room, "cardSelectBottomText"));
}

}  // namespace Tarnix::Game::Bingo
