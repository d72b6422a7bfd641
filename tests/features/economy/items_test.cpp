/*
 * Tests weighted payout draws, the named pools a server delivers, item requirements, the plain
 * item list and the text distance used for openable objects. The draw tests build payouts from id
 * and weight pairs and search for a seed that gives the roll they want, so that each expected
 * payout can be worked out by hand. The pool test instead sends records through the client's model
 * delivery to the shared pool list, which the fixture binds under the same key.
 */
#include <gmock/gmock.h>

#include <climits>

#include "core/random/seeded_hash.h"
#include "features/economy/payouts/openable_object_util.h"
#include "features/economy/payouts/payout_pool.h"
#include "game_data/items/item_list.h"
#include "game_data/items/item_requirement.h"
#include "protocol/messages/core/payout.gen.h"
#include "tests/support/client/client_test.h"

namespace Tarnix::Core {
namespace {

using namespace Testing;

class ItemsTest : public ClientTest {
 protected:
  void LoadModels(GameContextController& context) override {
    Payouts::PayoutPoolListModel::Instance()->InitGameContextModel(context, kPoolsKey,
                                                                   CacheDataType::System, true);
  }
  static constexpr char kPoolsKey[] = "PayoutPoolList";
};

// Text and seed stay readable as plain fields, so that HashLeaving can compute the same hash that
// the pool draws with.
struct FixedHash final : IHashProvider {
  FixedHash(std::string text, int seed) : text(std::move(text)), seed(seed) {}
  std::string BaseHash() const override { return text; }
  int RandomSeed() const override { return seed; }
  std::string text;
  int seed;
};

Ref<PayoutMessage> PayoutRecord(int id, int weight) {
  const auto record = New<PayoutMessage>();
  record->payoutId = id;
  record->weight = weight;
  return record;
}

// Keeps the order of the pairs, which matters because a roll is counted off against the weights
// from first to last.
Payouts::PayoutList PayoutsOf(std::initializer_list<std::pair<int, int>> idsAndWeights) {
  Payouts::PayoutList payouts;
  for (const auto& [id, weight] : idsAndWeights)
    payouts.push_back(New<Payouts::Payout>(PayoutRecord(id, weight)));
  return payouts;
}

/// A box's text and seed whose hash leaves `remainder` when divided by `total`.
Ref<FixedHash> HashLeaving(int remainder, int total) {
  // Only the seed varies. The remainder has to be smaller than the total, since otherwise no seed
  // can match and the search has no other way to end.
  for (int seed = 0;; ++seed) {
    auto hash = New<FixedHash>("box:7", seed);
    if (MathUtils::ComputeHash(hash->text, hash->seed) % total == remainder) return hash;
  }
}

TEST_F(ItemsTest, APoolDrawsByItsHashSkippingWhatWeighsNothingAndTheServerCanRepeatIt) {
  // Weights 3, 0, 5, -2, 2 make 10: a roll of 3 lands past the first 3 on the third payout, and
  // a roll of 0 on the first.
  const auto payouts = PayoutsOf({{1, 3}, {2, 0}, {3, 5}, {4, -2}, {5, 2}});
  // Only positive weights count, so the rolls 0 to 2 belong to payout 1, 3 to 7 to payout 3, and 8
  // and 9 to payout 5. Rolls 3 and 7 are the two ends of the middle range, and 8 is the first one
  // past it.
  for (const auto& [roll, drawn] : {std::pair{3, 3}, {0, 1}, {8, 5}, {7, 3}}) {
    const auto hash = HashLeaving(roll, 10);
    Payouts::PayoutPool pool(payouts, hash);
    EXPECT_EQ(pool.SelectPayout()->PayoutId(), drawn) << "roll " << roll;
    EXPECT_EQ(pool.SelectPayout()->PayoutId(), drawn) << "the same draw every time";
  }

  // Without a hash there is nothing to roll with, and the draw gives an invalid payout that can
  // still be asked about, rather than throwing.
  Payouts::PayoutPool unseeded(payouts);
  EXPECT_FALSE(Payouts::IsValid(unseeded.SelectPayout()));
  const auto hash = HashLeaving(0, 10);
  // With no positive weight the total is 0, which can't be divided by, so the draw has to end
  // before it takes a remainder.
  EXPECT_FALSE(
      Payouts::IsValid(Payouts::PayoutPool(PayoutsOf({{1, 0}, {2, -1}}), hash).SelectPayout()));
  // A plain sum of these weights would be -1. With the negative one skipped the total is 4, and
  // every roll lands on payout 2.
  EXPECT_EQ(Payouts::PayoutPool(PayoutsOf({{1, -5}, {2, 4}}), hash).SelectPayout()->PayoutId(), 2);

  // Chosen by id, the first of two that share it; an id of 0 and a weight of 0 are still real.
  const Payouts::PayoutPool listed(PayoutsOf({{0, 0}, {6, 1}, {6, 2}}));
  EXPECT_TRUE(Payouts::IsValid(Payouts::IPayoutPoolExtensions::SelectPayout(listed, 0)));
  EXPECT_EQ(Payouts::IPayoutPoolExtensions::SelectPayout(listed, 6)->Weight(), 1);
  EXPECT_FALSE(Payouts::IsValid(Payouts::IPayoutPoolExtensions::SelectPayout(listed, 9)));
  // The null payout isn't equal even to itself, so two failed draws never pass for the same
  // payout.
  EXPECT_FALSE(Payouts::NullPayout::Instance()->Equals(*Payouts::NullPayout::Instance()));
}

TEST_F(ItemsTest, NamedPoolsFollowTheLastRecordOfEachIdAndSkipThoseWithoutPayouts) {
  StartClient();
  const auto pools = Payouts::PayoutPoolListModel::Instance();
  // An id that no record has named yet still gives a pool that can be used, just an empty one.
  EXPECT_TRUE(pools->GetPayoutPool(7)->GetPayoutList().empty());

  const auto pool = [](int id, std::vector<Ref<PayoutMessage>> payouts) {
    const auto record = New<PayoutPoolMessage>();
    record->poolId = id;
    record->payoutMessages = std::move(payouts);
    return record;
  };
  DeliverModels(
      {{kPoolsKey, New<PayoutPoolListMessage>(std::vector{
                       pool(7, {PayoutRecord(1, 1)}),
                       pool(7, {PayoutRecord(2, 1), PayoutRecord(3, 1)}), pool(8, {})})}});
  // Two payouts starting with id 2 show that the later record replaced the earlier one: merged,
  // they would be three and start with id 1.
  ASSERT_EQ(pools->GetPayoutPool(7)->GetPayoutList().size(), 2u);
  EXPECT_EQ(pools->GetPayoutPool(7)->GetPayoutList().front()->PayoutId(), 2);
  EXPECT_TRUE(pools->GetPayoutPool(8)->GetPayoutList().empty());
  EXPECT_FALSE(Payouts::IsValid(pools->GetPayoutPool(7)->SelectPayout())) << "no hash yet";
}

TEST_F(ItemsTest, ARequirementTakesWhatItStillNeedsAndGivesTheRestBack) {
  struct Case {
    int required, fulfilled, given, returned, after;
  };
  // What is taken is the count given, limited to what is still missing, and the rest is returned.
  // With 3 of 5 filled and 4 given, 2 are taken, 2 come back and the record ends at 5.
  for (const Case& c : {Case{5, 3, 4, 2, 5}, Case{5, 0, 2, 0, 2}, Case{5, 5, 3, 3, 5},
                        // One filled past its need, or a count below zero, takes nothing back.
                        Case{3, 5, 2, 2, 5}, Case{5, 3, -2, -2, 3},
                        // A need and a count from the server whose difference an int can't hold.
                        Case{INT_MAX, -1, 4, 0, 3}, Case{INT_MIN, INT_MAX, 4, 4, INT_MAX}}) {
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

// The plain list only stores items. Looking one up or checking an id throws until a derived list
// supplies it.
TEST_F(ItemsTest, AListOfPlainItemsHoldsWhatItIsGivenAndLeavesTheLookUpsToTheGame) {
  const auto list = New<Items::ItemList>();
  EXPECT_TRUE(list->Items().empty());
  EXPECT_THROW(list->LoadById(1), NotImplementedError);
  EXPECT_THROW(list->IsValid(1), NotImplementedError);
}

// A lower result means nearer: each edit adds 0.05, each character of the longest common run takes
// off 2, and each character before that run adds 0.1. The expected values widen float constants to
// double, because a double 0.05 differs from 0.05f by more than EXPECT_DOUBLE_EQ allows.
TEST(OpenableObjectUtilTest, ALongEarlyCommonRunMakesTextsNear) {
  using OpenableObjects::OpenableObjectUtil::StringDistance;
  // "chest" and "chests": one edit, a common run of 5 at 0.
  EXPECT_DOUBLE_EQ(StringDistance("chest", "chests"), double{0.05f} + double{-10.0f});
  // Both pairs are 6 edits apart with a common run of 4, so only its position decides: about -7.7
  // with the run at 0, against -7.1 with it at 6.
  EXPECT_LT(StringDistance("gold chest", "gold"), StringDistance("chest gold", "gold"));
  EXPECT_DOUBLE_EQ(StringDistance("", ""), 0.0);
  // Characters, not bytes: "é" is two bytes, and the common run "té" of two characters lies at
  // the second character.
  EXPECT_DOUBLE_EQ(StringDistance("été", "té"),
                   double{0.05f} + double{2 * -2.0f} + double{1 * 0.1f});
}

}  // namespace
}  // namespace Tarnix::Core
