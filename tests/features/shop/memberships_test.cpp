#include <gmock/gmock.h>

#include "client/context/game_context_controller.h"
#include "client/context/shared_constants.h"
#include "core/time/time_utils.h"
#include "features/shop/items/store_packages.h"
#include "features/shop/memberships/membership_package_manager.h"
#include "features/shop/products/store_product.h"
#include "message_yaml/message_yaml.h"
#include "protocol/messages/bingo/app_constants.gen.h"
#include "protocol/messages/core/api/requests.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/game_context.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/live_ops/shop/store_product.gen.h"
#include "server/feature.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Membership {
namespace {

constexpr int64_t kDay = 86400;
constexpr int64_t kMonday = 20 * 365 * kDay;  // a UTC midnight

// Six packages: an hourly favor one, a daily favor one, a daily one with a day that starts at
// 01:00, an energy one, a favor one that nobody holds, and an energy one paid each minute.
constexpr char kPackages[] = R"(
  - {membershipId: 1, membershipType: 1, priceTier: 1, collectionInterval: 3600, isUserEligible: true}
  - {membershipId: 2, membershipType: 1, priceTier: 2, collectionInterval: 86400, isUserEligible: true}
  - {membershipId: 3, membershipType: 1, priceTier: 3, collectionInterval: 86400, collectionTimeOffset: 3600}
  - {membershipId: 4, membershipType: 2, priceTier: 5, collectionInterval: 86400, isUserEligible: true}
  - {membershipId: 5, membershipType: 1, priceTier: 4, collectionInterval: 86400, isUserEligible: true,
     displayTextInfo: {TITLE: "{0} days of {1}"},
     initialRewards: [{itemId: 987654, quantity: 3}, {itemId: 1, quantity: 9}]}
  - {membershipId: 6, membershipType: 2, priceTier: 6, collectionInterval: 60}
)";

class MembershipsTest : public Testing::ClientTest {
 protected:
  void LoadModels(Core::GameContextController& context) override {
    const auto packages = New<MembershipPackageList>();
    packages->InitGameContextModel(context,
                                   MembershipPackageList::kMembershipPackageListPropertyName,
                                   Core::CacheDataType::SDV, true);
    const auto users = New<UserMembershipInfo>();
    users->InitGameContextModel(context, UserMembershipInfo::kUserMembershipInfoPropertyName,
                                Core::CacheDataType::User, true);
    _manager = New<MembershipPackageManager>(packages, users, Core::SharedConstants::Instance());
    MembershipPackageManagerFactory::SetMembershipPackageManager(_manager);
  }

  void TearDown() override {
    if (_manager) _manager->Dispose();
  }

  /// Starts with these user memberships, the packages above, and the template "T" for type 2.
  void Start(const std::string& memberships) {
    auto& shared = *server.GameModel<AppConstantsMessage>("AppConstants").sharedConstants;
    shared.isMembershipPurchasingEnabled = true;
    shared.numberOfActiveMemberships = 1;
    shared.membershipProductIdentifierTemplate = "member";
    shared.membershipProductIdentifierTemplateByType = New<IntToStringDictionaryMessage>();
    shared.membershipProductIdentifierTemplateByType->data[2] = "T";
    const auto packages = MessageYaml::Parse<MembershipPackageListMessage>(kPackages);
    const auto users = MessageYaml::Parse<UserMembershipListMessage>(memberships);
    server.alterReply = [packages, users](ResponseMessage& reply) {
      reply.modelKeys.push_back("MembershipPackageList");
      reply.modelValues.push_back(New<SelfDescribingProtobufMessage>(*packages)->Serialize());
      reply.modelKeys.push_back("UserMembershipList");
      reply.modelValues.push_back(New<SelfDescribingProtobufMessage>(*users)->Serialize());
    };
    StartClient();
    server.alterReply = nullptr;
  }

