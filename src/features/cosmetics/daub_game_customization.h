#pragma once

#include <string>

#include "base/static.h"
#include "features/cosmetics/game_customization_manager.h"

namespace Tarnix::Game::Customization {

/// The daub images of a daub style, by the kind of tile that is daubed.
class IDaubGameCustomization : public IGameCustomization {
 public:
  virtual std::string Image() const = 0;
  virtual std::string ForceDaubImage() const = 0;
  virtual std::string WinDaubImage() const = 0;
  virtual std::string SpecialTileDaubImage() const = 0;
};

/// The style every player has.
// TODO(cosmetics): the catalogue's daub styles and the player's choice. Until then every round
// daubs with this one.
class DefaultDaubGameCustomization final : public IDaubGameCustomization {
 public:
  static Ref<IDaubGameCustomization> Instance() {
    static Static<Ref<IDaubGameCustomization>> instance;
    if (!*instance) *instance = New<DefaultDaubGameCustomization>();
    return *instance;
  }

  int Category() const override { return 2; }
  std::string DisplayImage() const override { return Image(); }
  std::string Image() const override { return "bingo_daub"; }
  std::string ForceDaubImage() const override { return "bingo_center_daub"; }
  std::string WinDaubImage() const override { return "bingo_daub"; }
  std::string SpecialTileDaubImage() const override { return "bingo_daub"; }
};

}  // namespace Tarnix::Game::Customization
