// What the server takes of the client's word in the shop: a bundle pack shown must be one that the
// client could have picked then, a pack sold only once is not offered again, and a special sale is
// granted only for a bundle that the server lists.

#include <gmock/gmock.h>
#include <nlohmann/json.hpp>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>
#include <utility>

#include "core/text/base64.h"
#include "engine/content/baked_asset.h"
#include "engine/content/resources.h"
#include "protocol/messages/bingo/round/round_events.gen.h"
#include "protocol/messages/bingo/setup/start_round.gen.h"
#include "protocol/messages/change_events/offer_events.gen.h"
#include "protocol/messages/core/api/login.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/user/user_info.gen.h"
#include "protocol/messages/live_ops/shop/bundle_pack.gen.h"
#include "protocol/messages/live_ops/shop/purchase.gen.h"
#include "protocol/messages/live_ops/shop/reward_group_bundle.gen.h"
#include "server/catalog.h"
#include "server/features/wallet.h"
#include "tests/server/local_server_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Server;

constexpr int kCoins = 1;
constexpr int kGems = 2;
constexpr int kRoom = 1;         // balls for 10 gems, and 5 more at each later offer
constexpr int kStarterPack = 1;  // lasts a day, then waits an hour
constexpr int kChainPack = 2;    // follows the purchase of the starter pack
constexpr char kStarterProduct[] = "com.tarnix.glimmerhall.bundle.1";
constexpr char kSaleProduct[] = "com.tarnix.glimmerhall.rewardbundle.1";

/// A record of the stand-in store, signed with its key.
Ref<CompletePurchaseMessage> Purchase(const std::string& productId, const std::string& orderId,
                                      std::optional<int64_t> madeMs = std::nullopt,
                                      const nlohmann::json& state = 0) {
  const auto asset = Resources::Load<BytesAsset>("stand_in_store");
  const auto store = nlohmann::json::parse(asset->Bytes());
  const std::string pem = store.value("signingKey", "");
  nlohmann::json fields = {
      {"orderId", orderId}, {"productId", productId}, {"purchaseState", state}};
  if (madeMs) fields["purchaseTime"] = *madeMs;
  const std::string record = fields.dump();
  const std::unique_ptr<BIO, void (*)(BIO*)> bio(BIO_new_mem_buf(pem.data(), std::ssize(pem)),
                                                 BIO_free_all);
  const std::unique_ptr<EVP_PKEY, void (*)(EVP_PKEY*)> key(
      PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr), EVP_PKEY_free);
  const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                   EVP_MD_CTX_free);
  EXPECT_EQ(EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()), 1);
  size_t length = 0;
  const auto* data = reinterpret_cast<const unsigned char*>(record.data());
  EVP_DigestSign(context.get(), nullptr, &length, data, record.size());
  std::vector<uint8_t> signature(length);
  EVP_DigestSign(context.get(), signature.data(), &length, data, record.size());
  signature.resize(length);

  auto purchase = New<CompletePurchaseMessage>();
  purchase->productId = productId;
  purchase->orderId = orderId;
  purchase->purchaseData = record;
  purchase->signature = Core::Base64::Encode(signature);
  return purchase;
}

class ShopServerTest : public LocalServerTest {
 protected:
  ShopServerTest() {
    server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 2; });
  }

  Ref<ShownPackChangeEventMessage> Shown(int packId, int64_t seen) {
    auto event = New<ShownPackChangeEventMessage>();
    event->packId = packId;
    event->seenTime = seen;
    return event;
  }

  bool Buy(const std::string& productId, std::optional<int64_t> madeMs = std::nullopt) {
    static int orders = 0;
    return !Send(Purchase(productId, "order-" + std::to_string(++orders), madeMs))->HasError();
  }

  /// The catalogue as the server reads it, for a test to change.
  BundlePacksInfoMessage& Catalogue() {
    for (const GameModelInfo* model : Catalog::Instance().gameModels) {
      if (model->file == "bundle_packs.yaml")
        return static_cast<BundlePacksInfoMessage&>(server->Data().Model(*model));
    }
    throw KeyNotFoundError("bundle_packs.yaml");
  }

  int64_t Balance(int currency) {
    int64_t balance = 0;
    server->WithPlayer(server->PlayerOf("phone"),
                       [&](Call& call) { balance = Wallet::Balance(call, currency); });
    return balance;
  }
  int64_t Coins() { return Balance(kCoins); }

  void StartRound() {
    const auto start = New<GenerateAndStartBingoGameMessage>();
    start->requestMessage = New<RequestMessage>();
    start->requestMessage->method = "generateAndStartBingoGame";
    start->requestMessage->ct = "b";
    start->roomId = kRoom;
    start->cardCount = 1;
    start->requestMessage->requestTime = ++requestTime;
    ASSERT_FALSE(Send(start)->HasError());
  }
};

