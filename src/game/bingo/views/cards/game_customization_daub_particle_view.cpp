/*
 * Gives a tile's daub picture to the particle renderers, or one clear texture when there is no
 * picture. Configure ends the loads of its previous call before starting new ones, and keeps their
 * loaders so that StopLoading can end them too.
 */
#include "game/bingo/views/cards/game_customization_daub_particle_view.h"

#include "assets/surfaces/texture_loader.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/particle_system.h"

namespace Tarnix::Game::GameCustomization {

REGISTER_TYPE(GameCustomizationDaubParticleView);

void GameCustomizationDaubParticleView::Describe(
    Fields<GameCustomizationDaubParticleView>& fields) {
  fields.Required("particleSystemRenderers",
                  &GameCustomizationDaubParticleView::_particleSystemRenderers);
}

const Ref<Texture>& GameCustomizationDaubParticleView::ClearTexture() {
  auto& clear = *_clearTexture;
  if (!clear) clear = Core::Texture2DUtils::CreateTextureWithColor(Color{0, 0, 0, 0}, 1, 1);
  return clear;
}

void GameCustomizationDaubParticleView::StopLoading() {
  // The list is emptied before the loop, so a loader is stopped once and a second call finds
  // nothing to do.
  for (const auto& loader : std::exchange(_imageLoaders, {})) {
    if (loader) loader->Stop();
  }
}

void GameCustomizationDaubParticleView::Configure(
    const Ref<Bingo::IBingoTileViewDataSource>& dataSource) {
  // Has to come before the new loads: a picture still on its way from an earlier call could
  // otherwise land on top of this one.
  StopLoading();
  if (_particleSystemRenderers.empty()) return;
  // A null source counts as an empty name, and both lead to the clear texture.
  const std::string texture = dataSource ? dataSource->ParticleDaubImage() : std::string();
  for (const auto& renderer : _particleSystemRenderers) {
    if (!renderer) continue;
    if (texture.empty()) {
      renderer->GetMaterial()->SetMainTexture(ClearTexture());
      continue;
    }
    _imageLoaders.push_back(Core::TextureLoader::LoadTextureOnObject(
        &renderer->Owner(), texture, Bind(renderer, [renderer](const Ref<Texture>& loaded) {
          // A picture that fails leaves none, not the one of an earlier dressing.
          renderer->GetMaterial()->SetMainTexture(loaded);
        })));
  }
}

}  // namespace Tarnix::Game::GameCustomization
