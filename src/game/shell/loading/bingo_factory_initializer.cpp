#include "game/shell/loading/bingo_factory_initializer.h"

#include <algorithm>
#include <utility>

#include "assets/pools/object_pool.h"
#include "engine/scene/scene_object.h"
#include "game/bingo/hud/game_background.h"
#include "game/bingo/views/cards/bingo_card_overlays.h"
#include "game/bingo/views/cards/bingo_card_view.h"
#include "game/bingo/views/cards/card_collection_view.h"
#include "game/shell/loading/prefab_preloader.h"
#include "game_data/app_constants.h"
#include "game_data/user/app_user_info.h"

namespace Tarnix::Game {
namespace {

/// An empty slot drops the template it held before.
void FillSlot(Ref<SceneObject>& slot, const std::string& prefabName) {
  slot = Core::ObjectPoolFactory::GetObjectPool("")->InstantiateObject(prefabName);
  if (slot) slot->SetActive(false);
}

}  // namespace

void BingoFactoryInitializer::Describe(Fields<BingoFactoryInitializer>& fields) {
  fields.Optional("preloader", &BingoFactoryInitializer::_preloader);
}

REGISTER_TYPE(BingoFactoryInitializer);

bool BingoFactoryInitializer::HaveFilledTheFactories() {
  return *_fillers > 0;
}

float BingoFactoryInitializer::Progress() const {
  return _preloader ? _preloader->Progress() : 1;
}

void BingoFactoryInitializer::OnStart() {
  if (!_preloader) {
    MarkFilled();
    ProgressUpdatedEvent(*this);
    ProgressCompleteEvent(*this);
    return;
  }
  _preloaderEvents += _preloader->ProgressCompleteEvent.Subscribe(
      Bind(this, &BingoFactoryInitializer::HandlePreloaderProgressComplete));
  _preloaderEvents += _preloader->ProgressUpdatedEvent.Subscribe(
      Bind(this, &BingoFactoryInitializer::HandlePreloaderProgressUpdated));
  _preloader->PreloadPrefabs();
}

void BingoFactoryInitializer::OnDestroy() {
  _preloaderEvents.Clear();
  if (std::exchange(_filled, false)) --*_fillers;
}

void BingoFactoryInitializer::MarkFilled() {
  if (!std::exchange(_filled, true)) ++*_fillers;
}

void BingoFactoryInitializer::HandlePreloaderProgressComplete(Core::IProgressNotifier&) {
  // The preloader may say that it is done more than once (one with nothing to pool says so on its
  // own start and for each preload asked of it): the first fills the slots, and after it nothing
  // more is heard, so that completion is raised once and no progress follows it.
  _preloaderEvents.Clear();
  const auto constants = AppConstants::Instance();
  const int multiCardsPerPage =
      std::max(AppUserInfo::Instance()->CardsShownPerPage(), constants->CardsShownPerPageMax());
  FillSlot(Bingo::BingoCardFactory::TileSlotPrefab(), "room_gamecard");
  FillSlot(Bingo::BingoCardFactory::TileSlotPrefabPathfinding(), "room_gamecard_pathfinding");
  FillSlot(Bingo::BingoCardOverlayFactory::OverlayLockedPrefab(), "gamecard_locked");
  FillSlot(Bingo::BingoCardOverlayFactory::OverlayBingoedPrefab(), "gamecard_bingoed");
  FillSlot(Bingo::BingoCardOverlayFactory::OverlayAutoDaubPrefab(), "gamecard_autodaub");
  FillSlot(Bingo::CardCollectionFactory::SingleCardCollectionPrefab(),
           constants->CardCollectionPrefabName(1));
  FillSlot(Bingo::CardCollectionFactory::MultiCardCollectionPrefab(),
           constants->CardCollectionPrefabName(multiCardsPerPage));
  FillSlot(Bingo::GameBackgroundFactory::GameBackgroundPrefab(),
           Bingo::GameBackgroundFactory::kPrefabName);
  MarkFilled();
  ProgressCompleteEvent(*this);
}

}  // namespace Tarnix::Game
