#include <nlohmann/json.hpp>

#include <filesystem>
#include <functional>

#include "client/api/request_builder.h"
#include "client/api/request_observer.h"
#include "core/scene/game_object_extensions.h"
#include "engine/storage/files.h"
#include "features/shop/billing/google_iab.h"
#include "features/shop/items/store_packages.h"
#include "features/shop/products/iap_adapter.h"
#include "features/shop/products/purchase_completion.h"
#include "features/shop/products/store_product_manager.h"
#include "features/social/gateway/facebook_helper.h"
#include "game_data/currency/currency_manager.h"
#include "platform/billing/stand_in_store.h"
#include "platform/device/device_utils.h"
#include "platform/device/platform_object.h"
#include "protocol/messages/core/api/social_sign_on.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/live_ops/shop/purchase.gen.h"
#include "server/catalog.h"
#include "server/features/social.h"
#include "server/features/wallet.h"
#include "tests/features/shop/store_client_test.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/folder_flush_fault.h"
#include "tests/support/engine/engine_test.h"
#include "tests/support/social/fake_social_sdk.h"

namespace Tarnix::CurrencyShop {
namespace {

using Android::GoogleIABPurchase;
using Core::StandInStore;
namespace fs = std::filesystem;
using Core::StandInStoreAnswer;
using ResponseCode = Android::GoogleIAB::ResponseCode;

constexpr int kGems = 2;
constexpr char kBag[] = "com.tarnix.glimmerhall.favor.2";  // 55 gems, "$4.99"

/// How a purchase ended, as a shop screen hears it.
struct Outcome {
  int successes = 0;
  int errors = 0;
  int cancels = 0;
  std::string message;
  bool mayHaveCharged = false;

  int Count() const { return successes + errors + cancels; }
};

class PurchaseTest : public StoreClientTest {
 protected:
  void TearDown() override {
    StoreClientTest::TearDown();
    StandInStore::SetAnswer(StandInStoreAnswer::Ask);
    StandInStore::SetConsumeFails(false);
  }

  Ref<IStoreProduct> Product(const std::string& productId) {
    bool answered = false;
    StoreProductManager::Instance()->RequestStoreProductList(
        Closure([&answered](const StoreProducts&) { answered = true; }),
        Closure([&answered] { answered = true; }));
    EXPECT_TRUE(Testing::RunUntil([&] { return answered; }));
    return StoreProductManager::Instance()->ProductForProductId(productId);
  }

  /// Buys the bag of gems as the gems tab does, and runs until it has ended or nothing more comes.
  Outcome Buy(StandInStoreAnswer answer, int errorCode = 6) {
    StandInStore::SetAnswer(answer, errorCode);
    Outcome outcome;
    const auto package = New<FavorPackage>(Product(kBag));
    package->Purchase(Closure([&outcome](const std::string& message) {
                        ++outcome.successes;
                        outcome.message = message;
                      }),
                      Closure([&outcome](const PurchaseFailure& failure) {
                        ++outcome.errors;
                        outcome.message = failure.error;
                        outcome.mayHaveCharged = failure.mayHaveCharged;
                      }),
                      Closure([&outcome] { ++outcome.cancels; }));
    (void)Testing::RunUntil([&] { return outcome.Count() > 0; }, 3);
    Settle();
    Testing::RunFrames(5);
    return outcome;
  }

  int64_t ClientGems() const {
    return Currency::CurrencyManagerFactory::GetCurrencyManager()->GetUserCurrency(kGems)->Amount();
  }

  int64_t ServerGems() { return GemsOf(server.PlayerId()); }

  int64_t GemsOf(int player) {
    int64_t gems = 0;
    server.Game().WithPlayer(
        player, [&](Server::Call& call) { gems = Server::Wallet::Balance(call, kGems); });
    return gems;
  }

