#pragma once

#include <string>

#include "base/object.h"

// The figure that the reward screen shows in its bingo-called box, from the round's result.
namespace Tarnix::Game::Bingo {

class BingoGameResult;

/// The figure of the dialog's bingo-called box and its caption.
class IPostGameRewardBingoCalledDataSource : public virtual Object {
 public:
  virtual std::string BingoCalledText() const = 0;
  virtual std::string BingoCalledDescriptionText() const = 0;
};

/// The rank of the player's first bingo in the room.
class PostGameRewardBingoCalledDataSource final : public IPostGameRewardBingoCalledDataSource {
 public:
  explicit PostGameRewardBingoCalledDataSource(Ref<BingoGameResult> gameResult)
      : _gameResult(std::move(gameResult)) {}

  std::string BingoCalledText() const override;
  std::string BingoCalledDescriptionText() const override;

 private:
  Ref<BingoGameResult> _gameResult;
};

/// The balls that were out at the player's first bingo, for rounds with a limited number of balls.
class PostGameRewardFiniteBallBingoCalledDataSource final
    : public IPostGameRewardBingoCalledDataSource {
 public:
  explicit PostGameRewardFiniteBallBingoCalledDataSource(Ref<BingoGameResult> gameResult)
      : _gameResult(std::move(gameResult)) {}

  std::string BingoCalledText() const override;
  std::string BingoCalledDescriptionText() const override;

 private:
  Ref<BingoGameResult> _gameResult;
};

}  // namespace Tarnix::Game::Bingo
