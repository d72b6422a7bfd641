#pragma once

#include <string>

#include "base/object.h"

namespace Tarnix::Game::Bingo {

/// A special layout of the reward screen, for a round played at higher stakes.
class IPostGameRewardSpecialInfoDataSource : public virtual Object {
 public:
  virtual bool ShowSpecialPostGameLayout() const = 0;
  virtual std::string HeaderText() const = 0;
  virtual std::string BannerText() const = 0;
  virtual std::string RewardAmountText() const = 0;
  virtual std::string RewardNameText() const = 0;
  virtual std::string RewardImageName() const = 0;
  virtual std::string RewardItemText() const = 0;
  virtual std::string MysteryChestText() const = 0;
  virtual bool ShowCardsBingoedAsNumberBingos() const = 0;
};

}  // namespace Tarnix::Game::Bingo