  /// The device, on `from`, moves to `to` as a Facebook sign-out moves it: `from` was lent to the
  /// device, whose own account is `to`.
  void MoveDevice(int from, int to) {
    const std::string socialId = Format("lent {0} to {1}", from, to);
    const std::string device = Server::Call::DeviceDigest(Core::DeviceUtils::Instance()->Asid());
    server.Game().WithPlayer(from, [&](Server::Call& call) {
      Server::LinkSocialId(call, "facebook", socialId);
      call.Record<StringToStringDictionaryMessage>("SocialSignOnGuests").data[device] =
          std::to_string(to);
    });
    const auto message = New<SocialSignOutMessage>();
    message->socialIds = New<StringToStringDictionaryMessage>();
    message->socialIds->data["facebook"] = socialId;
    Core::RequestBuilder(message).Perform();
    Settle();
    ASSERT_EQ(server.PlayerId(), to);
  }
};

TEST_F(PurchaseTest, ATestPurchaseIsGrantedByTheServerThenConsumedThenReported) {
  const auto social = Testing::FakeSocialSdk::Install();
  StartClient();
  (void)Social::FacebookHelper::Instance();
  Testing::RunFrames(2);
  ASSERT_TRUE(Social::FacebookHelper::socialSdkInitialized());
  const int64_t gems = ServerGems();
  ASSERT_EQ(Product(kBag)->PriceString(), "$4.99");

  const Outcome outcome = Buy(StandInStoreAnswer::Purchased);
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.Count(), 1);
  EXPECT_EQ(outcome.message, "55");
  EXPECT_EQ(ServerGems(), gems + 55);
  EXPECT_EQ(ClientGems(), gems + 55);
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty());
  EXPECT_EQ(std::ranges::count(social->appEvents, std::string("purchase USD")), 1);
  Testing::FakeSocialSdk::Current() = nullptr;

  RestartClient();
  (void)Product(kBag);  // the store is asked again, and has nothing left to complete
  Settle();
  EXPECT_EQ(ServerGems(), gems + 55);
  EXPECT_EQ(ClientGems(), gems + 55);
}

// The store's file replaced in a folder that can't be flushed holds the purchase, which the next
// start would complete: the store took the money, and the purchase goes on to its grant.
TEST_F(PurchaseTest, APurchaseKeptInAFolderThatCannotBeFlushedIsGrantedOnce) {
  StartClient();
  const int64_t gems = ServerGems();
  const Testing::FolderFlushFault fault(DataFolder());
  const Outcome outcome = Buy(StandInStoreAnswer::Purchased);
  EXPECT_EQ(outcome.successes, 1) << outcome.message;
  EXPECT_EQ(outcome.Count(), 1);
  EXPECT_EQ(ServerGems(), gems + 55);
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty());

  RestartClient();
  (void)Product(kBag);
  Settle();
  EXPECT_EQ(ServerGems(), gems + 55);
  EXPECT_EQ(ClientGems(), gems + 55);
}

TEST_F(PurchaseTest, WhatTheStoreTookIsCompletedAtTheNextStartAndGrantedOnce) {
  const struct {
    const char* name;
    StandInStoreAnswer answer;
    std::optional<Testing::Fault> fault;
  } kCases[] = {
      {"the completion's reply is lost", StandInStoreAnswer::Purchased, Testing::Fault::DropReply},
      {"the store's answer can't be read", StandInStoreAnswer::BadResponse, std::nullopt},
  };
  for (const auto& [name, answer, fault] : kCases) {
    StartClient();
    const int64_t gems = ServerGems();
    if (fault) server.FailNext<CompletePurchaseMessage>(*fault);

    const Outcome outcome = Buy(answer);
    EXPECT_EQ(outcome.errors, 1) << name;
    EXPECT_TRUE(outcome.mayHaveCharged) << name;
    EXPECT_EQ(outcome.Count(), 1) << name;
    EXPECT_EQ(StandInStore::OwnedProductIds(), std::vector<std::string>{kBag}) << name;

    RestartClient();
    (void)Product(kBag);
    ASSERT_TRUE(Testing::RunUntil([] { return StandInStore::OwnedProductIds().empty(); })) << name;
    Settle();
    EXPECT_EQ(ServerGems(), gems + 55) << name;
    EXPECT_EQ(ClientGems(), gems + 55) << name;
  }
}

