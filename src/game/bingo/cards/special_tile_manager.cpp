/*
 * Makes special tiles from their ids. Two models, fed by the game context, each keep a catalogue
 * by id: one of the general entries, one of those the latest deal overrides. The manager binds
 * both, and for each tile picks the entry, override first, and then the class that acts on it. The
 * factory hands out the manager that was set.
 */
#include "game/bingo/cards/special_tile_manager.h"

#include <utility>

#include "base/errors.h"

namespace Tarnix::Game::Bingo {
namespace {

// Refills from nothing, so entries of an earlier update don't linger: a deal without overrides
// leaves that catalogue empty. When an id comes twice, the later message wins.
void Fill(SpecialTileCatalogue& catalogue, const Ref<SpecialTileListMessage>& list) {
  catalogue.Clear();
  if (!list) return;
  for (const Ref<SpecialTileMessage>& message : list->values) {
    if (!message) continue;
    catalogue[message->specialTileId] = New<SpecialTileData>(message);
  }
}

}  // namespace

Ref<ISpecialTileData> SpecialTileList::LoadBySpecialTileId(int specialTileId) const {
  const auto* data = _specialTiles.Find(specialTileId);
  return data ? *data : NullSpecialTileData::Instance();
}

void SpecialTileList::HandleDataUpdated(const Ref<SpecialTileListMessage>& data) {
  Fill(_specialTiles, data);
}

Ref<ISpecialTileData> GameDataSpecialTileOverrideList::LoadBySpecialTileId(
    int specialTileId) const {
  const auto* data = _specialTiles.Find(specialTileId);
  return data ? *data : NullSpecialTileData::Instance();
}

void GameDataSpecialTileOverrideList::HandleDataUpdated(const Ref<GameDataMessage>& data) {
  Fill(_specialTiles, data ? data->specialTileOverrideList : nullptr);
}

Ref<ISpecialBingoTile> SpecialTileManager::MakeSpecialBingoTile(int specialTileId,
                                                                int group) const {
  Ref<ISpecialTileData> data = _specialTileList
                                   ? _specialTileList->LoadBySpecialTileId(specialTileId)
                                   : NullSpecialTileData::Instance();
  // An override replaces the whole entry; no fields are merged. It is asked for by id first, since
  // loading an unknown id gives the null entry, which would hide the catalogue's own.
  if (_specialTileOverrideList && _specialTileOverrideList->HasSpecialTileOverride(specialTileId)) {
    data = _specialTileOverrideList->LoadBySpecialTileId(specialTileId);
  }
  // The class follows the requested id, not the entry: id 6 is a bomb whatever its override says.
  // An id without a case, such as 11, gets the base class, which keeps its group and only pays.
  switch (specialTileId) {
    case SpecialTileType::Chest:
      return New<SpecialBingoTileChest>(std::move(data), group);
    case SpecialTileType::BombLow:
    case SpecialTileType::BombMedium:
    case SpecialTileType::BombHigh:
      return New<SpecialBingoTileBomb>(std::move(data), group);
    case SpecialTileType::FreeDaub:
    case SpecialTileType::ImageForceDaub:
      return New<SpecialBingoTileFreeDaub>(std::move(data), group);
    case SpecialTileType::InstantBingo:
      return New<SpecialBingoTileInstantBingo>(std::move(data), group);
    default:
      return New<SpecialBingoTile>(std::move(data), group);
  }
}

void SpecialTileManager::InitGameContextModel(Core::IGameContextController& gcController) {
  // Ends the models of an earlier binding before their references are overwritten.
  Dispose();
  _specialTileList = New<SpecialTileList>();
  _specialTileList->InitGameContextModel(gcController, "SpecialTileList",
                                         Core::CacheDataType::System, true);
  _specialTileOverrideList = New<GameDataSpecialTileOverrideList>();
  _specialTileOverrideList->InitGameContextModel(gcController, "BingoGameData",
                                                 Core::CacheDataType::System, true);
}

// What the game context no longer updates is not kept, nor answered from: a manager at its end
// answers as one that has no catalogue.
void SpecialTileManager::Dispose() {
  // The member is emptied before the model is disposed, so a repeated call finds nothing to do.
  if (const auto list = std::exchange(_specialTileList, nullptr)) list->Dispose();
  if (const auto overrides = std::exchange(_specialTileOverrideList, nullptr)) overrides->Dispose();
}

void SpecialTileManagerFactory::SetManager(Ref<ISpecialTileManager> manager) {
  *_manager = std::move(manager);
}

Ref<ISpecialTileManager> SpecialTileManagerFactory::GetManager() {
  return Installed(
      *_manager,
      "Manager not set for SpecialTileManagerFactory. Please make sure to call SetManager on "
      "initialization.");
}

}  // namespace Tarnix::Game::Bingo
