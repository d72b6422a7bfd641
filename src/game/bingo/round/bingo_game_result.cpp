/*
 * Starts a round's result off with the shared null chest manager in `mysteryChestManager`.
 */
#include "game/bingo/round/bingo_game_result.h"

#include "features/economy/chests/mystery_chest_manager.h"

namespace Tarnix::Game::Bingo {

BingoGameResult::BingoGameResult()
    : mysteryChestManager(MysteryChest::NullMysteryChestManager::Instance()) {}

}  // namespace Tarnix::Game::Bingo