TEST_F(ShopServerTest, APackIsShownOnlyWhenTheClientCouldHavePickedIt) {
  EXPECT_FALSE(Apply(Shown(kChainPack, now))) << "Nothing bought for the chain to follow.";
  EXPECT_FALSE(Apply(Shown(kStarterPack, now - 400'000'000))) << "Before the account.";
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  EXPECT_TRUE(Apply(Shown(kStarterPack, now + 60))) << "Picked again, our answer unheard.";
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    EXPECT_EQ(call.Record<UserBundlePackMessage>("bundlePack").endTime, now + 86'400)
        << "The offer stays as first shown.";
  });
  ASSERT_TRUE(Buy(kStarterProduct));
  EXPECT_FALSE(Apply(Shown(kStarterPack, now))) << "Bought, and reopened by a report at once.";
  EXPECT_FALSE(Apply(Shown(kChainPack, now + 600))) << "Within the hour's cool-down.";
  now += 3601;
  EXPECT_TRUE(Apply(Shown(kChainPack, now)));
}

// A cool-down that would carry the next pack past the end of time keeps it away for good, where
// the sum used to wrap round to a time long past and let any pack be shown at once.
TEST_F(ShopServerTest, ACooldownPastTheEndOfTimeKeepsTheNextPackAway) {
  Catalogue().bundlePacks->data[kStarterPack]->cooldown = INT64_MAX;
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  ASSERT_TRUE(Buy(kStarterProduct));
  now += 86'400 * 365;
  EXPECT_FALSE(Apply(Shown(kChainPack, now)));
}

// An offer whose duration would carry it past the end of time runs until then, where the sum used
// to wrap round to an offer long over.
TEST_F(ShopServerTest, AnOfferPastTheEndOfTimeRunsUntilThen) {
  Catalogue().bundlePacks->data[kStarterPack]->duration = INT64_MAX;
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    EXPECT_EQ(call.Record<UserBundlePackMessage>("bundlePack").endTime, INT64_MAX);
  });
}

// A pack that waits for others to have been offered is judged by the counts that the client is
// sent, as the client judges it.
TEST_F(ShopServerTest, APackThatWaitsForOtherOffersIsShownOnceTheyWereMade) {
  auto& criteria = *Catalogue().bundlePacks->data[kChainPack]->criteria;
  criteria.offerCountRequirements = New<IntToIntDictionaryMessage>();
  criteria.offerCountRequirements->data[kStarterPack] = 2;
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  ASSERT_TRUE(Buy(kStarterProduct));
  now += 3601;
  const auto counts =
      Model<UserBundlePackOfferCountListMessage>(LogIn(), "UserBundlePackOfferCountList");
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->values.size(), 1u);
  EXPECT_EQ(counts->values[0]->offerCount, 1);
  EXPECT_FALSE(Apply(Shown(kChainPack, now))) << "The starter pack was offered once, not twice.";
  criteria.offerCountRequirements->data[kStarterPack] = 1;
  EXPECT_TRUE(Apply(Shown(kChainPack, now)));
}

// A stored count of a pack's offers at the top of an int stays there at the next offer, where it
// wrapped round to the lowest and closed the packs that wait for enough offers of it.
TEST_F(ShopServerTest, AnOfferCountAtTheTopStaysThere) {
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  const auto* info = *std::ranges::find_if(Catalog::Instance().userModels, [](const auto* model) {
    return model->key == "UserBundlePackOfferCountList";
  });
  const auto& offerCounts =
      static_cast<const UserModel<UserBundlePackOfferCountListMessage>&>(*info);
  server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
    auto& values = call.Edit(offerCounts).values;
    values.push_back(New<UserBundlePackOfferCountMessage>(kChainPack));
    values.back()->offerCount = INT32_MAX;
  });
  ASSERT_TRUE(Buy(kStarterProduct));
  now += 3601;
  ASSERT_TRUE(Apply(Shown(kChainPack, now)));
  const auto counts =
      Model<UserBundlePackOfferCountListMessage>(LogIn(), "UserBundlePackOfferCountList");
  ASSERT_TRUE(counts);
  ASSERT_EQ(counts->values.size(), 2u);
  EXPECT_EQ(counts->values[1]->offerCount, INT32_MAX);
}

