#include <gmock/gmock.h>

#include <chrono>

#include "client/context/game_context_controller.h"
#include "client/context/user_info.h"
#include "core/time/time_utils.h"
#include "features/shop/bundle_packs/app_bundle_pack_strategy.h"
#include "features/shop/bundle_packs/bundle_packs_info.h"
#include "features/shop/bundle_packs/bundle_packs_manager.h"
#include "features/shop/products/store_product_manager.h"
#include "game/shell/notifications/app_local_notifications.h"
#include "message_yaml/message_yaml.h"
#include "protocol/api_request.h"
#include "protocol/messages/bingo/app_user_info.gen.h"
#include "protocol/messages/change_events/account_events.gen.h"
#include "protocol/messages/change_events/offer_events.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/request.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/base/work_clock.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::BundlePacks {
namespace {

struct PackSpec {
  int32_t id = 1;
  int32_t priority = 0;
  int64_t start = -1000;  // relative to now
  int64_t end = 100000;
  int64_t duration = 86400;
  int64_t cooldown = 3600;
  int32_t flags = 0;
  std::vector<int32_t> previous = {};
  int32_t secondsSincePurchase = 0;
  bool hasCriteria = true;
  std::vector<int32_t> quantities = {1};  // one line of content each, of items 101 on
};

Ref<BundlePackMessage> MakePack(const PackSpec& spec) {
  auto pack = New<BundlePackMessage>();
  pack->bundleId = spec.id;
  pack->productId = "bundle." + std::to_string(spec.id);
  pack->priority = spec.priority;
  pack->startTime = Core::TimeUtils::Now() + spec.start;
  pack->endTime = Core::TimeUtils::Now() + spec.end;
  pack->duration = spec.duration;
  pack->cooldown = spec.cooldown;
  pack->minLevel = 1;
  pack->maxLevel = 100;
  pack->flags = spec.flags;
  if (spec.hasCriteria) {
    pack->criteria = New<BundlePackCriteriaMessage>();
    pack->criteria->NonPayer = true;
    pack->criteria->Payer = true;
    pack->criteria->previousPurchaseIds = spec.previous;
    pack->criteria->numberOfSecondsSinceLastPurchase = spec.secondsSincePurchase;
  }
  pack->displayInfo = New<BundlePackDisplayInfoMessage>();
  pack->displayInfo->title = "Pack " + std::to_string(spec.id);
  for (int32_t item = 101; const int32_t quantity : spec.quantities) {
    auto& content = pack->content.emplace_back(New<BundlePackContentMessage>());
    content->itemId = item++;
    content->quantity = quantity;
  }
  return pack;
}

class BundlePacksTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    BundlePacksInfo::Instance()->InitGameContextModel(context, "BundlePacksInfo",
                                                      Core::CacheDataType::System, true);
  }

  /// A player at level 2, for whom the sample catalogue's first pack opens, offered a pack of a
  /// day with an hour's cool-down after it.
  Ref<BundlePacksManager> OfferADaysPack() {
    SetStoredLevel(2);
    StartClient();
    SetLastPurchase(100000);
    BundlePacksManager::Instance()->Initialize(New<BundlePackStrategy>());
    const auto manager = BundlePacksManager::Instance();
    Give({{.id = 1, .duration = 86400, .cooldown = 3600}});
    manager->RefreshUserBundlePack();
    return manager;
  }

  /// A catalogue of these packs, with the player holding `current` (0 for none).
  static void Give(const std::vector<PackSpec>& specs, int32_t current = 0, int64_t endIn = 0,
                   int32_t flags = 0) {
    auto info = New<BundlePacksInfoMessage>();
    info->bundlePacks = New<BundlePacksDictionaryMessage>();
    for (const auto& spec : specs) info->bundlePacks->data[spec.id] = MakePack(spec);
    if (current != 0) {
      info->userBundlePack = New<UserBundlePackMessage>();
      info->userBundlePack->bundleId = current;
      info->userBundlePack->endTime = Core::TimeUtils::Now() + endIn;
      info->userBundlePack->bundleFlags = flags;
    }
    BundlePacksInfo::Instance()->SetData(info);
  }

  static void SetLastPurchase(int64_t secondsAgo) {
    Core::UserInfo::Instance()->SetLastPurchaseTime(
        static_cast<int32_t>(Core::TimeUtils::Now() - secondsAgo));
  }

  static Ref<BundlePacksInfo> Info() { return BundlePacksInfo::Instance(); }
};