  /// Starts with membership 1 never collected and running two hours past `now`.
  void StartWithMembershipOneToCollect(int64_t now) {
    Start(Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}}]",
                 now + 7200));
  }

  /// Has every reply that follows carry membership 1 collected to its end at `now`, with the game
  /// context and the user's own record as the server sends them.
  void AnswerWithTheMembershipCollectedToItsEnd(int64_t now) {
    const std::string last =
        Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: {0}}}]", now);
    server.alterReply = [users = MessageYaml::Parse<UserMembershipListMessage>(last),
                         user = Context().GetCachedMessage("UserInfo")](ResponseMessage& reply) {
      if (!reply.gameContext) reply.gameContext = New<GameContextMessage>()->Serialize();
      for (const auto& [key, model] :
           {std::pair<std::string, Ref<ProtobufMessage>>("UserInfo", user),
            {"UserMembershipList", users}}) {
        reply.modelKeys.push_back(key);
        reply.modelValues.push_back(New<SelfDescribingProtobufMessage>(*model)->Serialize());
      }
    };
  }

  Ref<IMembershipPackage> Package(int id) const {
    return _manager->MembershipPackageForMembershipId(id);
  }

  Ref<MembershipPackageManager> _manager;
};

TEST_F(MembershipsTest, AnHourlyMembershipRunsOneIntervalPastItsEnd) {
  Start("[{membershipId: 1, startTime: 0, endTime: 7200, lastCollectedTime: 3600}]");
  const auto hourly = Package(1);
  EXPECT_TRUE(_manager->IsMembershipPackageActive(*hourly, 7200));
  EXPECT_TRUE(_manager->IsMembershipReadyToCollect(*hourly, 7200));
  EXPECT_EQ(_manager->CollectionCooldownTimeRemaining(*hourly, 5000), 2200);
  EXPECT_EQ(_manager->ExpirationTimeRemaining(*hourly, 7200), 3600);
  EXPECT_FALSE(_manager->IsMembershipPackageActive(*hourly, 10801));
  EXPECT_EQ(_manager->IntervalCountForMembershipPackage(*hourly), 2);
}

TEST_F(MembershipsTest, ADailyMembershipCountsUtcDaysShiftedByItsOffset) {
  const int64_t tenOClock = kMonday + 10 * 3600;
  const int64_t halfPastMidnight = kMonday + 1800;
  Start(
      Format("[{{membershipId: 2, startTime: {0}, endTime: {1}, lastCollectedTime: {2}}},"
             " {{membershipId: 3, startTime: {0}, endTime: {1}, lastCollectedTime: {3}}}]",
             kMonday - kDay, kMonday + 10 * kDay, tenOClock, halfPastMidnight));
  const auto daily = Package(2);
  EXPECT_FALSE(_manager->IsMembershipReadyToCollect(*daily, kMonday + 12 * 3600));
  EXPECT_EQ(_manager->CollectionCooldownTimeRemaining(*daily, kMonday + 12 * 3600), 43200);
  EXPECT_TRUE(_manager->IsMembershipReadyToCollect(*daily, kMonday + kDay));

  // Collected at 00:30 with a day that begins at 01:00: that was Sunday's, so Monday's is due.
  EXPECT_TRUE(_manager->IsMembershipReadyToCollect(*Package(3), kMonday + 2 * 3600));
}