// The store's file is where a paid purchase waits until the game has it from the server. Damaged
// while the game is stopped, in any way, it costs the player nothing: its copy restores it, the
// next start completes it, and it is granted once. A repeated purchase is one purchase.
TEST_F(PurchaseTest, APaidPurchaseOutlivesADamagedStoreFile) {
  const std::function<void(const fs::path&)> kDamages[] = {
      [](const fs::path& file) { fs::resize_file(file, fs::file_size(file) / 2); },
      [](const fs::path& file) { fs::resize_file(file, 0); },
      [](const fs::path& file) { fs::remove(file); },
      [](const fs::path& file) {
        std::string bytes = Files::Read(file).value();
        bytes[bytes.find("orderId") + 14] ^= 0x01;  // inside the signed record
        ASSERT_FALSE(Files::WriteAtomically(file, bytes));
      },
      [](const fs::path& file) {
        auto inventory = nlohmann::json::parse(Files::Read(file).value());
        inventory["purchases"].push_back(inventory["purchases"][0]);
        ASSERT_FALSE(Files::WriteAtomically(file, inventory.dump()));
      },
  };
  for (size_t kind = 0; kind < std::size(kDamages); ++kind) {
    SCOPED_TRACE(kind);
    StartClient();
    const int64_t gems = ServerGems();
    server.FailNext<CompletePurchaseMessage>(Testing::Fault::Unreachable);
    EXPECT_EQ(Buy(StandInStoreAnswer::Purchased).errors, 1);
    ASSERT_EQ(StandInStore::OwnedProductIds(), std::vector<std::string>{kBag});

    RestartEngine(1, [&] { kDamages[kind](DataFolder() / "stand_in_store_purchases.json"); });
    StartClient();
    (void)Product(kBag);
    ASSERT_TRUE(Testing::RunUntil([] { return StandInStore::OwnedProductIds().empty(); }));
    Settle();
    EXPECT_EQ(ServerGems(), gems + 55);
    EXPECT_EQ(ClientGems(), gems + 55);
    RestartEngine();
  }
}

// Shops that ask while the store is still answering all hear that one answer, each once; one that
// asks from inside its answer is answered too, and so is one that finds the products held.
TEST_F(PurchaseTest, RequestsWaitingOnALoadAreEachAnsweredOnce) {
  StartClient();
  (void)Product(kBag);
  const auto manager = StoreProductManager::Instance();
  int first = 0, second = 0, fromInside = 0, held = 0, errors = 0;
  const auto fail = Closure([&errors] { ++errors; });
  manager->RequestStoreProductList(Closure([&](const StoreProducts&) {
                                     ++first;
                                     manager->RequestStoreProductList(
                                         Closure([&](const StoreProducts&) { ++fromInside; }),
                                         fail);
                                   }),
                                   fail, true);
  manager->RequestStoreProductList(Closure([&](const StoreProducts&) { ++second; }), fail);
  EXPECT_EQ(first + second, 0) << "the store answers later";
  ASSERT_TRUE(Testing::RunUntil([&] { return first > 0 && second > 0 && fromInside > 0; }));
  Testing::RunFrames(5);
  manager->RequestStoreProductList(Closure([&](const StoreProducts&) { ++held; }), fail);
  EXPECT_EQ(held, 1) << "products held: answered at once";
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(fromInside, 1);
  EXPECT_EQ(errors, 0);
}

// The game's teardown after a lost connection destroys every object, the store's listener too:
// an answer that comes meanwhile waits for a listener, and the next call makes one again.
TEST_F(PurchaseTest, TheStoresAnswersOutliveATeardownOfItsListener) {
  using Android::GoogleIAB;
  StartClient();
  int heard = 0;
  const Subscription hearing = GoogleIAB::QueryInventorySucceededEvent().Subscribe(
      Closure([&heard](const std::vector<Android::GoogleIABPurchase>&,
                       const std::vector<Android::GoogleIABSkuInfo>&) { ++heard; }));
  Settle();
  heard = 0;
  const std::string listener = GoogleIAB::GoogleIABListener::Instance()->ListenerName();
  Destroy(GoogleIAB::GoogleIABListener::Instance()->Owner());
  Testing::RunFrames(1);
  ASSERT_FALSE(GoogleIAB::GoogleIABListener::IsInstantiated());

  Core::PlatformObjects::SendToListener(listener, "OnQueryInventorySucceeded",
                                        R"({"purchases": [], "skus": []})");
  Testing::RunFrames(3);
  EXPECT_EQ(heard, 0);
  GoogleIAB::QueryInventory({kBag});
  EXPECT_TRUE(Testing::RunUntil([&] { return heard >= 2; })) << heard;
  EXPECT_EQ(Testing::CountLogged("GoogleIABListener to hear"), 0);
}

