/*
 * Presents power-up messages through the game's interfaces. The getters read straight from the
 * held message, which therefore must not be null. The behaviours per charge level are the
 * exception: they are built on the first request and kept as long as the power-up. The null
 * objects are made once, on first use, and shared.
 */
#include "game_data/power_ups/power_up.h"

#include "base/static.h"
#include "client/models/app_strings.h"
#include "protocol/messages/bingo/power_ups/power_up.gen.h"

namespace Tarnix::Game::PowerUps {
namespace {

Static<Ref<NullPowerUpBehaviour>> nullBehaviour;
Static<Ref<NullPowerUp>> nullPowerUp;

}  // namespace

int PowerUpBehaviour::Amount() const {
  return _message->amount;
}

int PowerUpBehaviour::CardCount() const {
  return _message->cardCount;
}

float PowerUpBehaviour::CardMultiplier() const {
  return _message->cardMultiplier;
}

std::string PowerUpBehaviour::BehaviourName() const {
  return _message->behaviour;
}

int PowerUpBehaviour::SpecialTileId() const {
  return _message->specialTileId;
}

Ref<NullPowerUpBehaviour> NullPowerUpBehaviour::Instance() {
  if (!*nullBehaviour) *nullBehaviour = New<NullPowerUpBehaviour>();
  return *nullBehaviour;
}

PowerUp::PowerUp(Ref<PowerUpMessage> message) : _message(std::move(message)) {}

int PowerUp::ItemId() const {
  return _message->itemId;
}

int PowerUp::PowerUpId() const {
  return _message->powerUpId;
}

std::string PowerUp::Name() const {
  return _message->name;
}

std::string PowerUp::Description() const {
  return Core::AppStrings::Instance()->StringForKey(_message->descriptionKey);
}

std::string PowerUp::Thumbnail() const {
  return _message->thumbnail;
}

std::string PowerUp::StoreThumbnail() const {
  return _message->storeThumbnail;
}

int PowerUp::PurchaseWeight() const {
  return _message->purchaseWeight;
}

// Levels are steps, not exact matches. With behaviours at levels 1 and 3, a charge of 2 gives that
// of level 1, and a charge of 0 gives the null behaviour.
Ref<IPowerUpBehaviour> PowerUp::GetBehaviourAtChargeLevel(int chargeLevel) const {
  if (!_behaviours) {
    // Filled in before the message is looked at, so a message without levels leaves an empty
    // schedule that isn't built again and answers with the null behaviour.
    _behaviours.emplace();
    if (_message->powerUpBehavioursPerLevel) {
      for (const auto& [level, behaviour] : _message->powerUpBehavioursPerLevel->data) {
        // A level named without its behaviour does nothing.
        _behaviours->UpdateStepValue(
            level, behaviour ? Ref<IPowerUpBehaviour>(New<PowerUpBehaviour>(behaviour))
                             : NullPowerUpBehaviour::Instance());
      }
    }
  }
  return _behaviours->GetCurrentValue(chargeLevel, NullPowerUpBehaviour::Instance());
}

Ref<NullPowerUp> NullPowerUp::Instance() {
  if (!*nullPowerUp) *nullPowerUp = New<NullPowerUp>();
  return *nullPowerUp;
}

std::string NullPowerUp::Description() const {
  return "There was a problem retrieving the given boost. Please contact customer support if the "
         "problem persists.";
}

}  // namespace Tarnix::Game::PowerUps