TEST_F(MembershipsTest, OnlyAsManyOfOneKindAsTheServerAllowsMayBeBought) {
  Start(Format("[{{membershipId: 2, startTime: {0}, endTime: {1}, lastCollectedTime: {0}}}]",
               kMonday, kMonday + 10 * kDay));
  const int64_t now = kMonday + 3600;
  EXPECT_FALSE(_manager->IsMembershipPackageAvailableForPurchase(*Package(5), now));
  EXPECT_TRUE(_manager->IsMembershipPackageAvailableForPurchase(*Package(4), now));
  EXPECT_FALSE(_manager->IsMembershipPackageAvailableForPurchase(*Package(3), now))
      << "not eligible";
  EXPECT_EQ(_manager->MembershipPackageForProductId("T.5")->MembershipId(), 4);
  EXPECT_EQ(_manager->MembershipPackageForProductId("member.4")->MembershipId(), 5);
  EXPECT_FALSE(_manager->MembershipPackageForProductId("member.9")->IsValid());
  EXPECT_EQ(Package(5)->StringForDisplayTextInfoKey("TITLE"), "{0} days of {1}");
  const FormatArg args[] = {FormatArg(30), FormatArg("gems")};
  EXPECT_EQ(Package(5)->StringForDisplayTextInfoKey("TITLE", args), "30 days of gems");
  // The server's text names an argument that the caller doesn't have: it stands as it is.
  EXPECT_EQ(Package(5)->StringForDisplayTextInfoKey("TITLE", std::span(args, 1)),
            "{0} days of {1}");
}

// The times are the server's, anywhere in the range: one that ends at the end of time still runs
// and lists a bounded number of collections to come, where its end plus an interval wrapped round
// to the past and the list of every collection until then never ended.
TEST_F(MembershipsTest, AMembershipToTheEndOfTimeListsABoundedNumberOfCollections) {
  const int64_t now = kMonday;
  Start(Format(
      "[{{membershipId: 1, startTime: 0, endTime: 9223372036854775807, lastCollectedTime: {0}}},"
      " {{membershipId: 6, startTime: 0, endTime: {1}, lastCollectedTime: {0}}},"
      " {{membershipId: 2, startTime: 0, endTime: 9223372036854775807, lastCollectedTime: {2}}}]",
      now - 10, now + 40 * 365 * kDay, now - kDay));
  EXPECT_TRUE(_manager->IsMembershipPackageActive(*Package(1), now));
  EXPECT_TRUE(_manager->IsMembershipReadyToCollect(*Package(2), now)) << "a daily one too";
  EXPECT_EQ(_manager->CollectionCooldownTimeRemaining(*Package(1), now), 3590);
  const auto times = _manager->CollectionCooldownTimeRemainingForAllMemberships(now);
  ASSERT_EQ(times.size(), 3 * MembershipPackageManager::kMostCollectionsListed);
  EXPECT_EQ(times[0], 3590);
  EXPECT_EQ(times[1], 3590 + 3600);
  // In the packages' order: the daily one is due now, so its list begins a day ahead.
  EXPECT_EQ(times[MembershipPackageManager::kMostCollectionsListed], kDay);
  EXPECT_EQ(times[2 * MembershipPackageManager::kMostCollectionsListed], 50);
}

// Asked at the first second of the range, an hourly membership that began then still says how
// long until its next collection and its end, where the time asked about was negated and
// overflowed.
TEST_F(MembershipsTest, AMembershipAskedAboutAtTheStartOfTimeSaysItsWaitAndItsEnd) {
  constexpr int64_t kFirst = std::numeric_limits<int64_t>::min();
  Start(Format(
      "[{{membershipId: 1, startTime: {0}, endTime: 9223372036854775807, lastCollectedTime: {1}}}]",
      kFirst, kFirst + 10));
  const auto hourly = Package(1);
  ASSERT_TRUE(_manager->IsMembershipPackageActive(*hourly, kFirst));
  EXPECT_EQ(_manager->CollectionCooldownTimeRemaining(*hourly, kFirst), 3610);
  EXPECT_EQ(_manager->ExpirationTimeRemaining(*hourly, kFirst),
            std::numeric_limits<int64_t>::max());
}

