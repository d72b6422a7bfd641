/*
 * Wraps one pay tier's message and answers its multiplier, its lock state and its text keys, with
 * the display name resolved through the app strings.
 */
#include "game_data/rooms/energy_bet_payout.h"

#include <utility>

#include "client/models/app_strings.h"
#include "game_data/null_instance.h"
#include "protocol/messages/bingo/lobby/room.gen.h"

namespace Tarnix::Game::Bingo {

// A null message is replaced by a default one, so the methods below read it without checking.
EnergyBetPayout::EnergyBetPayout(Ref<EnergyBetPayoutMessage> message)
    : _message(message ? std::move(message) : New<EnergyBetPayoutMessage>()) {}

std::string EnergyBetPayout::Name() const {
  return Core::AppStrings::Instance()->StringForKey(GetAppStringKey("name"));
}

float EnergyBetPayout::BetPayoutMultiplier() const {
  return _message->betPayoutMultiplier;
}

// The threshold itself opens the tier: at 10, a bet of 9 is locked and 10 is not.
bool EnergyBetPayout::IsLocked(int energyBetAmount) const {
  return energyBetAmount < _message->unlockThreshold;
}

// The whole key table may be absent from the message, so it is checked before the lookup.
std::string EnergyBetPayout::GetAppStringKey(const std::string& keyType) const {
  return _message->appStringKeys ? _message->appStringKeys->data.GetOr(keyType) : "";
}

Ref<NullEnergyBetPayout> NullEnergyBetPayout::Instance() {
  return BingoNullInstanceHelper<NullEnergyBetPayout>::Instance();
}

}  // namespace Tarnix::Game::Bingo