// The restart after a lost connection keeps the store's listener, so an answer that the store sends
// meanwhile is heard as it comes, with no call to the store to make a listener again.
TEST_F(PurchaseTest, ARestartKeepsTheStoresListener) {
  using Android::GoogleIAB;
  StartClient();
  int heard = 0;
  const Subscription hearing = GoogleIAB::QueryInventorySucceededEvent().Subscribe(
      Closure([&heard](const std::vector<Android::GoogleIABPurchase>&,
                       const std::vector<Android::GoogleIABSkuInfo>&) { ++heard; }));
  Settle();
  heard = 0;
  const Ref<GoogleIAB::GoogleIABListener> listener = GoogleIAB::GoogleIABListener::Instance();
  const std::string name = listener->ListenerName();

  Core::GameObjectExtensions::DestroyAllObjectsInScene();
  Testing::RunFrames(1);
  ASSERT_TRUE(listener);
  EXPECT_TRUE(GoogleIAB::GoogleIABListener::IsInstantiated());

  Core::PlatformObjects::SendToListener(name, "OnQueryInventorySucceeded",
                                        R"({"purchases": [], "skus": []})");
  Testing::RunFrames(3);
  EXPECT_GE(heard, 1);
}

TEST_F(PurchaseTest, APurchaseThatIsNotMadeChangesNothingAndEndsOnce) {
  const struct {
    StandInStoreAnswer answer;
    int errorCode;
    int cancels;
    int errors;
  } kCases[] = {
      {StandInStoreAnswer::Pending, 0, 1, 0}, {StandInStoreAnswer::Cancelled, 0, 1, 0},
      {StandInStoreAnswer::Error, 3, 0, 1},   {StandInStoreAnswer::Error, 4, 0, 1},
      {StandInStoreAnswer::Error, 42, 0, 1},
  };
  StartClient();
  const int64_t gems = ServerGems();
  for (const auto& [answer, errorCode, cancels, errors] : kCases) {
    const Outcome outcome = Buy(answer, errorCode);
    EXPECT_EQ(outcome.cancels, cancels) << errorCode;
    EXPECT_EQ(outcome.errors, errors) << errorCode;
    EXPECT_FALSE(outcome.mayHaveCharged) << "refused, nothing charged: " << errorCode;
    EXPECT_EQ(outcome.successes, 0);
  }
  EXPECT_EQ(Buy(StandInStoreAnswer::NoAnswer).Count(), 0);
  EXPECT_TRUE(StandInStore::OwnedProductIds().empty());
  EXPECT_EQ(ServerGems(), gems);
  EXPECT_EQ(ClientGems(), gems);
}

TEST_F(PurchaseTest, AFailedConsumeStillEndsThePurchaseOnceAndIsRetriedWithoutASecondGrant) {
  StartClient();
  const int64_t gems = ServerGems();
  StandInStore::SetConsumeFails(true);
  const Outcome outcome = Buy(StandInStoreAnswer::Purchased);
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.Count(), 1);
  EXPECT_EQ(StandInStore::OwnedProductIds(), std::vector<std::string>{kBag});

  StandInStore::SetConsumeFails(false);
  RestartClient();
  (void)Product(kBag);
  ASSERT_TRUE(Testing::RunUntil([] { return StandInStore::OwnedProductIds().empty(); }));
  Settle();
  EXPECT_EQ(ServerGems(), gems + 55);
}

