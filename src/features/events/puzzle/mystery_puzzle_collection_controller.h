#pragma once

#include <string>
#include <vector>

#include "assets/pools/object_pool.h"
#include "base/color.h"
#include "engine/forward.h"
#include "engine/graphics/material.h"
#include "engine/scene/component.h"
#include "features/economy/rewards/bingo_event_payout.h"
#include "ui/forward.h"

namespace Tarnix::Game::BingoEvents {

struct MysteryPuzzleCollectionControllerConfig {
  /// The keys of the pieces owned: "1" for the first.
  std::vector<std::string> payoutsOwned;
  /// What was won since the dialog last showed: those pieces stand out, and the puzzle pulses.
  std::vector<BingoEventPayout> recentPayoutRewards;
  std::string puzzleTextureName;
  Delegate<void()> showEndComplete;
};

/// A picture cut into pieces, each a mesh of its own. Owned pieces show the picture, pieces just
/// won show it with a glow of their own, and missing ones only a flat colour. Its three materials
/// are made anew from its shaders by every `Configure`.
class MysteryPuzzleCollectionController final : public Behaviour, public Core::IPooledPart {
 public:
  static void Describe(Fields<MysteryPuzzleCollectionController>& fields);
  /// A pulse cut short by a close, and its call back, were the last user's: the dialog waits for
  /// its next, whose puzzle plays no end of it, and shows none of its picture.
  void Forget() override;

  /// Calls back at once, or, when something was just won, once the pulse has played.
  void Configure(MysteryPuzzleCollectionControllerConfig config);

  const Ref<Material>& OwnedMaterial() const { return _ownedMaterial; }
  const Ref<Material>& RecentlyOwnedMaterial() const { return _recentlyOwnedMaterial; }
  const Ref<Material>& UnownedMaterial() const { return _unownedMaterial; }
  const std::vector<Ref<CanvasMesh>>& PuzzlePieces() const { return _puzzlePieces; }

 private:
  /// Gives each piece the mesh of its cell of the picture, cut into `_columns` across and as many
  /// rows as the pieces need, counted from the top left, with a thin gap round each.
  void CutThePicture();
  void HandleTextureLoaded(const Ref<Texture>& texture);

  const Shader* _unownedShader = nullptr;
  const Shader* _ownedShader = nullptr;
  const Shader* _recentlyOwnedShader = nullptr;
  Color _unownedColor{0.2f, 0.1f, 0.35f, 1};
  /// Piece i has the key i + 1.
  std::vector<Ref<CanvasMesh>> _puzzlePieces;
  Ref<UI::TweenController> _pulseTweenController;
  /// What hides while the picture loads: the pieces' own object, beneath this one. This object
  /// holds the spinner too, and hidden it would hide the spinner with the pieces, and stop this
  /// component's waits.
  Ref<SceneObject> _puzzle;
  Ref<SceneObject> _loadingObject;

  Ref<Material> _ownedMaterial;
  Ref<Material> _recentlyOwnedMaterial;
  Ref<Material> _unownedMaterial;
  /// A later `Configure` makes an earlier load's answer stale.
  int _textureLoad = 0;
  int _columns = 3;
};

}  // namespace Tarnix::Game::BingoEvents
