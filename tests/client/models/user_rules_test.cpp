#include "client/rules/user_rules.h"

#include <gtest/gtest.h>

#include "client/models/quest_progress_dictionary.h"
#include "client/types/type_utils.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Core {
namespace {

struct Hat final : Object {
  int ItemId() const { return 7; }
  int MinLevel() const { return 5; }
};
const TypeRegistration<Hat, Object> kHat;
struct Headwear : Object {
  virtual int Size() const = 0;
};
struct Beret final : Headwear {
  int Size() const override { return 2; }
};
const TypeRegistration<Headwear, Object> kHeadwear;
const TypeRegistration<Beret, Headwear> kBeret;

class UserRulesTest : public Testing::EngineTest {
 protected:
  UserRulesTest() { UserInfo::Instance()->SetData(user); }
  Ref<UserInfoMessage> user = New<UserInfoMessage>();
};

TEST_F(UserRulesTest, LevelLimitsAreInclusiveAndAStartedQuestIgnoresItsMaximum) {
  MinLevelMatcher min;
  MaxLevelMatcher max;
  min.SetValueToCompare(5);
  max.SetValueToCompare(5);
  max.SetQuestId(3);
  for (const int level : {4, 5, 6}) {
    user->level = level;
    EXPECT_EQ(min.Matches(), level >= 5);
    EXPECT_EQ(max.Matches(), level <= 5);
    EXPECT_EQ(CriterionUserMeetsMinLevel<Ref<Hat>>().IsCriterionMet(New<Hat>()), level >= 5);
  }

  const auto progress = New<SharedQuestProgressMapMessage>();
  progress->data[3] = New<QuestProgressMessage>();
  QuestProgressDictionary::Instance()->SetData(progress);
  EXPECT_TRUE(max.Matches());
}

TEST_F(UserRulesTest, ItemsAreUnlockedByTheTextOfTheirId) {
  const CriterionItemIsUnlocked<Ref<Hat>> unlocked;
  EXPECT_FALSE(unlocked.IsCriterionMet(New<Hat>()));
  user->unlockedItemIds = {"7"};
  EXPECT_TRUE(unlocked.IsCriterionMet(New<Hat>()));
}

TEST_F(UserRulesTest, OnlyTestersAndDebugBuildsCanListTypes) {
  EXPECT_EQ(TypeUtils::ImplementationTypes<Hat>().size(), kDebugBuild ? 1u : 0u);
  user->isTestingUser = true;
  EXPECT_EQ(TypeUtils::ImplementationTypes<Hat>().size(), 1u);
  // Listed once, and kept.
  EXPECT_EQ(&TypeUtils::ImplementationTypes<Hat>(), &TypeUtils::ImplementationTypes<Hat>());
  EXPECT_EQ(&TypeUtils::AllAssemblyTypes(), &TypeUtils::AllAssemblyTypes());
  EXPECT_EQ(TypeUtils::kScoldAmount, 100);

  // The abstract class is left out; the concrete one below it is listed.
  const auto& headwear = TypeUtils::ImplementationTypes<Headwear>();
  ASSERT_EQ(headwear.size(), 1u);
  EXPECT_EQ(headwear[0]->id, typeid(Beret));
  EXPECT_TRUE(TypeUtils::ImplementationTypes<Object>().size() >= 2u);
}

}  // namespace
}  // namespace Tarnix::Core