TEST_F(PurchaseTest, TheServerGrantsOnlyWhatTheStoreSignedAndEachOrderOnce) {
  StartClient();
  const int64_t gems = ServerGems();
  StandInStore::SetConsumeFails(true);  // so that the record can be sent again
  GoogleIABPurchase signedPurchase;
  Android::GoogleIAB::PurchaseSucceededEvent() +=
      Closure([&signedPurchase](const std::vector<GoogleIABPurchase>& purchases) {
        signedPurchase = purchases.at(0);
      });
  ASSERT_EQ(Buy(StandInStoreAnswer::Purchased).successes, 1);
  ASSERT_EQ(ServerGems(), gems + 55);

  const auto send = [&](std::string data, std::string orderId) {
    const auto message = New<CompletePurchaseMessage>();
    message->productId = kBag;
    message->orderId = std::move(orderId);
    message->purchaseData = std::move(data);
    message->signature = signedPurchase.Signature;
    int answers = 0;
    bool failed = false;
    struct Observer final : Core::IAPIRequestObserver {
      int* answers;
      bool* failed;
      void OnAPIRequestSuccess(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
        ++*answers;
      }
      void OnAPIRequestError(const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) override {
        ++*answers;
        *failed = true;
      }
    };
    const auto observer = New<Observer>();
    observer->answers = &answers;
    observer->failed = &failed;
    Core::RequestBuilder(message).WithObserver(observer).Perform();
    EXPECT_TRUE(Testing::RunUntil([&] { return answers > 0; }));
    return !failed;
  };

  EXPECT_TRUE(send(signedPurchase.OriginalJson, signedPurchase.OrderId)) << "a replay is answered";
  std::string forged = signedPurchase.OriginalJson;
  forged.replace(forged.find("favor.2"), 7, "favor.5");
  EXPECT_FALSE(send(forged, signedPurchase.OrderId));
  std::string otherOrder = signedPurchase.OriginalJson;
  otherOrder.replace(otherOrder.find("GPA."), 4, "GPB.");
  EXPECT_FALSE(send(otherOrder, "GPB." + signedPurchase.OrderId.substr(4)));
  EXPECT_EQ(ServerGems(), gems + 55);

  // The same signed record, sent by another account.
  const auto replay = New<CompletePurchaseMessage>();
  replay->productId = kBag;
  replay->orderId = signedPurchase.OrderId;
  replay->purchaseData = signedPurchase.OriginalJson;
  replay->signature = signedPurchase.Signature;
  const auto* complete =
      Server::Catalog::Instance().FindMethod("completePurchase", CompletePurchaseMessage::kType);
  ASSERT_TRUE(complete);
  const int other = server.Game().PlayerOf("another-device");
  server.Game().WithPlayer(other, [&](Server::Call& call) {
    const int64_t otherGems = Server::Wallet::Balance(call, kGems);
    EXPECT_THROW(complete->handle(call, *replay), Server::Refusal);
    EXPECT_EQ(Server::Wallet::Balance(call, kGems), otherGems);
  });
}

