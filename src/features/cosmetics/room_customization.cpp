#include "features/cosmetics/room_customization.h"

#include "features/cosmetics/game_customization_manager.h"
#include "game_data/rooms/room.h"

namespace Tarnix::Game::IRoomExtensions {

// The selected card and voice pack, or the default ones while those aren't downloaded. The
// defaults give the room's own.
std::string GetCurrentCardImageName(const Ref<IRoom>& room) {
  using namespace GameCustomization;
  return GameCustomizationToShowInRoom<ICardGameCustomization>(CategoryType::Card, room)
      ->GetImageName(room);
}

std::string GetCurrentVoicePrefix(const Ref<IRoom>& room) {
  using namespace GameCustomization;
  return GameCustomizationToShowInRoom<IVoicePackGameCustomization>(CategoryType::VoicePack, room)
      ->GetVoicePrefix(room);
}

}  // namespace Tarnix::Game::IRoomExtensions
