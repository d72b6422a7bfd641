/*
 * Pins down the exact entries that PlayerPrefsX writes into Settings, then checks that values
 * survive a round trip and that damaged entries are logged and read as empty. Going through
 * Settings directly lets a test see the raw entry or plant a broken one.
 */
#include "core/storage/player_prefs_x.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/storage/settings.h"
#include "protocol/messages/core/item_requirement.gen.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix::Core::PlayerPrefsX {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

TEST(PlayerPrefsX, StoredFormsAreFixed) {
  // All 32 low bits are set and no high one, so the halves are -1 and 0 as signed ints. The
  // default of 9 tells a stored 0 from a missing entry.
  SetLong("long", (int64_t{1} << 32) - 1);
  EXPECT_EQ(Settings::GetInt("long_lowBits"), -1);
  EXPECT_EQ(Settings::GetInt("long_highBits", 9), 0);
  SetIntArray("ints", {1, 256});
  EXPECT_EQ(Settings::GetString("ints"), "AQEAAAAAAQAA");
  SetStringArray("texts", {"ab", "", "c"});
  EXPECT_EQ(Settings::GetString("texts"), "AwIAAQ==|abc");
  // A stored 2 reads as false, even with a default of true.
  Settings::SetInt("flag", 2);
  EXPECT_FALSE(GetBool("flag", true));
}

TEST(PlayerPrefsX, ValuesComeBack) {
  SetLongArray("longs", {-1, INT64_MIN, 1234567890123});
  EXPECT_THAT(*GetLongArray("longs"), ElementsAre(-1, INT64_MIN, 1234567890123));
  // Covers a text with the separator in it, characters of several bytes, an empty text and the
  // longest length allowed.
  SetStringArray("texts", {"a|b", "😀é", "", std::string(255, 'x')});
  EXPECT_THAT(GetStringArray("texts"), ElementsAre("a|b", "😀é", "", std::string(255, 'x')));
  EXPECT_EQ(GetLong("absent", -5), -5);

  const auto message = New<ItemRequirementMessage>();
  message->itemId = 7;
  SetProtobufMessage("message", *message);
  EXPECT_EQ(GetProtobufMessage<ItemRequirementMessage>("message")->itemId, 7);
  EXPECT_FALSE(GetProtobufMessage<ItemRequirementMessage>("absent"));
}

TEST(PlayerPrefsX, DamagedEntriesAreLoggedAndReadAsEmpty) {
  Testing::ExpectLoggedError("Corrupt preference file for key");
  for (const char* entry : {"not Base64!", "!!!!|abc", "AwU=|abc", "/w=="}) {
    Settings::SetString("key", entry);
    EXPECT_THAT(GetStringArray("key"), IsEmpty()) << entry;
    EXPECT_FALSE(GetProtobufMessage<ItemRequirementMessage>("key")) << entry;
  }
  Settings::SetString("key", "not Base64!");
  EXPECT_THAT(GetIntArray("key"), IsEmpty());

  Testing::ExpectLoggedError("key is not a Int32 array");
  Settings::SetString("key", "AAAAAAA=");
  EXPECT_THAT(GetIntArray("key"), IsEmpty());

  Testing::ExpectLoggedError("key has invalid data.");
  // Stored as ints but asked for as longs, which gives no array at all rather than an empty one.
  SetIntArray("key", {1, 2, 3});
  EXPECT_FALSE(GetLongArray("key"));

  Testing::ExpectLoggedError("longer than 255");
  // One character past the limit refuses the whole array, and nothing is written under the key.
  EXPECT_FALSE(SetStringArray("long", {std::string(256, 'x')}));
  EXPECT_FALSE(Settings::HasKey("long"));
}

}  // namespace
}  // namespace Tarnix::Core::PlayerPrefsX