TEST_F(MembershipsTest, OfTwoCollectableMembershipsOfAKindTheLaterInTheListIsGiven) {
  const int64_t now = kMonday + 2 * kDay + 3 * 3600;
  Start(
      Format("[{{membershipId: 2, startTime: {0}, endTime: {1}, lastCollectedTime: {0}}},"
             " {{membershipId: 5, startTime: {0}, endTime: {1}, lastCollectedTime: {0}}}]",
             kMonday, kMonday + 10 * kDay));
  EXPECT_EQ(_manager->CollectableMembershipWithType(MembershipType::Favor, now)->MembershipId(), 5);
  EXPECT_FALSE(_manager->CollectableMembershipWithType(MembershipType::Energy, now)->IsValid());
  EXPECT_EQ(_manager->NumberOfActiveMemberships(), 1);
}

// This game's server offers no memberships; here it takes a collection as the real one would.
const Server::Method<CollectMembershipMessage> kCollect{
    [](Server::Call&, const CollectMembershipMessage&) {}};

TEST_F(MembershipsTest, ACollectionCallsBackOnceAndAnnouncesAMembershipThatItEnds) {
  const int64_t now = Core::TimeUtils::Now();
  StartWithMembershipOneToCollect(now);
  std::vector<int> expired;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  int successes = 0;
  std::vector<std::string> errors;
  const auto collect = [&] {
    _manager->CollectMembership(
        Package(1), Core::TimeUtils::Now(), Closure([&] { ++successes; }),
        Closure([&](const std::string& error) { errors.push_back(error); }));
    Settle();
  };

  collect();
  EXPECT_EQ(successes, 1);
  EXPECT_THAT(expired, ::testing::IsEmpty()) << "one interval is still to come";

  // This answer brings the membership to its end: it is over, and that is told.
  AnswerWithTheMembershipCollectedToItsEnd(now);
  collect();
  server.alterReply = nullptr;
  EXPECT_EQ(successes, 2);
  EXPECT_FALSE(_manager->IsMembershipPackageActive(*Package(1), Core::TimeUtils::Now()));
  EXPECT_THAT(expired, ::testing::ElementsAre(1));

  server.FailNext<CollectMembershipMessage>(Testing::Fault::Refuse);
  collect();
  EXPECT_EQ(successes, 2);
  EXPECT_THAT(errors, ::testing::ElementsAre("Refused by the test."));
}

// The caller's callback is its own: one that throws still leaves the end of the membership that
// its collection brought to a close told to those who listen for it.
TEST_F(MembershipsTest, ACollectionWhoseCallbackThrowsStillAnnouncesTheEndItBrings) {
  const int64_t now = Core::TimeUtils::Now();
  StartWithMembershipOneToCollect(now);
  std::vector<int> expired;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  AnswerWithTheMembershipCollectedToItsEnd(now);
  Testing::AllowLoggedError("a caller's fault");
  _manager->CollectMembership(Package(1), now, Closure([] { throw Error("a caller's fault"); }),
                              nullptr);
  Settle();
  server.alterReply = nullptr;
  EXPECT_THAT(expired, ::testing::ElementsAre(1));
}

TEST_F(MembershipsTest, TwoCollectionsUnderWayAtOnceEachAnswerTheirOwnCaller) {
  const int64_t now = Core::TimeUtils::Now();
  StartWithMembershipOneToCollect(now);
  std::vector<std::string> heard;
  const auto collect = [&](const std::string& who) {
    _manager->CollectMembership(
        Package(1), now, Closure([&heard, who] { heard.push_back(who + " ok"); }),
        Closure([&heard, who](const std::string& error) { heard.push_back(who + " " + error); }));
  };
  // A double tap: the second goes before the first is answered.
  collect("first");
  collect("second");
  Settle();
  EXPECT_THAT(heard, ::testing::ElementsAre("first ok", "second ok"));

  // The first refused: a collection waits behind it, and each caller hears its own end.
  heard.clear();
  server.FailNext<CollectMembershipMessage>(Testing::Fault::Refuse);
  collect("first");
  collect("second");
  Settle();
  EXPECT_THAT(heard, ::testing::UnorderedElementsAre("first Refused by the test.",
                                                     "second Previous blocking call failed"));
}

