#include <gtest/gtest.h>

#include "base/type_name.h"
#include "features/ads/notices/mandatory_notice_view.h"
#include "features/ads/notices/notice_dialogs.h"
#include "features/collections/collection_levels_intro_dialog.h"
#include "features/cosmetics/game_customization_intro.h"
#include "features/economy/daily_bonus/daily_bonus_dialog.h"
#include "features/events/puzzle/mystery_puzzle_dialogs.h"
#include "features/events/task_chains/task_chain_task_progress_slider.h"
#include "features/quests/dialogs/quest_dialogs.h"
#include "features/shop/bundle_packs/bundle_pack_dialog.h"
#include "game/bingo/free_power_ups/free_power_up_notice.h"
#include "game/bingo/pathfinding/intro/pathfinding_room_notice.h"
#include "game/bingo/setup/bet_modes_intro.h"
#include "game/shell/lobby/level_up_dialog.h"
#include "tests/engine/content/content_test.h"
#include "ui/presentation/view_type_priority.h"

namespace Tarnix::Game {
namespace {

constexpr int DEFAULT_PRIORITY = UI::ViewTypePriority::DEFAULT_PRIORITY;
int GetPriority(const Object* controller) {
  return UI::ViewTypePriority::GetPriority(controller);
}

class DialogPriorityTest : public Testing::ContentTest {};

// Waiting dialogs go by their controllers: every notice first, whatever else it is, then the game's
// own screens in a fixed order, then the rest, and the quest banners last of all.
TEST_F(DialogPriorityTest, WaitingDialogsGoByTheirControllersClass) {
  const std::vector<std::pair<Ref<Object>, int>> table = {
      {New<Tarnix::DisplayNotice::AnnouncementNoticeViewController>(), 0},
      {New<Tarnix::DisplayNotice::MandatoryNoticeViewController>(), 0},
      {New<DisplayNotice::FreePowerUpNoticeViewController>(), 0},
      {New<Pathfinding::PathfindingRoomNoticeViewController>(), 0},
      {New<BingoEvents::MysteryPuzzleTaskViewController>(nullptr), 1},
      {New<LevelUpViewController>(), 2},
      {New<DailyBonus::DailyBonusViewController>(nullptr), 3},
      // A notice too, but its own class has a place of its own.
      {New<BundlePacks::UI::BundlePackViewController>(), 4},
      {New<Collectibles::CollectionLevelsIntroViewController>(), 5},
      {New<BetModes::BetModesIntroViewController>(), 6},
      {New<GameCustomization::GameCustomizationIntroViewController>(), 7},
      {New<TaskChain::TaskChainTaskProgressSliderViewController>(), 8},
      {New<::Tarnix::Quests::QuestCompleteSliderViewController>(nullptr, nullptr),
       DEFAULT_PRIORITY + 1},
  };
  for (const auto& [controller, priority] : table) {
    const Object& each = *controller;
    EXPECT_EQ(GetPriority(&each), priority) << TypeName(typeid(each));
  }
  EXPECT_EQ(GetPriority(nullptr), DEFAULT_PRIORITY);
}

}  // namespace
}  // namespace Tarnix::Game