TEST_F(BundlePacksTest, TheChoiceTakesTheFirstOfTheHighestPriorityAmongTheEligible) {
  StartClient();
  SetLastPurchase(100000);
  Give({{.id = 3, .priority = 3}, {.id = 4, .priority = 5}, {.id = 5, .priority = 5}});
  EXPECT_EQ(Info()->GetNextBundlePackId(), 4);

  // A window that ends now still counts; one that opens in a second doesn't.
  Give({{.id = 1, .priority = 1, .end = 0}, {.id = 2, .priority = 9, .start = 1}});
  EXPECT_EQ(Info()->GetNextBundlePackId(), 1);

  // Without criteria, a pack is for nobody.
  Give({{.id = 1, .hasCriteria = false}});
  EXPECT_EQ(Info()->GetNextBundlePackId(), 0);

  Give({{.id = 1, .secondsSincePurchase = 3600}});
  SetLastPurchase(3600);
  EXPECT_EQ(Info()->GetNextBundlePackId(), 0);
  SetLastPurchase(3601);
  EXPECT_EQ(Info()->GetNextBundlePackId(), 1);
}

// A pack whose content is none, or counts of none, would take its price for nothing, and one with a
// line below zero beside lines that give would take away what the player has: it is passed over for
// the next, and one already on offer when its content changed is no longer shown.
TEST_F(BundlePacksTest, APackThatGrantsNothingOrTakesAwayIsNeitherChosenNorShown) {
  const auto manager = OfferADaysPack();
  ASSERT_TRUE(manager->ShouldShowBundlePack());
  const auto emptied =
      ProtobufMessage::Deserialize<BundlePacksInfoMessage>(Info()->Data()->Serialize());
  emptied->bundlePacks->data[1]->content.clear();
  DeliverModels({{"BundlePacksInfo", emptied}});
  EXPECT_FALSE(manager->ShouldShowBundlePack());

  const std::vector<int32_t> unsellable[] = {{}, {0}, {0, -5}, {-1, 2}, {2, -5}};
  for (const auto& quantities : unsellable) {
    Give({{.id = 1, .priority = 9, .quantities = quantities}, {.id = 2, .priority = 1}});
    EXPECT_EQ(Info()->GetNextBundlePackId(), 2) << ::testing::PrintToString(quantities);
  }
  Give({{.id = 1, .quantities = {0, 2}}});
  EXPECT_EQ(Info()->GetNextBundlePackId(), 1) << "one line that gives is enough";
}

/// The plain strategy, telling which lines it made featured.
class FeaturedRecorder final : public BundlePackStrategy {
 public:
  std::vector<Ref<IBundlePackItem>> Items() override {
    return ItemsOfThePack([this](const BundlePackContentMessage& content, bool isFeatured) {
      if (isFeatured) featured.push_back(content.itemId);
      return Ref<IBundlePackItem>(New<BundlePackItem>(content, isFeatured));
    });
  }
  std::vector<int32_t> featured;
};

