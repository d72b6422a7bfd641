#pragma once

// The models that choosing cards and starting a round read, for the tests of the round's set-up.

#include "client/context/game_context_controller.h"
#include "features/economy/currency/user_currency_manager.h"
#include "game/bingo/cards/special_tile_manager.h"
#include "game/bingo/round/game_data.h"
#include "game/bingo/setup/card_costs.h"
#include "game_data/app_constants.h"
#include "game_data/game_types/game_type.h"
#include "game_data/game_types/win_pattern.h"
#include "game_data/rooms/room_list.h"
#include "game_data/rooms/world.h"

namespace Tarnix::Game::Bingo {

/// Loads the rooms, game types, patterns, card caps, the deal, special tiles and currencies from
/// the game context, as the game does when it starts.
inline void LoadSetupModels(Core::GameContextController& context) {
  using enum Core::CacheDataType;
  AppConstants::Instance()->InitGameContextModel(context, "AppConstants", System, false);
  RoomList::Instance()->InitGameContextModel(context, "RoomList", SDV, false);
  WorldManager::Instance()->InitGameContextModel(context, "WorldList", SDV, false);
  GameTypeList::Instance()->InitGameContextModel(context, "GameTypeList", SDV, false);
  WinPatternList::Instance()->InitGameContextModel(context, "WinPatternList", System, false);
  CardCapSchedule::Instance()->InitGameContextModel(context, "CardCapSchedule", System, false);
  BingoGameData::Instance()->InitGameContextModel(context, "BingoGameData", User, false);
  const auto specialTiles = New<SpecialTileManager>();
  specialTiles->InitGameContextModel(context);
  SpecialTileManagerFactory::SetManager(specialTiles);
  const auto currencies = New<Currency::CurrencyManager>();
  currencies->InitGameContextModel(context);
  Currency::CurrencyManagerFactory::SetCurrencyManager(currencies);
}

}  // namespace Tarnix::Game::Bingo
