// The server's limits on gifts and item requests: a zero maximum is unlimited, counts stop at the
// maximum, items without a limit of their own follow the account alone, and the filters keep the
// order in which the gifts and requests arrived.

#include "features/social/requests/app_request_limits.h"

#include <gtest/gtest.h>

#include "features/social/requests/app_request_manager.h"
#include "features/social/requests/facebook_user_info.h"

namespace Tarnix::Testing {
namespace {

using namespace Social;

// Builds one record, for an account or for an item: the most allowed and the number already used.
// It writes straight into limits and history, so a new message has to come with both already made.
Ref<AppRequestInfoMessage> Info(int maxLimit, int used) {
  auto info = New<AppRequestInfoMessage>();
  info->limits->maxLimit = maxLimit;
  info->history->numOfRequests = used;
  return info;
}

// Joins an account's record with the records of single items, keyed by item id. Without items,
// only the account is limited.
Ref<AppRequestInfoGroupMessage> Group(int maxLimit, int used,
                                      OrderedMap<int32_t, Ref<AppRequestInfoMessage>> items = {}) {
  auto group = New<AppRequestInfoGroupMessage>();
  group->accountInfo = Info(maxLimit, used);
  group->itemInfoMap->data = std::move(items);
  return group;
}

/// The game's manager fed with one server update, installed for the test.
class AppRequestManagerTest : public ::testing::Test {
 protected:
  // Hands the message over and then announces the update, in that order, before the factory gives
  // the manager out. Each call makes a new manager, so counts made on an earlier one don't carry
  // over.
  void Install(const Ref<AppRequestUserInfoMessage>& message) {
    manager = New<AppRequestManager>();
    manager->SetData(message);
    manager->HandleDataUpdated(message);
    AppRequestManagerFactory::SetManager(manager);
  }
  // Takes the test's manager out of the factory, which then goes back to its own.
  void TearDown() override { AppRequestManagerFactory::SetManager(nullptr); }