// A purchase paid on one account and completed after the device has moved to another: the account
// that the device plays on then gets nothing, and the one that paid gets it once, when the device
// is back on it. The completion waits for the next login (the server was unavailable) or for the
// next start (the store's answer couldn't be read, as a kill between the two leaves it).
TEST_F(PurchaseTest, APurchaseIsGrantedOnlyToTheAccountThatPaidForIt) {
  const struct {
    const char* name;
    StandInStoreAnswer answer;
    std::optional<Testing::Fault> fault;
  } kCases[] = {
      {"at the next login", StandInStoreAnswer::Purchased, Testing::Fault::Unavailable},
      {"at the next start", StandInStoreAnswer::BadResponse, std::nullopt},
  };
  for (const auto& [name, answer, fault] : kCases) {
    SCOPED_TRACE(name);
    StartClient();
    const int paid = server.PlayerId();
    const int other = server.Game().PlayerOf(Format("other account {0}", name));
    const int64_t paidGems = GemsOf(paid);
    const int64_t otherGems = GemsOf(other);
    if (fault) server.FailNext<CompletePurchaseMessage>(*fault);
    ASSERT_EQ(Buy(answer).errors, 1);
    ASSERT_EQ(StandInStore::OwnedProductIds(), std::vector<std::string>{kBag});

    MoveDevice(paid, other);
    if (fault) {
      Context().ClearFullCache(false);
      ASSERT_TRUE(LogIn());
    } else {
      RestartClient();
      (void)Product(kBag);
    }
    Settle();
    Testing::RunFrames(5);
    EXPECT_EQ(GemsOf(other), otherGems) << "The account that didn't pay got the purchase.";
    EXPECT_EQ(ClientGems(), otherGems);
    EXPECT_EQ(GemsOf(paid), paidGems);
    EXPECT_EQ(StandInStore::OwnedProductIds(), std::vector<std::string>{kBag});
    // Sent by that account all the same, the store's signed record is refused.
    const nlohmann::json kept = nlohmann::json::parse(
        Files::Read(DataFolder() / "stand_in_store_purchases.json").value_or(""), nullptr, false);
    const auto sent = New<CompletePurchaseMessage>();
    sent->productId = kBag;
    sent->purchaseData = kept["purchases"].at(0).value("originalJson", "");
    sent->orderId = nlohmann::json::parse(sent->purchaseData).value("orderId", "");
    sent->signature = kept["purchases"].at(0).value("signature", "");
    server.Game().WithPlayer(other, [&](Server::Call& call) {
      EXPECT_THROW(Server::Catalog::Instance()
                       .FindMethod("completePurchase", CompletePurchaseMessage::kType)
                       ->handle(call, *sent),
                   Server::Refusal);
    });
    EXPECT_EQ(GemsOf(other), otherGems);

    MoveDevice(other, paid);
    RestartClient();
    (void)Product(kBag);
    ASSERT_TRUE(Testing::RunUntil([] { return StandInStore::OwnedProductIds().empty(); }));
    Settle();
    EXPECT_EQ(GemsOf(paid), paidGems + 55);
    EXPECT_EQ(ClientGems(), paidGems + 55);
    EXPECT_EQ(GemsOf(other), otherGems);
  }
}

// Purchases kept for the login are each sent at it, also those after one whose asker throws as it
// hears that its purchase was paid on another account.
TEST_F(PurchaseTest, EveryPurchaseKeptForTheLoginGoesAfterOneWhoseAskerThrows) {
  Testing::ExpectLoggedError("an asker that fails");
  const auto purchase = [](const char* order, const char* account) {
    QzGooglePurchase made;
    made.GooglePurchase.ProductId = kBag;
    made.GooglePurchase.OrderId = order;
    made.GooglePurchase.ObfuscatedAccountId = account;
    return made;
  };
  int answered = 0;
  const auto completion = PurchaseCompletion::Instance();
  completion->Complete(purchase("order of another", "another account"),
                       Closure([](bool, const std::string&) -> void {
                         throw std::runtime_error("an asker that fails");
                       }));
  completion->Complete(purchase("order of ours", ""),
                       Closure([&answered](bool, const std::string&) { ++answered; }));
  EXPECT_EQ(answered, 0) << "kept for the login";
  StartClient();
  Settle();
  EXPECT_EQ(answered, 1) << "the server answered ours";
}

class GoogleIABTest : public Testing::EngineTest {};

