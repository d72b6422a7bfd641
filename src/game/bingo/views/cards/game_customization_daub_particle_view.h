#pragma once

#include <vector>

#include "base/static.h"
#include "core/routines/coroutine_helper.h"
#include "engine/forward.h"
#include "engine/scene/component.h"
#include "game/bingo/views/cards/bingo_tile_view.h"
#include "ui/views/configurable.h"

// The daub effect dressed as the player's daub.
namespace Tarnix::Game::GameCustomization {

/// Gives a daub effect's particles the texture of the tile's daub.
class GameCustomizationDaubParticleView final
    : public Behaviour,
      public UI::IConfigurable<Ref<Bingo::IBingoTileViewDataSource>> {
 public:
  static void Describe(Fields<GameCustomizationDaubParticleView>& fields);
  /// A 1 by 1 texture of no colour at all, shared for the whole run.
  static const Ref<Texture>& ClearTexture();

  void Configure(const Ref<Bingo::IBingoTileViewDataSource>& dataSource) override;
  void OnDisable() override { StopLoading(); }

 private:
  void StopLoading();

  std::vector<Ref<ParticleSystem>> _particleSystemRenderers;
  std::vector<Ref<Core::ICoroutineHelper>> _imageLoaders;
  /// Made at the first use.
  static inline Static<Ref<Texture>> _clearTexture;
};

}  // namespace Tarnix::Game::GameCustomization