// A double tap sends two collections before either is answered: the first answer ends the
// membership, and its end is told once, not again with the second answer or by the watch.
TEST_F(MembershipsTest, TwoCollectionsThatEndAMembershipAnnounceItsEndOnce) {
  const int64_t now = Core::TimeUtils::Now();
  StartWithMembershipOneToCollect(now);
  std::vector<int> expired;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  AnswerWithTheMembershipCollectedToItsEnd(now);
  int successes = 0;
  for (int i = 0; i < 2; ++i)
    _manager->CollectMembership(Package(1), now, Closure([&] { ++successes; }), nullptr);
  Settle();
  server.alterReply = nullptr;
  Testing::RunSeconds(2 * 3600);
  EXPECT_EQ(successes, 2);
  EXPECT_THAT(expired, ::testing::ElementsAre(1));
}

TEST_F(MembershipsTest, AnActiveMembershipIsAnnouncedWhenItsTimeRunsOut) {
  // Hourly, ended an hour ago less 30 seconds: it runs for one interval past its end.
  const int64_t now = Core::TimeUtils::Now();
  Start(Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}}]",
               now - 3600 + 30));
  std::vector<int> expired;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  Testing::RunSeconds(15);
  EXPECT_THAT(expired, ::testing::IsEmpty());
  Testing::RunSeconds(30);
  EXPECT_THAT(expired, ::testing::ElementsAre(1));
}

// The watch on the next end waits with the manager, not for it: a manager let go of while a
// membership runs goes at once, where the wait kept it until the end and let it announce it.
TEST_F(MembershipsTest, AManagerLetGoOfWhileItWatchesAnEndGoesAtOnce) {
  const int64_t now = Core::TimeUtils::Now();
  Start(Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}}]",
               now - 3600 + 30));
  int expired = 0;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(
      Closure([&](const Ref<IMembershipPackage>&) { ++expired; }));
  const Weak<MembershipPackageManager> weak = _manager;
  MembershipPackageManagerFactory::SetMembershipPackageManager(nullptr);
  _manager = nullptr;
  Testing::RunFrames();
  EXPECT_FALSE(weak.Lock());
  Testing::RunSeconds(45);
  EXPECT_EQ(expired, 0);
}

// The watch counts the game's seconds, the end is on the server's clock: a reply that sets that
// clock back meanwhile leaves the membership running when the watch is up. It is announced once,
// when it has run out, not then and again when the seconds it still had have passed.
TEST_F(MembershipsTest, AClockSetBackDuringTheWatchAnnouncesTheEndOnceWhenItComes) {
  const int64_t now = Core::TimeUtils::Now();
  Start(Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}}]",
               now - 3600 + 30));
  std::vector<int> expired;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  server.clockOffset = -10;
  Core::TimeUtils::SetTimeSkew(-10);
  Testing::RunSeconds(32);
  EXPECT_THAT(expired, ::testing::IsEmpty());
  EXPECT_TRUE(_manager->IsMembershipPackageActive(*Package(1), Core::TimeUtils::Now()));
  Testing::RunSeconds(30);
  EXPECT_THAT(expired, ::testing::ElementsAre(1));
}

TEST_F(MembershipsTest, AMembershipThatRunsOutAfterAnotherIsAnnouncedToo) {
  // The hourly one runs out in 30 seconds, the one paid each minute in 90: at the moment the first
  // ends it still counts as running, with nothing left, and must not stop the watch on the second.
  const int64_t now = Core::TimeUtils::Now();
  Start(
      Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}},"
             " {{membershipId: 6, startTime: 0, endTime: {1}, lastCollectedTime: 0}}]",
             now - 3600 + 30, now + 30));
  std::vector<int> expired;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  Testing::RunSeconds(45);
  EXPECT_THAT(expired, ::testing::ElementsAre(1));
  Testing::RunSeconds(60);
  EXPECT_THAT(expired, ::testing::ElementsAre(1, 6));
}

