// Gifts and item requests on the server: an accepted gift pays its items once, even after the
// server restarts; item requests stop at the player's limits, per item and over the account.

#include "server/features/social_gifts.h"

#include "engine/storage/data_directory.h"
#include "protocol/messages/change_events/social_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/features/gift_events.gen.h"
#include "server/features/wallet.h"
#include "server/game_server.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

// Works on a live local server from both ends: state is planted and read straight from the
// player's records through WithPlayer, while the actions under test go in as change events, whose
// acceptance Apply returns. A gift must be in the news record before Collect's event can succeed,
// so ReceiveGift comes first. Limits and balances build up within a test, so the order of its
// calls matters.
constexpr int kCoins = 1;
constexpr int kCoinGift = 301;
constexpr int kKeys = 204;

class SocialGiftsServerTest : public LocalServerTest {
 protected:
  /// A restart of the server, and the player's login to it.
  void Start() {
    StartServer();
    // The new login replaces the token kept from the login before the restart.
    token = LogIn()->SessionToken();
  }

  // Looks the player up by device at each call instead of keeping an id or pointer, so it still
  // works after Start has put a new server in place.
  void WithPlayer(FunctionRef<void(Call&)> work) {
    server->WithPlayer(server->PlayerOf("phone"), work);
  }

  void ReceiveGift(const std::string& giftId, int itemId) {
    WithPlayer([&](Call& call) {
      auto gift = New<GiftMessage>();
      gift->giftId = giftId;
      gift->itemId = itemId;
      gift->itemQuantity = 1;
      gift->senderProfileId = "friend-1";
      call.Edit(kNews).receivedGifts.push_back(gift);
    });
  }

  // Reports no currencies and an empty map of power-ups. That suits kCoinGift, but not a gift that
  // owes a power-up, such as item 302.
  Ref<IChangeEvent> Collect(const std::string& giftId, int itemId) {
    return New<AppCollectGiftChangeEventMessage>(std::vector{New<AppGiftCollectionMessage>(
        giftId, "friend-1", itemId, New<GameCurrencyAmountGroupMessage>(),
        OrderedMap<int32_t, int32_t>{})});
  }

  int64_t Coins() {
    int64_t balance = 0;
    WithPlayer([&](Call& call) { balance = Wallet::Balance(call, kCoins); });
    return balance;
  }
};

TEST_F(SocialGiftsServerTest, AnAcceptedGiftPaysOnceAcrossARestart) {
  ReceiveGift("g1", kCoinGift);
  // Read after the gift arrives and before it is collected, so the checks hold whatever the
  // starting balance.
  const int64_t before = Coins();
  ASSERT_TRUE(Apply(Collect("g1", kCoinGift)));
  EXPECT_EQ(Coins(), before + 100);
  EXPECT_FALSE(Apply(Collect("g1", kCoinGift))) << "the same gift again";
  EXPECT_FALSE(Apply(Collect("g9", kCoinGift))) << "a gift never received";

  // Destroys the running server first, so that what the next one knows of g1 can't come from its
  // memory.
  server.reset();
  Start();
  EXPECT_FALSE(Apply(Collect("g1", kCoinGift))) << "after a restart";
  EXPECT_EQ(Coins(), before + 100);
  WithPlayer([&](Call& call) {
    EXPECT_TRUE(call.Edit(kNews).receivedGifts.empty());
    // Four collects were sent and one was accepted: the three refused ones don't count towards the
    // limit.
    EXPECT_EQ(call.Edit(kRequestLimits).giftAcceptInfo->accountInfo->history->numOfRequests, 1);
  });
}

TEST_F(SocialGiftsServerTest, AGiftWhosePowerUpsDifferFromTheDrawIsRefused) {
  ReceiveGift("g2", 302);
  EXPECT_FALSE(Apply(Collect("g2", 302))) << "one power-up is due, none reported";
}

TEST_F(SocialGiftsServerTest, ItemRequestsStopAtTheItemsLimit) {
  const auto ask = [](int friends) {
    // Repeats one friend's name, and each entry counts as a request: were they merged, ask(4)
    // would count as one and pass.
    return New<SendRequestChangeEventMessage>(std::vector<std::string>(friends, "friend-1"), kKeys);
  };
  EXPECT_FALSE(Apply(ask(4))) << "keys may be asked for three times";
  // The refused four used up nothing, so 2 + 1 still fit in the three, and the next one is over.
  EXPECT_TRUE(Apply(ask(2)));
  EXPECT_TRUE(Apply(ask(1)));
  EXPECT_FALSE(Apply(ask(1)));
  EXPECT_TRUE(Apply(New<SendRequestChangeEventMessage>(std::vector<std::string>{"friend-1"}, 101)))
      << "another item keeps the account's allowance";
}

TEST_F(SocialGiftsServerTest, NewsIsAnsweredAndAcceptedRequestsLeaveIt) {
  WithPlayer([&](Call& call) {
    auto request = New<ReceivedRequestMessage>();
    request->requestId = "r1";
    request->itemId = kKeys;
    request->senderProfileId = "friend-2";
    call.Edit(kNews).receivedRequests.push_back(request);
  });
  const auto news = New<GetNewsMessage>();
  news->requestMessage = New<RequestMessage>();
  news->requestMessage->method = "getNews2";
  EXPECT_FALSE(Send(news)->HasError());
  // Accepting takes r1 out of the news, so ignoring it afterwards finds nothing and is refused.
  EXPECT_TRUE(Apply(New<AcceptRequestChangeEventMessage>(std::vector<std::string>{"r1"},
                                                         std::vector<std::string>{"friend-2"})));
  EXPECT_FALSE(Apply(New<IgnoreRequestChangeEventMessage>(std::vector<std::string>{"r1"},
                                                          std::vector<std::string>{"friend-2"})));
}

}  // namespace
}  // namespace Tarnix::Testing
