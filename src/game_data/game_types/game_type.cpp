/*
 * Turns the game type records of an update into objects that answer for one round's rules, filling
 * in defaults where a record leaves something out. `GameTypeList` builds a `GameType` for each
 * record, which in turn builds its option costs and its display info. Most getters read the kept
 * record directly; those here choose between it and a fallback.
 */
#include "game_data/game_types/game_type.h"

#include "client/models/app_strings.h"
#include "game_data/null_instance.h"

namespace Tarnix::Game::Bingo {

// The content lines keep the wording of this moment, while `Title` and `Subtitle` look theirs up
// on each call.
GameTypeDisplayInfo::GameTypeDisplayInfo(Ref<GameTypeDisplayInfoMessage> displayInfoMessage)
    : message(displayInfoMessage ? std::move(displayInfoMessage)
                                 : New<GameTypeDisplayInfoMessage>()) {
  for (const std::string& key : message->contentKeys) {
    _content.push_back(Core::AppStrings::Instance()->StringForKey(key));
  }
}

std::string GameTypeDisplayInfo::Title() const {
  return Core::AppStrings::Instance()->StringForKey(message->titleKey);
}

std::string GameTypeDisplayInfo::Subtitle() const {
  return Core::AppStrings::Instance()->StringForKey(message->subtitleKey);
}

std::string GameTypeDisplayInfo::GetAppStringKey(const std::string& keyType) const {
  return message->appStringKeys ? message->appStringKeys->data.GetOr(keyType) : "";
}

Ref<NullGameTypeDisplayInfo> NullGameTypeDisplayInfo::Instance() {
  return BingoNullInstanceHelper<NullGameTypeDisplayInfo>::Instance();
}

// The record must not be null: the costs are read from it right here, after `message`, which is
// declared first. Display info starts as the shared null object, so `DisplayInfo` can be used
// without a check.
GameType::GameType(Ref<GameTypeMessage> gameTypeMessage)
    : message(std::move(gameTypeMessage)),
      _prePurchaseExtraBallsCost(message->prePurchaseExtraBallsCostMessage),
      _powerUpChargeMultiplierCost(message->powerUpChargeMultiplierCostMessage),
      _preGameExtraBallsCost(message->preGameExtraBallsCostMessage),
      _preGameExtraChestsCost(message->preGameExtraChestsCostMessage),
      _preGamePowerUpCost(message->preGamePowerUpCostMessage),
      displayInfo(NullGameTypeDisplayInfo::Instance()) {
  if (message->displayInfoMessage) {
    displayInfo = New<GameTypeDisplayInfo>(message->displayInfoMessage);
  }
}

// With 2 balls every 6 seconds this gives 3; the check avoids dividing by zero.
float GameType::SecondsPerBall() const {
  return BallsPerRelease() > 0 ? SecondsPerRelease() / BallsPerRelease() : 0;
}

const std::vector<std::string>& GameType::BallLetters() const {
  return message->ballLetters.empty() ? kDefaultBallLetters : message->ballLetters;
}

// Falls back to the particle of an ordinary valid daub when the record names none of its own.
const std::string& GameType::ExtraValidDaubParticleName() const {
  const std::string& name = message->extraValidDaubParticleName;
  return name.empty() ? ValidDaubParticleName() : name;
}

std::string GameType::InvalidDaubParticleName() const {
  return InvalidDaubEnabled() ? message->invalidDaubParticleName : "";
}

std::string GameType::InvalidDaubPreventedParticleName() const {
  return InvalidDaubEnabled() ? "" : message->invalidDaubPreventedParticleName;
}

// The map is emptied first, so an update without data leaves no game types. If an id comes twice,
// the later record wins.
void GameTypeList::HandleDataUpdated(const Ref<GameTypeListMessage>& data) {
  _map.Clear();
  if (!data) return;
  for (const auto& message : data->gameTypeMessages) {
    _map[message->gameTypeId] = New<GameType>(message);
  }
}

}  // namespace Tarnix::Game::Bingo