// The client judges the wait since the last purchase by the purchase time it holds: a purchase
// whose answer it hadn't had when it picked the pack, or that the store dated long before a late
// completion, must not make its report a lie.
TEST_F(ShopServerTest, TheWaitAfterAPurchaseRunsFromTheStoresDateAndOnlyForPacksSeenAfterIt) {
  Catalogue().bundlePacks->data[kStarterPack]->criteria->numberOfSecondsSinceLastPurchase = 600;
  const int64_t start = now;
  ASSERT_TRUE(Buy(kSaleProduct, (start - 100'000) * 1000)) << "Bought offline, a day ago.";
  server->WithPlayer(server->PlayerOf("phone"),
                     [&](Call& call) { EXPECT_EQ(call.User().lastPurchaseTime, start - 100'000); });
  EXPECT_TRUE(Apply(Shown(kStarterPack, now))) << "Long after the store's date.";

  now += 86'400 + 3'601;  // the offer and its cool-down are over
  const int64_t seen = now;
  now += 5;
  ASSERT_TRUE(Buy(kSaleProduct, now * 1000));
  EXPECT_TRUE(Apply(Shown(kStarterPack, seen))) << "Picked before the purchase, told after it.";

  now += 86'400 + 3'601;
  ASSERT_TRUE(Buy(kSaleProduct, (now + 50'000) * 1000)) << "Dated ahead: counts as now.";
  now += 300;
  EXPECT_FALSE(Apply(Shown(kStarterPack, now))) << "Within the wait after it.";
  now += 301;
  EXPECT_TRUE(Apply(Shown(kStarterPack, now)));
}

TEST_F(ShopServerTest, APackSoldOnceLeavesThePlayersWindowWhenBought) {
  Catalogue().bundlePacks->data[kStarterPack]->flags = 1;
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  ASSERT_TRUE(Buy(kStarterProduct));
  now += 100'000;
  const auto login = LogIn();
  const auto info = Model<BundlePacksInfoMessage>(login, "BundlePacksInfo");
  ASSERT_TRUE(info);
  EXPECT_LE(info->bundlePacks->data[kStarterPack]->endTime, now - 100'000)
      << "The client sees its window over.";
  EXPECT_FALSE(Apply(Shown(kStarterPack, now)));
  EXPECT_FALSE(Buy(kStarterProduct));
}

// A pack whose content gives nothing, none at all or counts of none, is neither shown nor sold:
// its price would buy nothing. Nor is one with a line below zero beside lines that give, which no
// grant would take once the store had been paid. Kept on offer from before, it stays unbought.
TEST_F(ShopServerTest, APackThatGrantsNothingOrTakesAwayIsNeitherShownNorSold) {
  auto& content = Catalogue().bundlePacks->data[kStarterPack]->content;
  const auto honest = content;
  // The pack's first lines, of these counts.
  const auto counted = [&](const std::vector<int32_t>& quantities) {
    std::vector<Ref<BundlePackContentMessage>> lines;
    for (size_t i = 0; i < quantities.size(); ++i) {
      lines.push_back(CopyOf(*honest.at(i)));
      lines.back()->quantity = quantities[i];
    }
    return lines;
  };
  const std::pair<const char*, std::vector<int32_t>> unsellable[] = {
      {"No content.", {}},
      {"Counts of none.", {0, 0}},
      {"A line below zero.", {-1, 2}},
      {"A line below zero after one that gives.", {2, -1}}};
  for (const auto& [why, quantities] : unsellable) {
    content = counted(quantities);
    EXPECT_FALSE(Apply(Shown(kStarterPack, now))) << why;
  }
  content = honest;
  ASSERT_TRUE(Apply(Shown(kStarterPack, now)));
  const int64_t coins = Coins();
  const int64_t gems = Balance(kGems);
  for (const auto& [why, quantities] : unsellable) {
    content = counted(quantities);
    EXPECT_FALSE(Buy(kStarterProduct)) << why;
    EXPECT_EQ(Coins(), coins) << why;
    EXPECT_EQ(Balance(kGems), gems) << why;
    server->WithPlayer(server->PlayerOf("phone"), [&](Call& call) {
      EXPECT_EQ(call.Record<UserBundlePackMessage>("bundlePack").bundleFlags, 0) << why;
    });
  }
  content = honest;
  EXPECT_TRUE(Buy(kStarterProduct)) << "The honest pack sells as it did.";
}

TEST_F(ShopServerTest, ASpecialSaleIsGrantedOnlyWhileItsBundleIsListed) {
  const int64_t coins = Coins();
  ASSERT_TRUE(Buy(kSaleProduct));
  EXPECT_EQ(Coins(), coins + 3000);
  for (const GameModelInfo* model : Catalog::Instance().gameModels) {
    if (model->key == "RewardGroupBundleList")
      static_cast<RewardGroupBundleListMessage&>(server->Data().Model(*model)).values.clear();
  }
  EXPECT_FALSE(Buy(kSaleProduct));
  EXPECT_EQ(Coins(), coins + 3000);
}

// A signed record pays once: sent again it is answered as it was, and from another account it is
// refused, so that one purchase can't be replayed into gems without end.
TEST_F(ShopServerTest, ASignedRecordPaysOnceAndOnlyTheAccountThatSentItFirst) {
  constexpr char kGemsProduct[] = "com.tarnix.glimmerhall.favor.1";
  const int64_t gems = Balance(kGems);
  ASSERT_FALSE(Send(Purchase(kGemsProduct, "order-replayed"))->HasError());
  const int64_t paid = Balance(kGems);
  EXPECT_GT(paid, gems);
  EXPECT_FALSE(Send(Purchase(kGemsProduct, "order-replayed"))->HasError());
  EXPECT_EQ(Balance(kGems), paid);

  const std::string phone = std::exchange(token, "");
  const auto login = New<LoginMessage>();
  login->asid = "tablet";
  token = Send(login)->SessionToken();
  EXPECT_TRUE(Send(Purchase(kGemsProduct, "order-replayed"))->HasError());
  token = phone;
  EXPECT_EQ(Balance(kGems), paid);
}

// The store writes the state of a purchase as a whole number: a record signed with any other pays
// nothing, however far past an int it lies.
TEST_F(ShopServerTest, ARecordWhoseStateIsNotTheWholeNumberOfAPaidPurchasePaysNothing) {
  constexpr char kGemsProduct[] = "com.tarnix.glimmerhall.favor.1";
  const int64_t gems = Balance(kGems);
  int order = 0;
  for (const char* state : {"1e20", "0.5", "\"0\"", "1"}) {
    const auto answer = Send(Purchase(kGemsProduct, "order-state-" + std::to_string(++order),
                                      std::nullopt, nlohmann::json::parse(state)));
    EXPECT_TRUE(answer->HasError()) << state;
  }
  EXPECT_EQ(Balance(kGems), gems);
}

TEST_F(ShopServerTest, EachOfferOfExtraBallsIsPaidOnceAndAtItsOwnPrice) {
  // At the level from which more balls are sold.
  server->WithPlayer(server->PlayerOf("phone"), [](Call& call) { call.User().level = 3; });
  StartRound();
  const int64_t gems = Balance(kGems);
  EXPECT_FALSE(Apply(New<BuyExtraBallsChangeEventMessage>(kRoom + 1, 1, false)))
      << "Priced by another room.";
  ASSERT_TRUE(Apply(New<BuyExtraBallsChangeEventMessage>(kRoom, 1, false)));
  EXPECT_EQ(Balance(kGems), gems - 10);
  EXPECT_FALSE(Apply(New<BuyExtraBallsChangeEventMessage>(kRoom, 1, false)))
      << "The first offer's price again.";
  ASSERT_TRUE(Apply(New<BuyExtraBallsChangeEventMessage>(kRoom, 3, false)))
      << "The second offer was declined.";
  EXPECT_EQ(Balance(kGems), gems - 10 - 20);
  StartRound();
  EXPECT_TRUE(Apply(New<BuyExtraBallsChangeEventMessage>(kRoom, 1, false))) << "A new round.";
}

}  // namespace
}  // namespace Tarnix::Testing
