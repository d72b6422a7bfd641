#include <gmock/gmock.h>

#include "features/economy/payouts/openable_object_util.h"
#include "game_data/items/item_list.h"
#include "game_data/items/item_requirement.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class ItemsTest : public ClientTest {};

TEST_F(ItemsTest, ARequirementTakesWhatItStillNeedsAndGivesTheRestBack) {
  struct Case {
    int required, fulfilled, given, returned, after;
  };
  for (const Case& c : {Case{5, 3, 4, 2, 5}, Case{5, 0, 2, 0, 2}, Case{5, 5, 3, 3, 5},
                        // One filled past its need, or a count below zero, takes nothing back.
                        Case{3, 5, 2, 2, 5}, Case{5, 3, -2, -2, 3}}) {
    const auto record = New<ItemRequirementMessage>();
    record->itemId = 9;
    record->requiredCount = c.required;
    record->fulfilledCount = c.fulfilled;
    ItemRequirement requirement(record);
    EXPECT_EQ(requirement.Fulfill(c.given), c.returned) << c.required << "/" << c.fulfilled;
    EXPECT_EQ(record->fulfilledCount, c.after) << "written back into the shared record";
    EXPECT_EQ(requirement.IsFulfilled(), c.after >= c.required);
  }
}

TEST_F(ItemsTest, ARequirementForAnItemThatNoCatalogueHoldsHasNoPictureOrName) {
  const auto record = New<ItemRequirementMessage>();
  record->itemId = 4242;
  const ItemRequirement requirement(record);
  EXPECT_EQ(requirement.Thumbnail(), "");
  EXPECT_EQ(requirement.Name(), "");
}

TEST_F(ItemsTest, AListOfPlainItemsHoldsWhatItIsGivenAndLeavesTheLookUpsToTheGame) {
  const auto list = New<Items::ItemList>();
  EXPECT_TRUE(list->Items().empty());
  EXPECT_THROW(list->LoadById(1), NotImplementedError);
  EXPECT_THROW(list->IsValid(1), NotImplementedError);
}

TEST(OpenableObjectUtilTest, ALongEarlyCommonRunMakesTextsNear) {
  using OpenableObjects::OpenableObjectUtil::StringDistance;
  // "chest" and "chests": one edit, a common run of 5 at 0.
  EXPECT_DOUBLE_EQ(StringDistance("chest", "chests"), double{0.05f} + double{-10.0f});
  EXPECT_LT(StringDistance("gold chest", "gold"), StringDistance("chest gold", "gold"));
  EXPECT_DOUBLE_EQ(StringDistance("", ""), 0.0);
}

}  // namespace
}  // namespace Tarnix::Core
