/*
 * Cuts a picture into a grid of quads, one per puzzle piece, and gives each piece a material by
 * whether it was just won, already owned or still missing. `Configure` drives it all: it cuts the
 * meshes, builds the materials, hides the puzzle behind the loading object and starts the texture
 * load, whose answer reveals the puzzle. The pulse runs independently of that load. `_textureLoad`
 * numbers the loads, and both `Configure` and `Forget` advance it, so an answer to an earlier one
 * is dropped.
 */
#include "features/events/puzzle/mystery_puzzle_collection_controller.h"

#include <algorithm>

#include "assets/surfaces/texture_loader.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/mesh.h"
#include "engine/ui/canvas_mesh.h"
#include "ui/tweens/tween_controller.h"

namespace Tarnix::Game::BingoEvents {

void MysteryPuzzleCollectionController::Describe(
    Fields<MysteryPuzzleCollectionController>& fields) {
  fields.Required("unownedShader", &MysteryPuzzleCollectionController::_unownedShader);
  fields.Required("ownedShader", &MysteryPuzzleCollectionController::_ownedShader);
  fields.Required("recentlyOwnedShader", &MysteryPuzzleCollectionController::_recentlyOwnedShader);
  fields.Optional("unownedColor", &MysteryPuzzleCollectionController::_unownedColor);
  fields.Required("puzzlePieces", &MysteryPuzzleCollectionController::_puzzlePieces);
  fields.Optional("columns", &MysteryPuzzleCollectionController::_columns);
  fields.Required("pulseTweenController",
                  &MysteryPuzzleCollectionController::_pulseTweenController);
  fields.Required("puzzle", &MysteryPuzzleCollectionController::_puzzle);
  fields.Required("loadingObject", &MysteryPuzzleCollectionController::_loadingObject);
}
REGISTER_TYPE(MysteryPuzzleCollectionController);

void MysteryPuzzleCollectionController::Forget() {
  // No load is started here: the new number alone makes an answer still on its way fail the
  // comparison in `Configure`'s callback.
  ++_textureLoad;
  _pulseTweenController->ResetController();
  // Its pieces wear the last user's picture: until the next user's is configured and loaded the
  // puzzle waits, as a new one does, rather than show that picture as the dialog comes up.
  if (_puzzle) _puzzle->SetActive(false);
  if (_loadingObject) _loadingObject->SetActive(true);
}

void MysteryPuzzleCollectionController::CutThePicture() {
  constexpr float kGap = 0.006f;
  const int count = static_cast<int>(_puzzlePieces.size());
  // At least one column, since the count is divided by it below.
  const int columns = std::max(_columns, 1);
  // Rounded up without a sum, which a column count as great as a template can write would overrun.
  const int rows = std::max(count / columns + (count % columns != 0 ? 1 : 0), 1);
  const float width = 1.0f / static_cast<float>(columns);
  const float height = 1.0f / static_cast<float>(rows);
  for (int i = 0; i < count; ++i) {
    // A piece that already has a mesh keeps it, so later calls of `Configure` cut nothing twice.
    if (!_puzzlePieces[i] || _puzzlePieces[i]->SharedMesh()) continue;
    // The picture spans -0.5 to 0.5 both ways; its texture 0 to 1, row 0 at the top.
    const Rect uv{static_cast<float>(i % columns) * width + kGap,
                  1.0f - static_cast<float>(i / columns + 1) * height + kGap, width - 2 * kGap,
                  height - 2 * kGap};
    Geometry geometry;
    // With 9 pieces in 3 columns, piece 4 is in column 1, row 1: its uv starts at 0.339 both ways
    // and is about 0.321 wide, and its quad starts at -0.161.
    geometry.AddQuad(Rect{uv.x - 0.5f, uv.y - 0.5f, uv.width, uv.height}, uv);
    _puzzlePieces[i]->SetSharedMesh(New<Mesh>(std::move(geometry)));
  }
}

void MysteryPuzzleCollectionController::Configure(MysteryPuzzleCollectionControllerConfig config) {
  CutThePicture();
  _ownedMaterial = New<Material>(_ownedShader);
  _recentlyOwnedMaterial = New<Material>(_recentlyOwnedShader);
  _unownedMaterial = New<Material>(_unownedShader);
  _unownedMaterial->SetColor(_unownedColor);

  for (size_t i = 0; i < _puzzlePieces.size(); ++i) {
    const std::string key = std::to_string(i + 1);
    const bool recent = std::ranges::any_of(config.recentPayoutRewards, [&](const auto& payout) {
      return std::ranges::find(payout.payoutRewards, key) != payout.payoutRewards.end();
    });
    const bool owned = std::ranges::find(config.payoutsOwned, key) != config.payoutsOwned.end();
    // Recent is tested first, so a piece that is both owned and just won gets the recent look.
    _puzzlePieces[i]->SetMaterial(recent  ? _recentlyOwnedMaterial
                                  : owned ? _ownedMaterial
                                          : _unownedMaterial);
  }

  _puzzle->SetActive(false);
  _loadingObject->SetActive(true);
  // The callback keeps this number by value, to compare with whatever the member holds when the
  // texture arrives.
  const int load = ++_textureLoad;
  Core::TextureLoader::LoadTextureOnObject(&Owner(), config.puzzleTextureName,
                                           Bind(this, [this, load](const Ref<Texture>& texture) {
                                             if (load == _textureLoad) HandleTextureLoaded(texture);
                                           }));

  // The pulse plays only when there is both a recent win and a callback; without a win the
  // callback runs before this method returns, perhaps ahead of the texture.
  if (config.recentPayoutRewards.empty() || !config.showEndComplete) {
    if (config.showEndComplete) config.showEndComplete();
    return;
  }
  _pulseTweenController->PlayOneShot(std::move(config.showEndComplete));
}

void MysteryPuzzleCollectionController::HandleTextureLoaded(const Ref<Texture>& texture) {
  _loadingObject->SetActive(false);
  _puzzle->SetActive(true);
  // Missing pieces never get the picture: they show only their colour.
  _ownedMaterial->SetMainTexture(texture);
  _recentlyOwnedMaterial->SetMainTexture(texture);
}

}  // namespace Tarnix::Game::BingoEvents
