/*
 * Checks that HasFlag is true as soon as the value and the flag share one bit.
 */
#include <gtest/gtest.h>

#include "core/types/enum_extensions.h"

namespace Tarnix::Core {
namespace {

enum class Sides { None = 0, Left = 1, Right = 2, Both = 3 };

TEST(EnumExtensionsTest, HasFlagAsksForAnyCommonBit) {
  using EnumExtensions::HasFlag;
  static_assert(HasFlag(Sides::Both, Sides::Left));
  EXPECT_TRUE(HasFlag(Sides::Left, Sides::Both)) << "the value needn't hold every bit of the flag";
  EXPECT_FALSE(HasFlag(Sides::Left, Sides::Right));
  // None has no bit to share, so it is never found.
  EXPECT_FALSE(HasFlag(Sides::Both, Sides::None));
}

}  // namespace
}  // namespace Tarnix::Core