// A pack of many lines with as many featured ids, as a spoiled catalogue can list, is laid out in
// time with its length: each line is looked up among the featured ids, where it was sought through
// all of them, which held the frame for seconds.
TEST_F(BundlePacksTest, ManyLinesAndFeaturedIdsAreMatchedInTimeWithTheirLength) {
  constexpr int kLines = 30000;
  OfferADaysPack();
  auto& pack = *Info()->Data()->bundlePacks->data[1];
  pack.content.clear();
  pack.displayInfo->featuredItemIds.clear();
  for (int i = 0; i < kLines; ++i) {
    auto& line = pack.content.emplace_back(New<BundlePackContentMessage>());
    line->itemId = 1000 + i;
    line->quantity = 1;
    pack.displayInfo->featuredItemIds.push_back(-i);  // none of the lines
  }
  pack.displayInfo->featuredItemIds.push_back(1000 + kLines - 1);

  const auto strategy = New<FeaturedRecorder>();
  const auto began = Tarnix::Testing::WorkClock::now();
  const auto items = strategy->Items();
  const std::chrono::duration<double> took = Tarnix::Testing::WorkClock::now() - began;
  EXPECT_LT(took.count(), 1.0);
  EXPECT_EQ(items.size(), static_cast<size_t>(kLines));
  EXPECT_EQ(strategy->featured, std::vector<int32_t>{1000 + kLines - 1});
}

TEST_F(BundlePacksTest, AChainPackFollowsOnlyAPurchaseOfTheOneItNames) {
  StartClient();
  SetLastPurchase(100000);
  const std::vector<PackSpec> packs = {{.id = 7}, {.id = 8, .flags = 4, .previous = {7}}};
  const auto chain = MakePack(packs[1]);
  const struct {
    int32_t current;
    int32_t flags;
    bool blocked;
  } kCases[] = {
      {0, 0, true},   // no current pack
      {7, 0, true},   // 7 seen, not bought
      {7, 1, false},  // 7 bought
      {8, 0, false},  // itself, on offer
      {8, 1, true},   // itself, bought
  };
  for (const auto& [current, flags, blocked] : kCases) {
    Give(packs, current, 1000, flags);
    EXPECT_EQ(Info()->IsBundlePackBlockedByChain(*chain), blocked) << current << "/" << flags;
  }
}

TEST_F(BundlePacksTest, APackRunsForItsDurationAndTheNextWaitsForTheCooldown) {
  const auto manager = OfferADaysPack();
  ASSERT_TRUE(manager->ShouldShowBundlePack());
  EXPECT_EQ(Info()->TimeLeft(), 86400);
  EXPECT_EQ(manager->ProductId(), "bundle.1");

  const auto shown = server.ReceivedEvents<ShownPackChangeEventMessage>();
  Flush();
  const auto sent = server.ReceivedEvents<ShownPackChangeEventMessage>();
  ASSERT_EQ(sent.size(), shown.size() + 1);
  EXPECT_EQ(sent.back()->packId, 1);

  // Bought: the offer ends now, and the cooldown runs from the purchase.
  manager->MarkUserBundlePackAsPurchased();
  EXPECT_FALSE(manager->ShouldShowBundlePack());
  EXPECT_TRUE(Info()->IsUserBundlePackPurchased());
  EXPECT_FALSE(Info()->IsUserReadyForNextBundle());
  Give({{.id = 1, .cooldown = 3600}}, 1, -3600, 1);
  EXPECT_FALSE(Info()->IsUserReadyForNextBundle());
  Give({{.id = 1, .cooldown = 3600}}, 1, -3601, 1);
  EXPECT_TRUE(Info()->IsUserReadyForNextBundle());
  // A cool-down that would end past the end of time never ends, where the sum used to wrap round.
  Give({{.id = 1, .cooldown = INT64_MAX}}, 1, -3601, 1);
  EXPECT_FALSE(Info()->IsUserReadyForNextBundle());
  Give({{.id = 1, .cooldown = 3600}}, 1, -3601, 1);

  // The same pack, still in its window, is offered again, from now.
  manager->RefreshUserBundlePack();
  EXPECT_TRUE(manager->ShouldShowBundlePack());
  EXPECT_EQ(Info()->TimeLeft(), 86400);
}