TEST_F(MembershipsTest, AListenerThatThrowsAtAnEndStopsNeitherTheOthersNorTheNextWatch) {
  const int64_t now = Core::TimeUtils::Now();
  Start(
      Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}},"
             " {{membershipId: 6, startTime: 0, endTime: {1}, lastCollectedTime: 0}}]",
             now - 3600 + 30, now + 30));
  Testing::AllowLoggedError("a listener's fault");
  std::vector<int> expired;
  const auto throwing = _manager->OnActiveMembershipExpired().Subscribe(
      Closure([](const Ref<IMembershipPackage>&) { throw Error("a listener's fault"); }));
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(Closure(
      [&](const Ref<IMembershipPackage>& package) { expired.push_back(package->MembershipId()); }));
  Testing::RunSeconds(105);
  EXPECT_THAT(expired, ::testing::ElementsAre(1, 6));
}

TEST_F(MembershipsTest, AManagerDisposedOfByAnExpiryWatchesNoMore) {
  const int64_t now = Core::TimeUtils::Now();
  Start(
      Format("[{{membershipId: 1, startTime: 0, endTime: {0}, lastCollectedTime: 0}},"
             " {{membershipId: 6, startTime: 0, endTime: {1}, lastCollectedTime: 0}}]",
             now - 3600 + 30, now + 30));
  int expired = 0;
  const auto subscription = _manager->OnActiveMembershipExpired().Subscribe(
      Closure([&](const Ref<IMembershipPackage>&) { ++expired, _manager->Dispose(); }));
  Testing::RunSeconds(120);
  EXPECT_EQ(expired, 1);
}

TEST_F(MembershipsTest, AMembershipsShopItemShowsTheFirstThingThatJoiningGives) {
  Start("[]");
  StoreProductMessage message;
  message.productImage = "club_icon";
  const auto product = CurrencyShop::StoreProductFactory::MakeStoreProduct(
      message, CurrencyShop::IAPProduct{.productId = "member.4", .price = "4.99"});
  const CurrencyShop::MembershipStoreProduct joined(product);
  EXPECT_EQ(joined.RewardAmount(), 3);
  EXPECT_EQ(joined.RewardAmountBeforeSale(), 3);
  EXPECT_EQ(joined.Image(), "club_icon") << "an item the registry lacks shows the product's image";

  const auto other = CurrencyShop::StoreProductFactory::MakeStoreProduct(
      message, CurrencyShop::IAPProduct{.productId = "member.9", .price = "4.99"});
  EXPECT_EQ(CurrencyShop::MembershipStoreProduct(other).RewardAmount(), 0);
}

// A lookup that misses gives the one null package, and the one null membership, of every miss.
TEST_F(MembershipsTest, EveryLookupThatMissesGivesTheOneSharedNullObject) {
  Start("[]");
  const auto missed = _manager->MembershipPackageForMembershipId(99);
  EXPECT_FALSE(missed->IsValid());
  EXPECT_EQ(missed, _manager->MembershipPackageForMembershipId(98));
  EXPECT_EQ(missed, _manager->MembershipPackageForProductId("no.such"));
  const auto users = New<UserMembershipInfo>();
  const auto nobody = users->GetUserMembership(*Package(1));
  EXPECT_EQ(nobody->MembershipId(), 0);
  EXPECT_EQ(nobody, users->GetUserMembership(*Package(2)));
}

TEST_F(MembershipsTest, WithoutAManagerNothingIsOffered) {
  MembershipPackageManagerFactory::SetMembershipPackageManager(nullptr);
  const auto none = MembershipPackageManagerFactory::GetMembershipPackageManager();
  EXPECT_FALSE(none->CanPurchaseMembership(0));
  EXPECT_FALSE(none->MembershipPackageForProductId("T.5")->IsValid());
  EXPECT_TRUE(none->CollectionCooldownTimeRemainingForAllMemberships(0).empty());
}

}  // namespace
}  // namespace Tarnix::Membership
