#include "game/bingo/balls/ball.h"

#include "features/cosmetics/game_customization.h"
#include "game/bingo/cards/game_type.h"

namespace Tarnix::Game::Bingo {

// With a ball cosmetic the ball takes its container, its letter by column (when it uses dynamic
// letters), its image for the game type and column, and its colour by column. Without one a ball
// is white and shows only its number.

std::string Ball::ContainerPrefabName() const {
  return _customization ? _customization->PrefabName() : std::string();
}

std::string Ball::Letter() const {
  if (!_customization || !_customization->UseDynamicLetter() || !_gameType) return {};
  const auto& letters = _gameType->BallLetters();
  if (_columnIndex < 0 || _columnIndex >= static_cast<int>(letters.size())) return {};
  return letters[_columnIndex];
}

std::string Ball::ImageName() const {
  if (!_customization || !_gameType) return {};
  return _customization->GetImageName(*_gameType, _columnIndex);
}

Color32 Ball::Color() const {
  constexpr Color32 kWhite{255, 255, 255, 255};
  if (!_customization) return kWhite;
  const auto& colors = _customization->Colors();
  if (_columnIndex < 0 || _columnIndex >= static_cast<int>(colors.size())) return kWhite;
  return colors[_columnIndex];
}

}  // namespace Tarnix::Game::Bingo
