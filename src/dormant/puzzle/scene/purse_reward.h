#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "base/object.h"
#include "game_data/currency/reward.h"

namespace Tarnix::Puzzle {

/// A reward that a scene hosting a puzzle event pays into its own purse: so many of one item,
/// handed to `Owner::Pay(itemId, quantity)` while the scene is up, and to nothing after.
template <typename Owner>
class PurseReward final : public Rewards::IReward {
 public:
  PurseReward(Weak<Owner> owner, int itemId, int64_t quantity)
      : _owner(std::move(owner)), _itemId(itemId), _quantity(quantity) {}

  void Apply() override {
    if (const auto owner = _owner.Lock()) owner->Pay(_itemId, _quantity);
  }
  int Count() const override {
    return static_cast<int>(std::clamp<int64_t>(_quantity, 0, INT32_MAX));
  }
  std::string InteractiveSoundName() const override { return _sound; }
  void SetInteractiveSoundName(std::string name) override { _sound = std::move(name); }
  std::string DisplaySpriteNameLarge() const override { return _sprite; }
  void SetDisplaySpriteNameLarge(std::string name) override { _sprite = std::move(name); }

 private:
  Weak<Owner> _owner;
  int _itemId;
  int64_t _quantity;
  std::string _sound;
  std::string _sprite;
};

}  // namespace Tarnix::Puzzle
