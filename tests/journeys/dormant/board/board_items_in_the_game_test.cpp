// What the running game meets of the board's items: the hooks through which its start reaches the
// board, and a reward that names an item, which goes into a storage that no board backs. The game
// registers no board, so nothing is stored, counted or reported, and the game goes on.

#include "client/change_events/change_event_controller.h"
#include "dormant/board/host/cell_board_host.h"
#include "dormant/board/items/board_item_counts.h"
#include "dormant/board/loot/item_loot.h"
#include "dormant/board/loot/loot_drop.h"
#include "dormant/board/storage/board_storage_manager.h"
#include "features/economy/rewards/reward_descriptor.h"
#include "features/economy/rewards/reward_factory.h"
#include "features/quests/quest_manager.h"
#include "game_data/dormant/dormant_game.h"
#include "game_data/items/item_factory.h"
#include "game_data/items/item_upgrade_manager.h"
#include "tests/support/game/journey_test.h"

namespace Tarnix::Game {
namespace {

using namespace Testing;

class BoardItemsInTheGameJourney : public JourneyTest {};

TEST_F(BoardItemsInTheGameJourney, TheGamesStartSetsTheBoardBehindTheLiveGamesHooks) {
  Boot();
  const Ref<Core::IDormantGame> dormantGame = Core::DormantGameLocator::Get();
  const Core::IDormantGame& installed = *dormantGame;
  EXPECT_NE(typeid(installed), typeid(Core::IDormantGame));
  EXPECT_FALSE(As<CellBoard::NullCellBoardHost>(CellBoard::CellBoardHostLocator::Get()));
  EXPECT_TRUE(Loot::BaseLootDrop::RewardMakerHook());
  EXPECT_TRUE(Loot::ItemLoot::IsWorldEventActiveHook());
  // Loot asks the game's own quests.
  const auto& isQuestActive = Loot::ItemLoot::IsQuestActiveHook();
  ASSERT_TRUE(isQuestActive);
  const auto& active = ::Tarnix::Quests::QuestManager::Instance()->GetActiveQuests();
  ASSERT_FALSE(active.empty());
  for (const auto& [questId, quest] : active) EXPECT_TRUE(isQuestActive(questId)) << questId;
  EXPECT_FALSE(isQuestActive(-1));
}

TEST_F(BoardItemsInTheGameJourney, AnItemRewardStoresNothingQueuesNothingAndTheGameGoesOn) {
  Boot();
  const auto changeEvents =
      As<Core::ChangeEventController>(Core::ChangeEventControllerLocator::Get());
  ASSERT_TRUE(changeEvents);
  changeEvents->SetCantSendOnTimer(true);
  const size_t queued = changeEvents->ChangeEvents().ToArray().size();
  const int64_t coins = Balance(Currencies::Coins);

  // A reward as the server describes it: two of a board item.
  const auto descriptor = New<Rewards::RewardDescriptor>();
  descriptor->SetItemId(31);
  descriptor->SetItemQuantity(2);
  const auto rewards =
      Rewards::RewardFactoryManager::GetFactory()->MakeRewardsWithDescriptor(*descriptor);
  ASSERT_EQ(rewards.size(), 1u);
  EXPECT_NO_THROW(rewards[0]->Apply());

  EXPECT_EQ(CellBoard::BoardStorageManager::Instance()->GetNumberInStorage(31), 0);
  EXPECT_EQ(CellBoard::BoardUtilities::ItemCountsOnAndOffBoard().GetOr(31, 0), 0);
  EXPECT_FALSE(Items::IsValid(Items::ItemFactory::LoadById<Items::ICellBoardItem>(31)));
  EXPECT_EQ(Items::ItemUpgradeManager::Instance()->ItemLevel(31), 1);
  EXPECT_EQ(changeEvents->ChangeEvents().ToArray().size(), queued);

  // The game goes on: the lobby is there and the wallet is as it was.
  changeEvents->SetCantSendOnTimer(false);
  player.WaitForLobby();
  EXPECT_EQ(Balance(Currencies::Coins), coins);
}

}  // namespace
}  // namespace Tarnix::Game