TEST_F(GoogleIABTest, TheStoresDocumentsAreReadAsTheyAreMeant) {
  using Android::GoogleIAB;
  std::vector<std::pair<std::string, GoogleIAB::ResponseCode>> failures;
  std::vector<std::vector<Android::GoogleIABPurchase>> successes;
  GoogleIAB::PurchaseFailedEvent() +=
      Closure([&failures](const std::string& error, GoogleIAB::ResponseCode code) {
        failures.emplace_back(error, code);
      });
  GoogleIAB::PurchaseSucceededEvent() +=
      Closure([&successes](const std::vector<Android::GoogleIABPurchase>& purchases) {
        successes.push_back(purchases);
      });
  const auto listener = GoogleIAB::GoogleIABListener::Instance();

  listener->OnPurchaseFailed(R"({"message": "No.", "responseCode": "1"})");
  listener->OnPurchaseFailed(R"({"message": "Odd.", "responseCode": "42"})");
  listener->OnPurchaseFailed(R"({"message": "Odd.", "responseCode": "one"})");
  listener->OnPurchaseFailed("");
  listener->OnPurchaseFailed("{not json");
  listener->OnPurchaseSucceeded("");
  const std::vector<std::pair<std::string, GoogleIAB::ResponseCode>> expected = {
      {"No.", GoogleIAB::ResponseCode::UserCanceled},
      {"Odd.", GoogleIAB::ResponseCode::Error},
      {"Odd.", GoogleIAB::ResponseCode::Error},
      {"Null or empty purchase failed json.", GoogleIAB::ResponseCode::BadResponse},
      {"Failed to parse purchase failed json.", GoogleIAB::ResponseCode::BadResponse},
      {"Null or empty purchase succeeded json.", GoogleIAB::ResponseCode::BadResponse}};
  EXPECT_EQ(failures, expected);

  listener->OnPurchaseSucceeded("{}");
  listener->OnPurchaseSucceeded(
      R"({"purchases": ["{\"originalJson\": \"{\\\"productId\\\": \\\"a\\\", \\\"purchaseState\\\": 4}\"}",)"
      R"( "{\"productId\": \"b\", \"purchaseState\": 2}"]})");
  ASSERT_EQ(successes.size(), 2u);
  EXPECT_TRUE(successes[0].empty());
  ASSERT_EQ(successes[1].size(), 2u);
  EXPECT_EQ(successes[1][0].ProductId, "a");
  EXPECT_EQ(successes[1][0].PurchaseState(), Android::GoogleIABPurchaseState::Pending);
  EXPECT_EQ(successes[1][1].PurchaseState(), Android::GoogleIABPurchaseState::Purchased);
}

// A number of the store's beyond the range it is kept in stays at the end of the range: a purchase
// state one round of 32 bits past "pending" is not pending, and a price past the top isn't below 0.
TEST_F(GoogleIABTest, AStoresNumberBeyondItsRangeStaysAtItsEnd) {
  using Android::GoogleIAB;
  std::vector<Android::GoogleIABPurchase> purchases;
  std::vector<Android::GoogleIABSkuInfo> skus;
  GoogleIAB::QueryInventorySucceededEvent() +=
      Closure([&](const std::vector<Android::GoogleIABPurchase>& p,
                  const std::vector<Android::GoogleIABSkuInfo>& s) {
        purchases = p;
        skus = s;
      });
  GoogleIAB::GoogleIABListener::Instance()->OnQueryInventorySucceeded(
      R"({"purchases": ["{\"productId\": \"a\", \"purchaseState\": 4294967300}",)"
      R"( "{\"productId\": \"b\", \"purchaseState\": -4294967292}"],)"
      R"( "skus": ["{\"productId\": \"a\", \"price_amount_micros\": 18446744073709551615}"]})");
  ASSERT_EQ(purchases.size(), 2u);
  EXPECT_EQ(purchases[0].PurchaseState(), Android::GoogleIABPurchaseState::Purchased);
  EXPECT_EQ(purchases[1].PurchaseState(), Android::GoogleIABPurchaseState::Purchased);
  ASSERT_EQ(skus.size(), 1u);
  EXPECT_EQ(skus[0].PriceAmountMicros, std::numeric_limits<int64_t>::max());
}

// A device without billing answers every catalogue that waited for it, even after one whose
// answer threw: no shop is left behind its spinner.
TEST_F(GoogleIABTest, EveryRequestWaitingForBillingHearsThatThereIsNone) {
  Testing::ExpectLoggedError("a catalogue that fails");
  int answered = 0;
  IAPAdapter::RequestProductData({"a"}, Closure([](const std::vector<IAPProduct>&) -> void {
                                   throw std::runtime_error("a catalogue that fails");
                                 }));
  IAPAdapter::RequestProductData({"b"}, Closure([&answered](const std::vector<IAPProduct>& got) {
                                   EXPECT_TRUE(got.empty());
                                   ++answered;
                                 }));
  Android::GoogleIAB::GoogleIABListener::Instance()->OnBillingNotSupported("No billing here.");
  EXPECT_EQ(answered, 1);
}