// A listener of the offer's changes that throws is reported: the others still hear, and the
// purchase that marked the pack bought goes on to its dialog, as a new pack's offer goes on to its
// own announcement.
TEST_F(BundlePacksTest, AListenerThatThrowsStopsNeitherTheOthersNorWhatRaisedIt) {
  const auto manager = OfferADaysPack();
  Testing::ExpectLoggedError("broken");
  int heard = 0;
  Subscriptions listeners;
  listeners += BundlePacksManager::OnBundlePacksUpdated().Subscribe(
      Closure([] { throw InvalidOperationError("broken"); }));
  listeners += BundlePacksManager::OnBundlePacksUpdated().Subscribe(Closure([&] { ++heard; }));
  EXPECT_NO_THROW(manager->MarkUserBundlePackAsPurchased());
  EXPECT_EQ(heard, 1);
  EXPECT_TRUE(Info()->IsUserBundlePackPurchased());

  // Past its cool-down the pack is offered again: seen, then refreshed.
  Give({{.id = 1, .cooldown = 3600}}, 1, -3601, 1);
  EXPECT_NO_THROW(manager->RefreshUserBundlePack());
  EXPECT_EQ(heard, 3);
  EXPECT_TRUE(manager->ShouldShowBundlePack());
}

// An offer whose duration would carry it past the end of time runs until then, where the sum used
// to wrap round to an offer long over.
TEST_F(BundlePacksTest, AnOfferPastTheEndOfTimeRunsUntilThen) {
  const auto manager = OfferADaysPack();
  Give({{.id = 1, .duration = INT64_MAX}});
  manager->RefreshUserBundlePack();
  EXPECT_TRUE(manager->ShouldShowBundlePack());
  EXPECT_GT(Info()->TimeLeft(), INT64_MAX / 2);
  EXPECT_EQ(manager->TimeLeft(), INT32_MAX) << "the countdown's seconds stay at their end";
  EXPECT_FALSE(Info()->IsUserReadyForNextBundle()) << "no other pack takes its place";
}

// A level that a grant reaches opens a pack at once, before the grant's own event is queued: the
// server, still at the old level, would refuse the pack, and with it the rest of the batch. So the
// pack is told after what reached the level.
TEST_F(BundlePacksTest, APackThatALevelOpensIsToldAfterTheGrantThatReachedIt) {
  SetStoredLevel(2);
  StartClient();
  SetLastPurchase(100000);
  BundlePacksManager::Instance()->Initialize(New<BundlePackStrategy>());
  Give({{.id = 1, .duration = 86400}});
  const auto user = Core::UserInfo::Instance();
  user->SetLevel(user->Level() + 1);  // as a chest's experience does, before the chest is told
  Core::QueueEvent(New<ConnectionErrorChangeEventMessage>("the grant"));
  ASSERT_TRUE(BundlePacksManager::Instance()->ShouldShowBundlePack());
  Flush();

  std::vector<std::string> sent;
  for (const auto& call : server.calls) {
    for (const auto& entry : call.request->GetRequestMessage()->changeEvents) {
      if (entry->messageType.find("ShownPack") != std::string::npos) sent.push_back("pack");
      if (entry->messageType.find("ConnectionError") != std::string::npos) sent.push_back("grant");
    }
  }
  EXPECT_THAT(sent, ::testing::ElementsAre("grant", "pack"));
}

// An answer that the server made before it had the pack's event holds no current pack: the pack
// stays the one on offer, and isn't told seen a second time, which the server would refuse.
TEST_F(BundlePacksTest, AnAnswerOlderThanThePacksEventDoesntOfferItAgain) {
  const auto manager = OfferADaysPack();
  ASSERT_TRUE(manager->ShouldShowBundlePack());
  const auto older =
      ProtobufMessage::Deserialize<BundlePacksInfoMessage>(Info()->Data()->Serialize());
  older->userBundlePack = nullptr;
  DeliverModels({{"BundlePacksInfo", older}});
  EXPECT_TRUE(manager->ShouldShowBundlePack());
  Testing::RunFrames(1);
  const size_t shown = server.ReceivedEvents<ShownPackChangeEventMessage>().size();
  Flush();
  EXPECT_EQ(server.ReceivedEvents<ShownPackChangeEventMessage>().size(), shown + 1);
}

