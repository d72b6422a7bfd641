/*
 * Hands the category slot list a server answer through the game context and reads the slots back
 * through the list, by key and in order. The fixture binds the list to the "CategorySlots" model
 * while the client loads its models, so the list stays empty until an answer carrying that name is
 * applied. A second list, bound to another name and reading the same sort of record through
 * another interface, shows how a misfit is reported.
 */
#include "dormant/board/market/category_slot_list.h"

#include <gtest/gtest.h>

#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/dormant/board/cell_board.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Market {
namespace {

class CategorySlotListTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    list = CategorySlotList::Instance();
    list->InitGameContextModel(context, "CategorySlots", Core::CacheDataType::System, true);
  }

  Ref<CategorySlotList> list;
};

TEST_F(CategorySlotListTest, SlotsAreReadByKeyInTheServersOrder) {
  StartClient();
  EXPECT_FALSE(list->ContainsKey(1));
  EXPECT_FALSE(list->LoadByIndex(0));
  EXPECT_TRUE(list->CategorySlots().empty());

  auto data = New<CategorySlotDictionaryMessage>();
  auto garden = New<CategorySlotMessage>();
  garden->name = "Garden";
  auto hall = New<CategorySlotMessage>();
  hall->name = "Hall";
  // Key 9 goes in before key 2, so a container that sorted its keys would put hall first and fail
  // the check of slots[0] below.
  data->data[9] = garden;
  data->data[2] = hall;
  const auto answer = New<ResponseMessage>();
  answer->gameContext = Bytes();
  answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")},
                                       {"CategorySlots", data}};
  Context().UpdateGameContext(*answer, false);

  EXPECT_EQ(list->Item(2), hall);
  EXPECT_TRUE(list->ContainsKey(9));
  EXPECT_FALSE(list->ContainsKey(0));
  // A key, not a place in the list.
  EXPECT_EQ(list->LoadByIndex(9), garden);
  // Two slots are held, so 1 would be a valid position; as no slot has that key, the answer is
  // null.
  EXPECT_FALSE(list->LoadByIndex(1));
  const std::vector<Ref<ICategorySlotMessage>> slots = list->CategorySlots();
  ASSERT_EQ(slots.size(), 2u);
  EXPECT_EQ(slots[0], garden);
  EXPECT_EQ(slots[1], hall);
}

/// A list that expects records of one kind finds another.
class ExpansionSlotList final : public BaseCategorySlotList<IExpansionMessage, ExpansionSlotList> {
};

// Item throws on a record that isn't an IExpansionMessage, while LoadByIndex answers null for the
// same key.
TEST_F(CategorySlotListTest, ARecordOfAnotherKindIsAnError) {
  StartClient();
  auto expansions = ExpansionSlotList::Instance();
  expansions->InitGameContextModel(Context(), "OtherSlots", Core::CacheDataType::System, true);
  auto data = New<CategorySlotDictionaryMessage>();
  data->data[3] = New<CategorySlotMessage>();
  const auto answer = New<ResponseMessage>();
  answer->gameContext = Bytes();
  answer->deserializedModelMessages = {{"UserInfo", Context().GetCachedMessage("UserInfo")},
                                       {"OtherSlots", data}};
  Context().UpdateGameContext(*answer, false);
  EXPECT_THROW(expansions->Item(3), InvalidCastError);
  EXPECT_FALSE(expansions->LoadByIndex(3));
}

}  // namespace
}  // namespace Tarnix::Market
