#pragma once

#include <string>
#include <vector>

#include "base/color.h"
#include "base/object.h"

namespace Tarnix::Game {
class IBallGameCustomization;
}

namespace Tarnix::Game::Bingo {

class GameType;

/// What a ball view shows.
class ICustomBallViewDataSource : public virtual Object {
 public:
  virtual std::string ContainerPrefabName() const = 0;
  virtual int Number() const = 0;
  virtual std::string Letter() const = 0;
  virtual std::string ImageName() const = 0;
  virtual Color32 Color() const = 0;
};

/// A ball of the round, dressed by the game type and the chosen cosmetic. Without either it is
/// white and has only its number.
class Ball final : public ICustomBallViewDataSource {
 public:
  Ball(int number, int columnIndex, Ref<GameType> gameType,
       Ref<IBallGameCustomization> customization)
      : _customization(std::move(customization)),
        _gameType(std::move(gameType)),
        columnIndex(columnIndex),
        _number(number) {}

  int Number() const override { return _number; }
  int ColumnIndex() const { return columnIndex; }
  std::string ContainerPrefabName() const override;
  std::string Letter() const override;
  std::string ImageName() const override;
  Color32 Color() const override;

 private:
  Ref<IBallGameCustomization> _customization;
  Ref<GameType> _gameType;
  int columnIndex;
  /// What `Number` gives out.
  int _number;
};

using BallList = std::vector<Ref<Ball>>;

}  // namespace Tarnix::Game::Bingo