// A pack told seen is the player's who saw it. The first answer for another account, which holds
// no current pack for them, has that player's own pick told to their server, rather than the last
// player's pack put on offer untold, whose purchase their server would refuse.
TEST_F(BundlePacksTest, APackToldForOnePlayerIsntAnothersOnTheirFirstAnswer) {
  const auto manager = OfferADaysPack();
  ASSERT_TRUE(manager->ShouldShowBundlePack());
  const auto theirs =
      ProtobufMessage::Deserialize<BundlePacksInfoMessage>(Info()->Data()->Serialize());
  theirs->userBundlePack = nullptr;
  const auto other = ProtobufMessage::Deserialize<AppUserInfoMessage>(
      Context().GetCachedMessage("UserInfo")->Serialize());
  other->UserInfo()->id = Core::UserInfo::Instance()->Id() + 1;
  Flush();
  const size_t shown = server.ReceivedEvents<ShownPackChangeEventMessage>().size();
  DeliverModels({{"UserInfo", other}, {"BundlePacksInfo", theirs}});
  EXPECT_TRUE(manager->ShouldShowBundlePack()) << "their own pick is on offer";
  Flush();
  EXPECT_EQ(server.ReceivedEvents<ShownPackChangeEventMessage>().size(), shown + 1)
      << "and told to their server";
}

// A pack whose event the server refused is no pack of the player's there: the next catalogue that
// holds none has the pick told afresh, where the refused pack stayed on offer untold for the run,
// and its purchase was refused.
TEST_F(BundlePacksTest, APackTheServerRefusedIsntKeptOnOfferUntold) {
  SetStoredLevel(1);  // below the server's first pack, which the catalogue here offers from 1
  StartClient();
  SetLastPurchase(100000);
  BundlePacksManager::Instance()->Initialize(New<BundlePackStrategy>());
  const auto manager = BundlePacksManager::Instance();
  Give({{.id = 1}});
  manager->RefreshUserBundlePack();
  const auto catalogue =
      ProtobufMessage::Deserialize<BundlePacksInfoMessage>(Info()->Data()->Serialize());
  catalogue->userBundlePack = nullptr;
  int syncErrors = 0;
  const Subscription heard = Core::ChangeEventController::OnSyncError().Subscribe(
      Closure([&](const Ref<IAPIRequest>&, const Ref<ResponseMessage>&) { ++syncErrors; }));
  const auto send = [this] {
    Settle();
    Events().FlushChangeEvents(true);
    Settle();
  };
  send();
  ASSERT_EQ(syncErrors, 1) << "the server refuses the pack";

  const size_t shown = server.ReceivedEvents<ShownPackChangeEventMessage>().size();
  DeliverModels({{"BundlePacksInfo", catalogue}});
  send();
  EXPECT_EQ(server.ReceivedEvents<ShownPackChangeEventMessage>().size(), shown + 1);
}

TEST_F(BundlePacksTest, TheGamesOfferCountsInDaysUntilItsLastDay) {
  StartClient();
  BundlePacksManager::Instance()->Initialize(New<Game::AppBundlePackStrategy>());
  const auto manager = BundlePacksManager::Instance();
  const std::pair<int, std::string> cases[] = {
      {3 * 86400 + 5, "3 days"}, {86400 + 3600, "1 day"}, {86399, "23:59:59"}, {0, "00:00:00"}};
  for (const auto& [seconds, shown] : cases) {
    EXPECT_EQ(manager->FormatTimeLeftString(seconds), shown) << seconds;
  }
}