TEST_F(GoogleIABTest, AReportNamingOnlyAnotherProductEndsThePurchaseWithAnError) {
  Outcome outcome;
  IAPAdapter::PurchaseStoreProduct(
      "a", Closure([&outcome](const QzGooglePurchase&) { ++outcome.successes; }),
      Closure([&outcome](const std::string&, ResponseCode) { ++outcome.errors; }),
      Closure([&outcome] { ++outcome.cancels; }));
  const auto listener = Android::GoogleIAB::GoogleIABListener::Instance();
  listener->OnPurchaseSucceeded(R"({"purchases": ["{\"productId\": \"b\"}"]})");
  EXPECT_EQ(outcome.errors, 1);
  EXPECT_EQ(outcome.Count(), 1);
  EXPECT_EQ(IAPAdapter::PurchaseInProgress(), "");

  // Once it has ended, a late report of it changes nothing.
  listener->OnPurchaseSucceeded(R"({"purchases": ["{\"productId\": \"a\"}"]})");
  EXPECT_EQ(outcome.Count(), 1);
}

// A second purchase begun before the store answers the first takes over the store's answer: the
// first ends as cancelled, so that its flow doesn't wait behind its spinner for ever.
TEST_F(GoogleIABTest, APurchaseBegunOverAnotherEndsTheOtherAsCancelled) {
  Outcome first;
  Outcome second;
  const auto begin = [](const std::string& productId, Outcome& outcome) {
    IAPAdapter::PurchaseStoreProduct(
        productId, Closure([&outcome](const QzGooglePurchase&) { ++outcome.successes; }),
        Closure([&outcome](const std::string&, ResponseCode) { ++outcome.errors; }),
        Closure([&outcome] { ++outcome.cancels; }));
  };
  begin("a", first);
  begin("b", second);
  EXPECT_EQ(first.cancels, 1);
  EXPECT_EQ(first.Count(), 1);
  EXPECT_EQ(second.Count(), 0);
  EXPECT_EQ(IAPAdapter::PurchaseInProgress(), "b");

  const auto listener = Android::GoogleIAB::GoogleIABListener::Instance();
  listener->OnPurchaseSucceeded(R"({"purchases": ["{\"productId\": \"b\"}"]})");
  EXPECT_EQ(second.successes, 1);
  EXPECT_EQ(second.Count(), 1);
  EXPECT_EQ(first.Count(), 1);
}

// Only a bought purchase is consumed, so one that fails while another waits at the store is an
// earlier purchase's (one completed from an earlier run, say): the purchase that waits hears
// nothing of it and goes on to its own end. Once none waits, the failure reaches the latest one.
TEST_F(GoogleIABTest, AConsumeThatFailsWhileAPurchaseWaitsIsNotThatPurchases) {
  Outcome outcome;
  IAPAdapter::PurchaseStoreProduct(
      "a", Closure([&outcome](const QzGooglePurchase&) { ++outcome.successes; }),
      Closure([&outcome](const std::string&, ResponseCode) { ++outcome.errors; }),
      Closure([&outcome] { ++outcome.cancels; }));
  const auto listener = Android::GoogleIAB::GoogleIABListener::Instance();
  listener->OnConsumePurchaseFailed("Item not owned.");
  EXPECT_EQ(outcome.Count(), 0);
  EXPECT_EQ(IAPAdapter::PurchaseInProgress(), "a");

  listener->OnPurchaseSucceeded(R"({"purchases": ["{\"productId\": \"a\"}"]})");
  EXPECT_EQ(outcome.successes, 1);
  EXPECT_EQ(outcome.Count(), 1);

  listener->OnConsumePurchaseFailed("Item not owned.");
  EXPECT_EQ(outcome.errors, 1);
}

}  // namespace
}  // namespace Tarnix::CurrencyShop
