/*
 * Pins down how app ids compare: by text within one store, and not at all across stores.
 */
#include "client/config/app_ids.h"

#include <gtest/gtest.h>

#include <concepts>
#include <unordered_set>

namespace Tarnix::Core {
namespace {

TEST(AppIdsTest, IdsOfOneStoreCompareAndHashByTheirTextAndTheStoresDontMix) {
  // A breach stops the build, not the run.
  static_assert(!std::equality_comparable_with<AndroidAppId, AppleAppId>);
  // Equal texts must also hash alike, or the set could keep both.
  const std::unordered_set<AndroidAppId> ids{{"com.tarnix.prod.bingo"}, {"com.tarnix.prod.bingo"}};
  EXPECT_EQ(ids.size(), 1u);
  EXPECT_NE(AndroidAppId{"a"}, AndroidAppId{"b"});
}

}  // namespace
}  // namespace Tarnix::Core