TEST_F(BundlePacksTest, AServerUpdateOfTheCurrentPackIsWhatTheOfferShows) {
  SetStoredLevel(2);
  StartClient();
  Give({{.id = 1}, {.id = 2}}, 1, 1000);
  EXPECT_EQ(Info()->Title(), "Pack 1");

  // The server moves the player to pack 2: the kept entry mustn't go on showing pack 1.
  auto update = ProtobufMessage::Deserialize<BundlePacksInfoMessage>(Info()->Data()->Serialize());
  update->userBundlePack->bundleId = 2;
  server.alterReply = [&](ResponseMessage& reply) {
    reply.modelKeys.push_back("BundlePacksInfo");
    reply.modelValues.push_back(New<SelfDescribingProtobufMessage>(*update)->Serialize());
  };
  auto event = New<ShownPackChangeEventMessage>();
  event->packId = 1;
  event->seenTime = Core::TimeUtils::Now();
  Events().AddChangeEvent(event);
  Flush();
  server.alterReply = nullptr;
  EXPECT_EQ(Info()->Title(), "Pack 2");
  EXPECT_EQ(Info()->ProductId(), "bundle.2");
}

TEST_F(BundlePacksTest, WithoutDataThereIsNoPackAndOfferCountsWarn) {
  StartClient();
  EXPECT_FALSE(BundlePacksManager::Instance()->ShouldShowBundlePack());
  EXPECT_EQ(Info()->TimeLeft(), 0);
  EXPECT_EQ(Info()->GetNextBundlePackId(), 0);
  BundlePacksManager::Instance()->MarkUserBundlePackAsPurchased();

  auto pack = MakePack({.id = 1});
  pack->criteria->offerCountRequirements = New<IntToIntDictionaryMessage>();
  EXPECT_TRUE(Info()->IsBundlePackOfferCountRequirementFulfilled(*pack));
  pack->criteria->offerCountRequirements->data[3] = 1;
  EXPECT_FALSE(Info()->IsBundlePackOfferCountRequirementFulfilled(*pack));
  EXPECT_EQ(UserBundlePackOfferCountManager::Instance()->OfferCountFor(3), 0);
}

// The server's count of a pack's offers may already stand at the top of an int: one more offer
// leaves it there, where it wrapped round to the lowest count and closed every pack that waits for
// enough offers of it.
class OfferCountsTest : public BundlePacksTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    UserBundlePackOfferCountManager::Instance()->InitGameContextModel(
        context, "UserBundlePackOfferCountList", Core::CacheDataType::User, true);
  }
};

TEST_F(OfferCountsTest, AnOfferCountAtTheTopStaysThere) {
  StartClient();
  auto list = New<UserBundlePackOfferCountListMessage>();
  list->values.push_back(New<UserBundlePackOfferCountMessage>(1));
  list->values.back()->offerCount = INT32_MAX;
  DeliverModels({{"UserBundlePackOfferCountList", list}});
  const auto counts = UserBundlePackOfferCountManager::Instance();
  counts->IncrementOfferCountFor(1);
  EXPECT_EQ(counts->OfferCountFor(1), INT32_MAX);
  counts->IncrementOfferCountFor(2);
  EXPECT_EQ(counts->OfferCountFor(2), 1);
}

