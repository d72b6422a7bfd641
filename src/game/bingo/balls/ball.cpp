#include "game/bingo/balls/ball.h"

namespace Tarnix::Game::Bingo {

// TODO(customization): with a chosen ball cosmetic, its container, its letters by column (when
// it uses dynamic letters), its image for the game type and column, and its colours by column.
// Without one a ball is white and shows only its number.

std::string Ball::ContainerPrefabName() const {
  return {};
}
std::string Ball::Letter() const {
  return {};
}
std::string Ball::ImageName() const {
  return {};
}
Color32 Ball::Color() const {
  return Color32{255, 255, 255, 255};
}

}  // namespace Tarnix::Game::Bingo