  Ref<AppRequestManager> manager;
};

TEST(AppRequestLimitTest, AllowanceCountsAndClamps) {
  struct Case {
    int maxLimit, used, add, expectedCount, expectedAllowance;
  };
  // A maximum of 10 with 9 used and 3 added stops at 10 and leaves 0. A maximum of 0 lets 5 + 7
  // reach 12 and leaves INT_MAX - 12. A use of 7 above a maximum of 5 already reads as 5. In the
  // last case both the sum and the difference would leave an int's range, so each stays at its
  // end.
  for (const auto& c : std::vector<Case>{{0, 0, 0, 0, INT_MAX},
                                         {1, 1, 0, 1, 0},
                                         {10, 9, 3, 10, 0},
                                         {0, 5, 7, 12, INT_MAX - 12},
                                         {5, 7, 0, 5, 0},
                                         // A count at the bottom of its range stays there.
                                         {10, INT_MIN, -1, INT_MIN, INT_MAX}}) {
    AppRequestModel model;
    model.InitWithMessage(Group(c.maxLimit, c.used).Get());
    // Item 4 has no record in this group, so the amount counts on the account alone.
    model.AddCurrentAmount(c.add, 4);
    EXPECT_EQ(model.GetCurrentAmount(), c.expectedCount) << c.maxLimit << "/" << c.used;
    EXPECT_EQ(model.Allowance(), c.expectedAllowance);
  }
}

TEST(AppRequestLimitTest, AnAllowanceFromFiguresOutOfRangeStaysBetweenNoneAndUnlimited) {
  struct Case {
    int maxLimit, used, expectedAllowance;
  };
  // With no maximum the allowance is INT_MAX less the count, so a count of -5 would pass the top
  // and stays at INT_MAX. A maximum below zero allows nothing, where INT_MIN - 3 would wrap round
  // to a huge allowance. The last case is in range and is left as the plain difference, 10 + 2 =
  // 12, though that is above the maximum.
  for (const auto& c : std::vector<Case>{{0, -5, INT_MAX},
                                         {0, INT_MIN, INT_MAX},
                                         {INT_MIN, 3, 0},
                                         {INT_MIN, INT_MAX, 0},
                                         {10, -2, 12}}) {
    AppRequestLimitAndHistory record;
    record.InitWithMessage(Info(c.maxLimit, c.used).Get());
    EXPECT_EQ(record.Allowance(), c.expectedAllowance) << c.maxLimit << "/" << c.used;
  }
}

TEST(AppRequestLimitTest, ItemWithoutEntryCountsOnlyOnTheAccount) {
  AppRequestModel model;
  model.InitWithMessage(Group(10, 0, {{7, Info(2, 1)}}).Get());
  // The account takes all 3, while item 7 goes from 1 to its maximum of 2 and stops. The next
  // call, for item 9, adds 1 to the account only, which makes 4.
  model.AddCurrentAmount(3, 7);
  model.AddCurrentAmount(1, 9);
  EXPECT_EQ(model.GetCurrentAmount(), 4);
  EXPECT_EQ(model.GetCurrentAmount(7), 2);
  EXPECT_TRUE(model.HasReachedLimit(7));
  EXPECT_EQ(model.GetCurrentAmount(9), 0);
  EXPECT_EQ(model.GetMaxLimit(9), INT_MAX);
  EXPECT_FALSE(model.HasReachedLimit(9));
  // The text has no break between the account and the first item, and item 9 is missing from it:
  // counting an item without a record doesn't create one.
  EXPECT_EQ(model.ToString(),
            "Account: [AppRequestLimitAndHistory: CurrentAmount=4, MaxLimit=10, "
            "HasReachedLimit=False, Cooldown=0]Item 7: [AppRequestLimitAndHistory: "
            "CurrentAmount=2, MaxLimit=2, HasReachedLimit=True, Cooldown=0]\n");
}

TEST_F(AppRequestManagerTest, AccountAndItemAllowancesAreSeparate) {
  auto message = New<AppRequestUserInfoMessage>();
  message->giftSendInfo = Group(5, 5);
  Install(message);
  EXPECT_EQ(manager->GetNumGiftSendRequestsAllowed(), 0);
  // An item without a record answers unlimited even though the account has nothing left, so a
  // caller that wants to know whether a gift can go out must ask both.
  EXPECT_EQ(manager->GetNumGiftSendRequestsAllowed(12), INT_MAX);
  EXPECT_EQ(manager->GetNumGiftAcceptRequestsAllowed(), INT_MAX);
}

// The manager's answers are the records' own, so that figures out of range from the server stay
// between none and unlimited on the account and on an item alike.
TEST_F(AppRequestManagerTest, AllowancesFromFiguresOutOfRangeStayBetweenNoneAndUnlimited) {
  struct Case {
    int maxLimit, used, expectedAllowance;
  };
  for (const auto& c : std::vector<Case>{{0, -5, INT_MAX}, {INT_MIN, 3, 0}, {INT_MIN, -3, 0}}) {
    auto message = New<AppRequestUserInfoMessage>();
    // The same figures go on the account and on item 7, so both paths must give the same result.
    message->giftSendInfo = Group(c.maxLimit, c.used, {{7, Info(c.maxLimit, c.used)}});
    Install(message);
    EXPECT_EQ(manager->GetNumGiftSendRequestsAllowed(), c.expectedAllowance) << c.maxLimit;
    EXPECT_EQ(manager->GetNumGiftSendRequestsAllowed(7), c.expectedAllowance) << c.maxLimit;
  }
}

TEST_F(AppRequestManagerTest, ServerUpdateReplacesLocalCounts) {
  auto message = New<AppRequestUserInfoMessage>();
  message->askForHelpSendInfo = Group(10, 4);
  Install(message);
  // Here the item comes first and the amount second, the reverse of AddCurrentAmount. Of 10
  // allowed, 4 were used, and 5 more leave 1.
  manager->OnAskForHelpSent(3, 5);
  EXPECT_EQ(manager->GetNumAskForHelpSendRequestsAllowed(), 1);
  message->askForHelpSendInfo = Group(10, 2);
  Install(message);
  EXPECT_EQ(manager->GetNumAskForHelpSendRequestsAllowed(), 8);
}

TEST_F(AppRequestManagerTest, BatchRecordsOncePerItem) {
  auto message = New<AppRequestUserInfoMessage>();
  message->giftAcceptInfo = Group(0, 0, {{7, Info(5, 0)}, {9, Info(5, 0)}});
  Install(message);
  // Item 7 is in the batch twice and must count twice; the account, which has no maximum, gets all
  // 3.
  IAppRequestManagerExtensions::OnGiftsAccepted(*manager, {7, 7, 9});
  EXPECT_EQ(manager->GetNumGiftsAccepted(7), 2);
  EXPECT_EQ(manager->GetNumGiftsAccepted(9), 1);
  EXPECT_EQ(manager->GetNumGiftsAccepted(), 3);
}

TEST_F(AppRequestManagerTest, FiltersKeepNewsOrderWithinItemAllowances) {
  auto message = New<AppRequestUserInfoMessage>();
  message->giftAcceptInfo = Group(0, 0, {{3, Info(2, 0)}});
  message->giftSendInfo = Group(0, 0, {{3, Info(1, 0)}});
  Install(message);
  std::vector<Ref<GiftMessage>> gifts;
  for (const char* id : {"a", "b", "c", "d"}) {
    auto gift = New<GiftMessage>();
    gift->giftId = id;
    // The first three gifts share item 3, which has limits, and "d" is of item 4, which has none.
    gift->itemId = std::string(id) == "d" ? 4 : 3;
    gifts.push_back(gift);
  }
  const auto ids = [](const auto& list) {
    std::string text;
    for (const auto& each : list) text += each->giftId;
    return text;
  };
  // The ids come in reverse, yet the result follows the order of the gifts. Item 3 may be accepted
  // twice, which lets "a" and "b" through and drops "c", while "d" passes freely.
  EXPECT_EQ(ids(AppRequestLimitHelper::GetReceivedGiftMessagesAfterLimits({"d", "c", "b", "a"},
                                                                          gifts, false)),
            "abd");
  // With true, item 3 is held to its send limit of 1. "a" comes before "c" among the gifts and
  // takes the one place, though "c" is first among the ids.
  EXPECT_EQ(
      ids(AppRequestLimitHelper::GetReceivedGiftMessagesAfterLimits({"c", "a", "d"}, gifts, true)),
      "ad");
}

// The older account-wide store reads the same four kinds, in the record's own order, and the time
// at which the player put away the HUD's button; it has nothing of either until it is given one.
TEST(FacebookUserInfoTest, EachKindReadsItsOwnFieldAndTheDismissTimeIsKept) {
  const auto info = New<FacebookUserInfo>();
  EXPECT_EQ(info->FBHUDDismissTime(), 0);
  EXPECT_EQ(info->NumGiftSendRequestsAllowed(), INT_MAX);

  auto message = New<FacebookUserInfoMessage>();
  // Every kind gets its own maximum and count, so reading the wrong field gives a wrong number: 10
  // - 1, 20 - 2, 30 - 3, and INT_MAX - 4 for the one without a maximum.
  message->giftSendInfo = Info(10, 1);
  message->giftAcceptInfo = Info(20, 2);
  message->askForHelpAcceptInfo = Info(30, 3);
  message->askForHelpSendInfo = Info(0, 4);
  // 2 to the power 40 doesn't fit in 32 bits, so a time cut to an int on its way would be noticed.
  message->hudButtonDismissTime = int64_t{1} << 40;
  info->SetData(message);
  info->HandleDataUpdated(message);
  EXPECT_EQ(info->NumGiftSendRequestsAllowed(), 9);
  EXPECT_EQ(info->NumGiftAcceptRequestsAllowed(), 18);
  EXPECT_EQ(info->NumAskForHelpAcceptRequestsAllowed(), 27);
  EXPECT_EQ(info->NumAskForHelpSendRequestsAllowed(), INT_MAX - 4);
  EXPECT_EQ(info->FBHUDDismissTime(), int64_t{1} << 40);

  // 1 + 20 stops at the maximum of 10. The accepted help below moves only its own kind, from 27
  // left to 26.
  info->OnGiftsSent(20);
  info->OnAskForHelpAccepted(1);
  EXPECT_EQ(info->NumGiftsSent(), 10);
  EXPECT_EQ(info->NumAskForHelpSendRequestsAllowed(), INT_MAX - 4);
  EXPECT_EQ(info->NumAskForHelpAcceptRequestsAllowed(), 26);

  // The dismiss time goes under its own number, 100, also when it is 0.
  const Bytes written = New<FacebookUserInfoMessage>()->Serialize();
  // Stepping back three bytes from the end of a shorter buffer would be undefined, so the test
  // stops here if there are fewer.
  ASSERT_GE(written.size(), 3u);
  // The key is the field number shifted by three bits with wire type 0: 100 * 8 = 800. As a varint
  // that is A0 06, low seven bits first, and the value 0 follows as 00.
  EXPECT_EQ(Bytes(written.end() - 3, written.end()), (Bytes{0xA0, 0x06, 0x00}));
}

TEST(AppRequestManagerFactoryTest, LegacyManagerUntilOneIsInstalled) {
  AppRequestManagerFactory::SetManager(nullptr);
  const auto legacy = AppRequestManagerFactory::GetManager();
  // While none is installed, the factory gives out the same manager each time, so counts made
  // through one call are seen by the next.
  EXPECT_EQ(legacy, AppRequestManagerFactory::GetManager());
  EXPECT_EQ(legacy->GetNumGiftSendRequestsAllowed(1), legacy->GetNumGiftSendRequestsAllowed(2));
}

}  // namespace
}  // namespace Tarnix::Testing