// A pack's criteria may ask for the counts of many packs that have none yet: each gets a record
// of its own, added to the end of the list. The list was made anew for each, so that a reply
// naming some tens of thousands of them held one check of the pack for the square of their number.
TEST_F(OfferCountsTest, ManyCountsAskedForAtOnceAreAddedInTimeWithTheirNumber) {
  StartClient();
  auto list = New<UserBundlePackOfferCountListMessage>();
  list->values = {New<UserBundlePackOfferCountMessage>(1), nullptr,
                  New<UserBundlePackOfferCountMessage>(1)};
  list->values.back()->offerCount = 4;
  DeliverModels({{"UserBundlePackOfferCountList", list}});
  constexpr int kPacks = 40000;
  auto pack = MakePack({.id = 1});
  pack->criteria->offerCountRequirements = New<IntToIntDictionaryMessage>();
  for (int id = 2; id <= kPacks + 1; ++id) pack->criteria->offerCountRequirements->data[id] = 0;
  const auto began = Tarnix::Testing::WorkClock::now();
  EXPECT_TRUE(Info()->IsBundlePackOfferCountRequirementFulfilled(*pack));
  EXPECT_LT(Tarnix::Testing::WorkClock::now() - began, std::chrono::seconds(2));

  const auto counts = UserBundlePackOfferCountManager::Instance();
  const auto& values = counts->Data()->values;
  ASSERT_EQ(values.size(), static_cast<size_t>(kPacks + 1)) << "the server's twice-named pack once";
  EXPECT_EQ(values.front()->bundleId, 1);
  EXPECT_EQ(values.front()->offerCount, 4);
  for (int index = 1; index <= kPacks; ++index) ASSERT_EQ(values[index]->bundleId, index + 1);
  counts->IncrementOfferCountFor(kPacks + 2);
  EXPECT_EQ(values.back()->bundleId, kPacks + 2);
  EXPECT_EQ(values.back()->offerCount, 1);
}

TEST_F(BundlePacksTest, TheReminderComesAfterTheNoPaymentCooldownOrAtTheEndOfThePack) {
  StartClient();
  Give({{.id = 1}}, 1, 5000);
  Info()->Data()->repeatableBundlePackNoPaymentCooldown = 3600;
  const auto delay = [] {
    const auto reminders = Game::BundlePackNotifications().GetScheduledNotification();
    return reminders.empty() ? -1 : reminders.front()->TimeRemaining();
  };
  SetLastPurchase(1000);
  EXPECT_EQ(delay(), 2600);
  SetLastPurchase(5000);
  EXPECT_EQ(delay(), 5000);
  Info()->Data()->repeatableBundlePackNoPaymentCooldown = 0;
  EXPECT_EQ(delay(), -1);
}

// The store holds one product for every pack and shop tile that sells it. A pack's discount gives
// its price before discount, and the next pack of that product shows its own: the first one's
// figure stayed on the product, so the next pack showed it, with the first one's earlier price,
// and so did the shop's tile of that product.
class BundlePackPricesTest : public BundlePacksTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    BundlePacksTest::LoadModels(context);
    CurrencyShop::StoreProductManager::Instance()->InitGameContextModel(context);
  }
};

TEST_F(BundlePackPricesTest, EachPackOfASharedProductShowsItsOwnDiscountAndLeavesNoneBehind) {
  MessageYaml::MergeText("products: [{productId: bundle.1}]",
                         server.GameModel<StoreProductListMessage>("StoreProductList"));
  SetStoredLevel(2);
  StartClient();
  const auto store = CurrencyShop::StoreProductManager::Instance();
  store->RequestProductDataComplete({{.productId = "bundle.1", .price = "$1.99"}});
  Give({{.id = 1}, {.id = 2}}, 1, 1000);
  for (const auto& [id, discount] : {std::pair(1, 50), std::pair(2, 75)}) {
    Info()->Data()->bundlePacks->data[id]->productId = "bundle.1";
    Info()->Data()->bundlePacks->data[id]->displayInfo->discount = discount;
  }
  const auto manager = BundlePacksManager::Instance();
  manager->Initialize(New<Game::AppBundlePackStrategy>());
  const auto shown = [&] {
    manager->RequestProducts(nullptr, nullptr);
    return std::pair(manager->DisplayedDiscount(), manager->PriceStringBeforeDiscount());
  };

  EXPECT_EQ(shown(), std::pair(50, std::string("$3.98")));
  manager->MarkBundlePackAsSeen(2);
  EXPECT_EQ(shown(), std::pair(75, std::string("$7.96")));
  EXPECT_EQ(store->ProductForProductId("bundle.1")->Discount(), 0);
  EXPECT_EQ(store->ProductForProductId("bundle.1")->PriceStringBeforeDiscount(), "$1.99");
}

}  // namespace
}  // namespace Tarnix::BundlePacks
