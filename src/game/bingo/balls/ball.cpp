/*
 * Looks up a ball's letter, picture and color by its column in the game type and the cosmetic,
 * answering with an empty string or white where a source it needs is null.
 */
#include "game/bingo/balls/ball.h"

#include "features/cosmetics/game_customization.h"
#include "game_data/game_types/game_type.h"

namespace Tarnix::Game::Bingo {
namespace {

constexpr Color32 kWhite{255, 255, 255, 255};

}  // namespace

std::string Ball::ContainerPrefabName() const {
  return _customization ? _customization->PrefabName() : std::string();
}

std::string Ball::Letter() const {
  if (!_customization || !_gameType || !_customization->UseDynamicLetter()) return {};
  const std::vector<std::string>& letters = _gameType->BallLetters();
  // The column is checked against the list's own length: with five letters, columns 0 to 4 give
  // one, while -1 and 5 give an empty string.
  if (letters.empty() || columnIndex < 0 || columnIndex >= std::ssize(letters)) return {};
  return letters[columnIndex];
}

std::string Ball::ImageName() const {
  if (!_customization || !_gameType) return {};
  return _customization->GetImageName(*_gameType, columnIndex);
}

Color32 Ball::Color() const {
  if (!_customization) return kWhite;
  const std::vector<Color32>& colors = _customization->Colors();
  if (colors.empty() || columnIndex < 0 || columnIndex >= std::ssize(colors)) return kWhite;
  return colors[columnIndex];
}

}  // namespace Tarnix::Game::Bingo
