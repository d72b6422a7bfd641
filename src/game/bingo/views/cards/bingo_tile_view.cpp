#include "game/bingo/views/cards/bingo_tile_view.h"

#include "assets/sprites/sprite_behaviour_extensions.h"
#include "assets/templates/prefab_loader.h"
#include "core/scene/game_object_extensions.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/sprite.h"
#include "engine/graphics/sprite_renderer.h"
#include "game/bingo/cards/special_tile.h"
#include "game/bingo/views/cards/bingo_tile_label.h"
#include "game/bingo/views/cards/game_customization_daub_particle_view.h"
#include "ui/behaviours/particle_manager.h"
#include "ui/text/font_controller.h"

namespace Tarnix::Game::Bingo {
namespace {

/// Through the tile label's kerning, where the template gives the number one.
void ShowNumber(UI::WorldSpaceFontController& label, const std::string& number) {
  if (const auto kerned = label.GetComponent<BingoTileLabel>()) {
    kerned->SetText(number);
  } else {
    label.SetText(number);
  }
}

}  // namespace

void BingoTileView::Describe(Fields<BingoTileView>& fields) {
  fields.Required("numberBefore", &BingoTileView::numberBefore);
  fields.Required("numberAfter", &BingoTileView::numberAfter);
  fields.Required("daubImage", &BingoTileView::daubImage);
  fields.Required("specialTile", &BingoTileView::specialTile);
  fields.Required("particleEffectsContainer", &BingoTileView::particleEffectsContainer);
  fields.Optional("hintEffect", &BingoTileView::hintEffect);
  fields.Optional("winPatternIdentifierImage", &BingoTileView::winPatternIdentifierImage);
  fields.Method("HandleClick", &BingoTileView::HandleClick);
}
REGISTER_TYPE(BingoTileView);

void BingoTileView::Configure(const BingoTileViewConfig& config) {
  _dataSource = config.DataSource;
  _delegate = config.Delegate;
  Refresh();
  ConfigureSpecialTiles();
}

void BingoTileView::Refresh() {
  if (!_dataSource) return;
  const bool visible = _dataSource->IsNumberVisible();
  const bool daubed = _dataSource->IsDaubed();
  const std::string number = _dataSource->NumberText();
  numberBefore->Owner().SetActive(visible && !daubed);
  numberAfter->Owner().SetActive(visible && daubed);
  if (visible) {
    ShowNumber(*numberBefore, number);
    ShowNumber(*numberAfter, number);
  }
  RefreshHintAndWinPattern();
  RefreshDaub();
}

void BingoTileView::RefreshHintAndWinPattern() {
  if (!_dataSource) return;
  if (hintEffect) hintEffect->SetActive(_dataSource->ShouldShowHints());
  if (winPatternIdentifierImage) {
    winPatternIdentifierImage->SetActive(_dataSource->ShouldShowWinPatternIdentifier());
  }
}

void BingoTileView::RefreshDaub() {
  if (!_dataSource->IsDaubed()) {
    daubImage->SetActive(false);
    return;
  }
  daubImage->SetActive(true);
  const Ref<SpriteRenderer> renderer = daubImage->GetComponent<SpriteRenderer>();
  if (!renderer) return;
  const std::string image = _dataSource->DaubImage();
  // Once shown, a daub is left as it is. A renderer that a daub which never came left hidden over
  // the last one is asked again.
  if (Core::SpriteBehaviourExtensions::ShowsPicture(*renderer, image)) return;
  if (_daubLoad) _daubLoad->Stop();
  _daubLoad = Core::SpriteBehaviourExtensions::AsyncLoadSpriteOrTemplate(renderer, image, nullptr,
                                                                         true, true);
}

void BingoTileView::ConfigureSpecialTiles() {
  if (!_dataSource || !_dataSource->ShouldShowSpecialTiles()) return;
  const SpecialTilesByLayer specialTiles = _dataSource->SpecialTiles();
  for (const auto& [layer, tiles] : specialTiles) {
    for (auto it = tiles.rbegin(); it != tiles.rend(); ++it) {
      if (*it) ShowSpecialTile(**it, false);
    }
  }
}

void BingoTileView::ShowSpecialTile(const ISpecialBingoTileData& tileData, bool playActivation) {
  if (playActivation && !tileData.ActivatedPrefabName().empty()) {
    CreateEffect(tileData.ActivatedPrefabName());
  }
  if (const std::string prefab = tileData.TilePrefabName(); !prefab.empty()) {
    ClearSpecialTile();
    // Whole or not at all: what the loader gives for art that failed would stand on the tile.
    _specialTileLoad = Core::PrefabLoader::InstantiateWholeOnObject(specialTile, prefab);
  }
  Refresh();
}

void BingoTileView::CollectSpecialTile(const ISpecialBingoTileData& tileData) {
  ClearSpecialTile();
  if (tileData.CollectedPrefabName().empty()) return;
  CreateEffect(tileData.CollectedPrefabName());
  Refresh();
}

void BingoTileView::CorrectlyDaubTile() {
  CreateEffect(_dataSource->ValidDaubParticleName());
  Refresh();
}

void BingoTileView::IncorrectlyDaubTile() {
  CreateEffect(_dataSource->InvalidDaubParticleName());
  Refresh();
}

void BingoTileView::UndaubTile() {
  CreateEffect(_dataSource->UndaubParticleName());
  Refresh();
}

void BingoTileView::InvalidDaubPrevented() {
  CreateEffect(_dataSource->InvalidDaubPreventedParticleName());
}

void BingoTileView::CreateEffect(const std::string& prefabName) {
  // While the round catches up after a pause, the effects of many calls would pile up at once.
  if (prefabName.empty() || !ParticleManager::ShouldCreateParticles()) return;
  // An effect that can't be loaded leaves nothing on the tile, where each daub's left an empty
  // object there until the round ended.
  Core::PrefabLoader::InstantiateWholeOnObject(
      particleEffectsContainer, prefabName,
      Bind(this, [this, disposals = _disposals](const Ref<SceneObject>& effect) {
        // The tile went back to its pool while the effect loaded: it would play on whatever
        // card takes the tile next.
        if (disposals != _disposals) return Destroy(effect);
        OnEffectLoaded(effect);
      }));
}

void BingoTileView::OnEffectLoaded(const Ref<SceneObject>& effect) {
  effect->SetPosition(Owner().Position());
  // An effect dressed by the daub look takes this tile's daub.
  if (const auto look =
          effect->GetComponent<GameCustomization::GameCustomizationDaubParticleView>())
    look->Configure(_dataSource);
}

void BingoTileView::HandleClick() {
  if (_delegate) _delegate->HandleTileClicked();
}

// A marker still on its way belongs to what the tile showed before: it must not land on top of
// what the tile shows now, nor on a tile back in its pool.
void BingoTileView::ClearSpecialTile() {
  if (const auto pending = std::exchange(_specialTileLoad, nullptr)) pending->Cancel();
  Core::GameObjectExtensions::DestroyAllChildren(*specialTile);
}

void BingoTileView::DisposeView() {
  ++_disposals;
  ClearSpecialTile();
  Core::GameObjectExtensions::DestroyAllChildren(*particleEffectsContainer);
  if (_daubLoad) _daubLoad->Stop();
  _dataSource = nullptr;
  _delegate = nullptr;
}

void BingoTileView::OnDestroy() {
  if (_daubLoad) _daubLoad->Stop();
  if (_specialTileLoad) _specialTileLoad->Cancel();
}

}  // namespace Tarnix::Game::Bingo
