/*
 * Pins the byte-level behaviour of the message classes by decoding hex, encoding again and
 * comparing, with the errors for bytes or values that can't be handled. Further tests drive the
 * same encode and decode calls through buffers and slabs that threads keep and hand on, where a
 * mistake would show as damaged text. The last part covers records whose type is named in the
 * data: open fields inside a message, and the self-describing envelope that the factories open.
 * Hex strings are tags followed by values, a tag being the field number times eight plus the wire
 * type.
 */
#include <gmock/gmock.h>

#include <thread>

#include "base/slab_heap.h"
#include "base/slabs.h"
#include "message_yaml/message_yaml.h"
#include "protocol/message_factory.h"
#include "protocol/messages/bingo/lobby/lobby_events.gen.h"
#include "protocol/messages/core/assets/asset_manifest.gen.h"
#include "protocol/messages/core/collections.gen.h"
#include "protocol/messages/core/response.gen.h"
#include "protocol/messages/core/self_describing.gen.h"
#include "protocol/messages/core/self_describing.h"
#include "protocol/messages/core/user/news.gen.h"
#include "protocol/messages/dormant/puzzle/puzzle.gen.h"
#include "protocol/messages/live_ops/notice.gen.h"
#include "protocol/type_model.h"
#include "tests/protocol/hex.h"
#include "tests/support/base/expected_log.h"

namespace Tarnix {
namespace {

using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// Makes an empty message of the named type and reads the hex into it, so fields missing from the
// bytes show their defaults when it is written again. The name must be one that FindType knows, as
// the result is used unchecked; decoding errors pass through to the caller.
Ref<ProtobufMessage> Decode(std::string_view typeName, std::string_view hex) {
  Ref<ProtobufMessage> message = MessageYaml::FindType(typeName)->make();
  message->Deserialize(FromHex(hex));
  return message;
}

std::string HexOf(std::string_view text) {
  return ToHex(Bytes(text.begin(), text.end()));
}

// A row's input may use forms that the writer doesn't produce, such as groups, packed runs,
// doubles for floats or repeated fields. Decoding accepts them and encoding settles on a single
// form, so read and written often differ.
TEST(WireRules, WhatIsReadIsWrittenBackInTheOneForm) {
  const struct {
    const char* rule;
    const char* type;
    // For example, 10 01 10 02 gives an ErrorMessage field 2 twice, and the later 2 is kept. A
    // group such as 0B 08 03 0C (field 1 opened, its content, field 1 closed) is read like the
    // length-prefixed 0A 02 08 03.
    const char* read;
    // Besides what was read, this lists the numbers and flags written at their defaults: the
    // ErrorMessage above comes out as 10 02 18 00, with field 3 added as zero and its unset text
    // left out. A negative int32 is widened to 64 bits, so -1 read from five bytes is written in
    // ten.
    const char* written;
  } kCases[] = {
      {"zeros are written", "SoundSettingsMessage", "08 00 10 00", "08 00 10 00"},
      {"defaults stay", "GameSettingsMessage", "", "08 01"},
      {"the last number wins", "ErrorMessage", "10 01 10 02", "10 02 18 00"},
      {"an empty string survives", "ErrorMessage", "0A 00", "0A 00 10 00 18 00"},
      {"a negative number takes ten bytes", "IntArrayMessage", "08 FF FF FF FF 0F",
       "08 FF FF FF FF FF FF FF FF FF 01"},
      {"fixed integers", "IntArrayMessage", "0D 05 00 00 00 09 06 00 00 00 00 00 00 00",
       "08 05 08 06"},
      {"a double as a float", "IntToFloatDictionaryMessage", "08 01 11 00 00 00 00 00 00 F0 3F",
       "08 01 15 00 00 80 3F"},
      {"packed, then a new run", "IntArrayMessage", "0A 02 01 02 08 03", "08 01 08 02 08 03"},
      {"a list message keeps its last run", "VisitedRoomIdListMessage", "08 01 10 00 08 02 08 03",
       "08 02 08 03"},
      {"bytes append", "SelfDescribingProtobufMessage", "12 01 61 12 01 62", "12 02 61 62"},
      {"sub-records merge", "VisitRoomChangeEventMessage", "0A 02 08 03 0A 02 10 04",
       "0A 04 08 03 10 04 10 00"},
      {"a sub-record as a group", "VisitRoomChangeEventMessage", "0B 08 03 0C 10 07",
       "0A 04 08 03 10 00 10 07"},
      {"a run of groups", "CriteriaAndMessage", "13 14 13 14", "08 00 12 00 12 00"},
      {"unknown fields of every wire type", "IntArrayMessage",
       "10 01 19 00 00 00 00 00 00 00 00 22 01 00 2B 33 34 08 09 2C 3D 00 00 00 00 08 07", "08 07"},
      {"a repeated key takes its later value", "IntToIntDictionaryMessage",
       "08 01 08 02 08 02 10 0A 10 14 10 15", "08 01 08 02 10 0A 10 15"},
      {"surplus keys go", "IntToIntDictionaryMessage", "08 01 08 02 10 0A", "08 01 10 0A"},
      {"a repeated text key takes its later value", "StringToStringDictionaryMessage",
       "0A 01 61 0A 01 62 0A 01 62 12 01 31 12 01 32 12 01 33",
       "0A 01 61 0A 01 62 12 01 31 12 01 33"},
      {"a later run of text keys replaces the earlier", "StringToStringDictionaryMessage",
       "0A 01 61 0A 01 62 12 01 31 12 01 32 0A 01 63", "0A 01 63 12 01 31"},
      {"text values without keys", "StringToStringDictionaryMessage", "12 01 31", ""},
      {"keys without values", "IntToIntDictionaryMessage", "08 01", ""},
      {"a dictionary is replaced, not merged", "InstalledBinaryListMessage",
       "12 04 08 01 10 02 12 04 08 03 10 04", "12 04 08 03 10 04"},
      {"a dictionary keeps the side left out", "InstalledBinaryListMessage",
       "12 04 08 01 10 02 12 02 10 04 12 00", "12 04 08 01 10 04"},
      {"a map entry without a value", "AssetManifestMessage", "12 03 0A 01 61",
       "12 05 0A 01 61 10 00"},
      {"parallel lists come out each in one run, in field order", "FPSSampleMessage",
       "20 01 28 05 35 00 00 80 3F 22 01 02 28 06",
       "0D 00 00 00 00 15 00 00 00 00 1D 00 00 00 00 20 01 20 02 28 05 28 06 35 00 00 80 3F "
       "3D 00 00 00 00 45 00 00 00 00 4D 00 00 00 00 55 00 00 00 00 5D 00 00 00 00"},
      {"a sample's zero times and false flags are written", "LoadTimeEventMessage", "",
       "10 00 18 00 20 00 30 00 38 00 40 00"},
      {"a product writes its seven numbers, zeros and all", "StoreProductMessage", "",
       "10 00 18 00 20 00 28 00 30 00 38 00 50 00"},
      {"a catalogue keeps the products of its last run", "StoreProductListMessage",
       "0A 03 0A 01 61 12 00 0A 03 0A 01 62",
       "0A 11 0A 01 62 10 00 18 00 20 00 28 00 30 00 38 00 50 00 12 00"},
      {"a pack writes its numbers and no content", "BundlePackMessage", "",
       "10 00 20 00 28 00 38 00 48 00 50 00 58 00 68 00 70 00 78 00"},
      {"a pack's criteria", "BundlePackCriteriaMessage", "", "08 00 10 00 20 00"},
      {"the player's pack", "UserBundlePackMessage", "", "08 00 10 00 18 00"},
      {"the packs' model", "BundlePacksInfoMessage", "", "18 00"},
      {"a pack's price goes as eight bytes", "BundlePackDisplayInfoMessage", "",
       "10 00 18 00 31 00 00 00 00 00 00 00 00 40 00"},
      {"featured items packed, then a new run, add up", "BundlePackDisplayInfoMessage",
       "62 02 05 06 60 07", "10 00 18 00 31 00 00 00 00 00 00 00 00 40 00 60 05 60 06 60 07"},
      {"an offer count", "UserBundlePackOfferCountMessage", "08 0C", "08 0C 10 00"},
      {"a bundle of samples has no envelope until one is given",
       "PerformanceTrackingChangeEventMessage", "", ""},
      {"a power-up package writes its item", "PowerUpPackageMessage", "", "08 00"},
      {"the power-up packages' lists", "PowerUpPackageListsMessage", "", ""},
      {"the free power-ups' notice", "FreePowerUpNoticeMessage", "", ""},
      {"power-up packages add up across runs, in the order read", "PowerUpPackageListsMessage",
       "12 02 08 01 0A 02 08 05 12 02 08 02 12 02 08 03",
       "0A 02 08 05 12 02 08 01 12 02 08 02 12 02 08 03"},
      {"an event's definition writes its id and flag, and no list", "LevelProgressionEventMessage",
       "", "08 00 20 00"},
      {"the flag of a level-progression event", "LevelProgressionEventMessage", "20 01",
       "08 00 20 01"},
      {"chest positions read packed go unpacked, headers one a field",
       "LevelProgressionEventMessage", "12 02 05 06 2A 01 61 2A 01 62",
       "08 00 10 05 10 06 20 00 2A 01 61 2A 01 62"},
      {"a player's progress in an event", "LevelProgressionEventProgressMessage", "",
       "08 00 10 00 18 00 20 00"},
      {"a replay event writes its seven numbers", "ReplayEventMessage", "",
       "08 00 18 00 20 00 28 00 48 00 50 00 58 00"},
      {"the payer buckets' probability goes as eight bytes", "ReplayEventPayerBucketsMessage", "",
       "08 00 10 00 19 00 00 00 00 00 00 00 00 20 00 28 00 30 00"},
      {"a tier with an empty reward list", "ReplayEventRewardTierDictionaryMessage",
       "0A 01 78 12 00", "0A 01 78 12 00"},
      {"leaderboard rewards", "ReplayEventLeaderboardRewardsMessage", "08 01 12 05 0A 01 78 12 00",
       "08 01 12 05 0A 01 78 12 00"},
      {"solo rewards, laid out as the leaderboard's", "ReplayEventSoloRewardsMessage",
       "08 01 12 05 0A 01 78 12 00", "08 01 12 05 0A 01 78 12 00"},
  };
  for (const auto& [rule, type, read, written] : kCases) {
    EXPECT_EQ(ToHex(Decode(type, read)->Serialize()), written) << rule;
  }
}

// The lists that carry a map are made for one encode or decode; a decode whose bytes carry one of
// them pairs it with the other side of the map as it stood.
TEST(WireRules, ADictionaryCarriesItsMapAsTwoListsMadeForEachEncodeAndDecode) {
  auto dictionary = New<IntToIntDictionaryMessage>();
  // A key keeps the place of its first insertion when it is assigned again: 3 stays ahead of 1 and
  // only its value changes, from 30 to 31. The order matters below, because the wire carries keys
  // and values as separate runs that are matched by position.
  dictionary->data[3] = 30;
  dictionary->data[1] = 10;
  dictionary->data[3] = 31;
  std::vector<int32_t> keys;
  std::vector<int32_t> values;
  dictionary->BeforeProtbufSerialize([&](int32_t key) { keys.push_back(key); },
                                     [&](int32_t value) { values.push_back(value); });
  EXPECT_THAT(keys, ::testing::ElementsAre(3, 1));
  EXPECT_THAT(values, ::testing::ElementsAre(31, 10));
  // Keys first, as field 1, then values as field 2: 3, 1, then 31 (1F) and 10 (0A).
  EXPECT_EQ(ToHex(dictionary->Serialize()), "08 03 08 01 10 1F 10 0A");

  // The engine's pair saves the state as the two lists and loads it from them.
  keys = {9};
  // Both lists hold something already, a stray 9 and the values from the callbacks. The call has
  // to replace their content, or the 9 would stay and the values would appear twice.
  dictionary->OnBeforeSerialize(keys, values);
  EXPECT_THAT(keys, ::testing::ElementsAre(3, 1));
  EXPECT_THAT(values, ::testing::ElementsAre(31, 10));
  auto loaded = New<IntToIntDictionaryMessage>();
  loaded->data[7] = 70;
  keys = {1, 2, 2, 4};
  values = {10, 20, 21};
  // Pairs are made by position: 1 with 10, 2 with 20, then 2 with 21, which overwrites. The 4 has
  // no value and is dropped, and the earlier entry 7 goes because loading replaces the map.
  loaded->OnAfterDeserialize(keys, values);
  EXPECT_THAT(loaded->data.Keys(), ::testing::ElementsAre(1, 2));
  EXPECT_THAT(loaded->data.Values(), ::testing::ElementsAre(10, 21));

  // Each row is decoded over the map {3: 31, 1: 10}. Keys 5 and 6 alone take over the old values
  // by position; a lone value 7 pairs with the first old key, 3, and drops the 1; a third key
  // finds no value and goes. 18 01 is an unknown field and changes nothing.
  const struct {
    const char* bytes;
    std::vector<int32_t> keys;
    std::vector<int32_t> values;
  } kOneSide[] = {
      {"08 05 08 06", {5, 6}, {31, 10}},
      {"10 07", {3}, {7}},
      {"08 05 08 06 08 08", {5, 6}, {31, 10}},
      {"18 01", {3, 1}, {31, 10}},
  };
  for (const auto& [bytes, expectedKeys, expectedValues] : kOneSide) {
    // A message of its own for each row, as decoding changes the map that it starts from.
    auto decoded = New<IntToIntDictionaryMessage>(dictionary->data);
    decoded->Deserialize(FromHex(bytes));
    EXPECT_EQ(decoded->data.Keys(), expectedKeys) << bytes;
    EXPECT_EQ(decoded->data.Values(), expectedValues) << bytes;
  }
  auto texts = New<StringToStringDictionaryMessage>();
  texts->data["a"] = "x";
  texts->Deserialize(FromHex("0A 01 62"));
  EXPECT_THAT(texts->data.Keys(), ::testing::ElementsAre("b"));
  EXPECT_THAT(texts->data.Values(), ::testing::ElementsAre("x"));
}

TEST(WireRules, BadBytesAreADecodingError) {
  // The error is a part of the expected message, not the whole.
  const struct {
    const char* type;
    // Some rows worked out: 10 80 has the continuation bit set and no byte after it. 10 80 80 80
    // 80 10 puts 16 at bit 28, which is 2 to the 32nd, one more than 32 bits hold. 10 80 80 02 is
    // 2 << 14, or 32768, too much for field 2 of QuestTaskMessage. 2C closes a group of field 5
    // that was not opened, and 2B opens one that nothing closes.
    const char* bytes;
    // A map field is stricter than the dictionary messages above: a second entry for the same key
    // is an error ("already holds") rather than a later value that wins, and an entry without a
    // key is refused, while one without a value is read as zero.
    const char* error;
  } kCases[] = {
      {"ErrorMessage", "10 80", "ends in the middle"},
      {"ErrorMessage", "0A FF FF FF FF 7F 61", "ends in the middle"},
      {"VisitRoomChangeEventMessage", "0A 01 08 03", "ends in the middle"},
      {"ErrorMessage", "08 01", "wire type"},
      {"ErrorMessage", "00 01", "invalid number"},
      {"ErrorMessage", "2C", "wire type"},
      {"ErrorMessage", "2B 08 01", "never closed"},
      {"ErrorMessage", "10 80 80 80 80 10", "doesn't fit"},
      {"LongArrayMessage", "08 FF FF FF FF FF FF FF FF FF 02", "doesn't fit"},
      {"QuestTaskMessage", "10 80 80 02", "doesn't fit"},
      {"IntArrayMessage", "08 01 0A 01 02", "wire type"},
      {"SoundSettingsMessage", "08 02", "Unexpected boolean value"},
      {"ErrorMessage", "18 07",
       "No Tarnix.Core.API.ErrorMessage+ErrorType enum is mapped to the wire-value 7"},
      {"AssetManifestMessage", "12 02 10 01", "no key"},
      {"AssetManifestMessage", "12 03 0A 01 61 12 03 0A 01 61", "already holds"},
      {"TileSlotMessage", "1A 05 20 01 42 01 58", "Unable to resolve type: X"},
      {"TileSlotMessage", "1A 02 52 00", "before its type"},
      {"TileSlotMessage", "1A 04 18 01 52 00", "never introduced"},
      {"TileSlotMessage", "1A 02 10 01", "reference-tracking was not expected"},
      // An object key is refused at the record's end, after what else is wrong with it.
      {"TileSlotMessage", "1A 07 10 01 20 01 42 01 58", "Unable to resolve type: X"},
  };
  for (const auto& each : kCases) {
    EXPECT_THAT([&] { Decode(each.type, each.bytes); },
                ThrowsMessage<DecodeError>(HasSubstr(each.error)))
        << each.type << ": " << each.bytes;
  }
}

TEST(WireRules, NestingIsBounded) {
  // 0x2B opens a group of field 5 (5 << 3 | 3), so this is 100,000 groups, one inside the other.
  // Skipping them must end in an error before the stack runs out.
  const Bytes openGroups(100'000, 0x2B);
  EXPECT_THROW(New<ErrorMessage>()->Deserialize(openGroups), DecodeError);

  auto outer = New<TileSlotMessage>();
  for (int i = 0; i < 200; ++i) {
    auto next = New<TileSlotMessage>();
    // exchange hands back the old outer and puts next in its place, so the chain grows from the
    // outside: after the loop outer holds 200 more messages, one within the other.
    next->tile = std::exchange(outer, next);
  }
  // Encoding happens inside the lambda too, and the matcher accepts just a DecodeError: a chain of
  // this depth can be written, and it is the reader that turns it down.
  EXPECT_THAT([&] { New<TileSlotMessage>()->Deserialize(outer->Serialize()); },
              ThrowsMessage<DecodeError>(HasSubstr("nested too deeply")));

  // A message that contains itself would be written without end, so the writer has to notice the
  // loop. The assignment also lets the chain of 200 go.
  outer->tile = outer;
  EXPECT_THAT([&] { outer->Serialize(); },
              ThrowsMessage<EncodeError>(HasSubstr("Possible recursion detected (offset: 1 ")));
  // Breaks the loop by hand: a message that holds a reference to itself would otherwise outlive
  // the test.
  outer->tile = nullptr;
}

TEST(WireRules, LengthsOfEverySizeSurvive) {
  // A varint length takes one byte up to 127 and two up to 16,383. The sizes straddle these steps
  // for the session around the token: 126 characters with a tag and a length byte make at least
  // 128, and 16,381 with a tag and two length bytes make at least 16,384. The large one goes far
  // beyond both.
  for (const size_t size : {124, 125, 126, 4090, 16'380, 16'381, 3'000'000}) {
    auto result = New<CallResultMessage>();
    result->session = New<SessionMessage>();
    // The different last letter shows up a text that was cut short or shifted, which a run of one
    // letter could hide in part.
    result->session->token = std::string(size - 1, 'a') + "z";
    result->serverTime = 7;
    const auto read = ProtobufMessage::Deserialize<CallResultMessage>(result->Serialize());
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts on a failure, up to
    // three million characters each.
    EXPECT_TRUE(read->session->token == result->session->token) << size;
    EXPECT_EQ(read->serverTime, 7);
  }
}

// A thread keeps the buffer that a long writing outgrew for the next: what lay in it before must
// not show through, whatever the sizes that follow each other.
TEST(WireRules, LongWritingsInTheThreadsKeptBufferComeOutAsOnANewThread) {
  std::vector<Ref<ResponseMessage>> responses;
  // Long and short by turns, so that a short writing follows a longer one in the same buffer and a
  // longer one has to outgrow it again.
  for (const size_t count : {3'000, 200, 5'000, 40, 3'000}) {
    auto response = New<ResponseMessage>();
    for (size_t i = 0; i < count; ++i) {
      response->modelKeys.push_back(std::string(20 + i % 90, static_cast<char>('a' + i % 26)));
      // The fill byte depends on count as well as on i, so what one response leaves behind differs
      // from what the next writes there: at i = 0 it is 184 for 3,000, 200 for 200 and 136 for
      // 5,000 (each modulo 256).
      response->modelValues.push_back(Bytes(10 + i % 70, static_cast<uint8_t>(count + i)));
    }
    responses.push_back(response);
  }
  std::vector<Bytes> fresh;
  for (const auto& response : responses) {
    // A new thread has no kept buffer from earlier writings, which makes its output the reference.
    // Joining at once keeps push_back free of races and leaves fresh in the order of responses.
    std::thread([&] { fresh.push_back(response->Serialize()); }).join();
  }
  // The second round begins with the buffer as the last response of the first left it, a state
  // that the first round doesn't start from.
  for (int round = 0; round < 2; ++round) {
    for (size_t i = 0; i < responses.size(); ++i) {
      EXPECT_TRUE(responses[i]->Serialize() == fresh[i]) << round << " " << i;
    }
  }
}

// Bytes taken from a text of the very record that they are read into overlap the text that they
// replace: it must still come out as they said.
TEST(WireRules, ARecordReadFromItsOwnTextComesOutWhole) {
  for (const size_t size : {3, 15, 40, 1000}) {
    auto inner = New<SessionMessage>();
    inner->token = std::string(size, 'q') + "end";
    const Bytes bytes = inner->Serialize();
    auto session = New<SessionMessage>();
    session->token.assign(bytes.begin(), bytes.end());
    // With this much capacity the decoded text fits where the encoded bytes lie, so assigning it
    // needs no new buffer and may write over its own source. The reserve must come before data()
    // is taken below, since it can move the text.
    session->token.reserve(4 * bytes.size());
    session->Deserialize(
        std::span(reinterpret_cast<const uint8_t*>(session->token.data()), session->token.size()));
    EXPECT_EQ(session->token, inner->token) << size;
  }
}

// A thread keeps the buffers of the texts and byte lists of the messages that it drops, and reads
// the next ones into them: whichever buffer a text lands in, it must come out whole.
TEST(WireRules, TextsAndBytesReadIntoKeptBuffersComeOutWhole) {
  // Mostly numbers at or next to a power of two, where an off-by-one in a buffer's capacity would
  // show, with a few in between and one far larger.
  const size_t kSizes[] = {15, 16, 17, 31, 32, 33, 63, 64, 65, 200, 1000, 4095, 4096, 4097, 70'000};
  // A dictionary's entries are kept whole, texts and all, for the next one: more entries, then
  // fewer, then more again, and a small one after a large one, which leaves it for the next.
  const size_t kEntries[] = {5, 15, 40, 7, 17, 60, 16, 33, 900, 20, 500};
  // Messages made and read in one round are dropped at its end, so the buffers they give back are
  // there for the next round.
  for (size_t round = 0; round < std::size(kEntries); ++round) {
    auto dictionary = New<StringToStringDictionaryMessage>();
    auto response = New<ResponseMessage>();
    for (size_t i = 0; i < kEntries[round]; ++i) {
      // Each round shifts the sizes, so that a text meets buffers kept for shorter and longer ones.
      const size_t size = kSizes[(i + round) % std::size(kSizes)];
      const char letter = static_cast<char>('a' + (i + round) % 26);
      // The number at the end keeps the keys distinct. Sizes repeat every 15 entries and letters
      // every 26, so without it entries 0 and 390 would have the same key in the round of 900.
      dictionary->data.Add(std::string(size, letter) + std::to_string(i),
                           std::string(size, letter));
      // Adding round moves these texts off the dictionary's sizes, so the two messages don't ask
      // for quite the same lengths.
      response->modelKeys.push_back(std::string(size + round, letter));
      response->modelValues.push_back(Bytes(size, static_cast<uint8_t>(i)));
    }
    const auto readDictionary =
        ProtobufMessage::Deserialize<StringToStringDictionaryMessage>(dictionary->Serialize());
    const auto readResponse = ProtobufMessage::Deserialize<ResponseMessage>(response->Serialize());
    EXPECT_TRUE(readDictionary->data.Keys() == dictionary->data.Keys()) << round;
    EXPECT_TRUE(readDictionary->data.Values() == dictionary->data.Values()) << round;
    EXPECT_TRUE(readResponse->modelKeys == response->modelKeys) << round;
    EXPECT_TRUE(readResponse->modelValues == response->modelValues) << round;
  }
}

// What a thread keeps goes to the others when it ends, and the next new thread reads into it: the
// texts read into those buffers, on threads other than the ones that made them, must come out
// whole too.
TEST(WireRules, BuffersKeptByOtherThreadsReadWhole) {
  auto response = New<ResponseMessage>();
  for (size_t i = 0; i < 3'000; ++i) {
    // 37 and 900 have no common factor, so each run of 900 entries goes through all the sizes from
    // 16 to 915 once, in a scattered order.
    const size_t size = 16 + (i * 37) % 900;
    response->modelKeys.push_back(std::string(size, static_cast<char>('a' + i % 26)));
    response->modelValues.push_back(Bytes(size, static_cast<uint8_t>(i)));
  }
  const Bytes bytes = response->Serialize();
  // Many at once, more than one thread's room.
  std::vector<Ref<ResponseMessage>> kept;
  for (int round = 0; round < 8; ++round) {
    // Set on the other thread and looked at after join, which orders the two, so no lock is
    // needed.
    bool whole = false;
    std::thread([&] {
      for (int i = 0; i < 3; ++i)
        kept.push_back(ProtobufMessage::Deserialize<ResponseMessage>(bytes));
      // A fourth reply, read while the three in kept still hold their buffers. It goes when the
      // thread's function ends, whereas the three outlive the thread and are dropped by the main
      // one.
      const auto read = ProtobufMessage::Deserialize<ResponseMessage>(bytes);
      whole = read->modelKeys == response->modelKeys && read->modelValues == response->modelValues;
    }).join();
    EXPECT_TRUE(whole) << round;
    // Dropped here, on this thread, beyond what it keeps for itself.
    kept.clear();
    // Now this thread reads in its turn, with the buffers from the other thread's messages among
    // those it may draw on.
    const auto read = ProtobufMessage::Deserialize<ResponseMessage>(bytes);
    EXPECT_TRUE(read->modelKeys == response->modelKeys) << round;
    EXPECT_TRUE(read->modelValues == response->modelValues) << round;
  }
}

// A message may go after its thread has handed on what it kept, with a thread's or the
// program's statics: it gives its texts back to nothing that has gone.
TEST(WireRules, MessagesDroppedAfterTheirThreadsSparesWentGoQuietly) {
  // Texts this long don't fit inside the string object itself, so each has a buffer on the heap to
  // give back.
  auto dictionary = New<StringToStringDictionaryMessage>();
  for (int i = 0; i < 40; ++i) {
    dictionary->data.Add("a key long enough to need a buffer " + std::to_string(i),
                         "and a value long enough as well " + std::to_string(i));
  }
  const Bytes bytes = dictionary->Serialize();
  // The thread is the test: its thread_local objects are destroyed as it ends, in the reverse
  // order of their construction, and join returns after that. Three messages are still in late by
  // then, and a buffer given back to a store that has gone would do its harm there.
  std::thread([&] {
    // Made before the thread keeps anything, so gone after what it kept.
    thread_local std::vector<Ref<StringToStringDictionaryMessage>> late;
    for (int round = 0; round < 3; ++round) {
      late.push_back(ProtobufMessage::Deserialize<StringToStringDictionaryMessage>(bytes));
    }
    late.erase(late.begin());  // kept whole, for the next
    // Read after one message was dropped, so that the thread has a spare to read into and its
    // store is in use before the thread ends.
    late.push_back(ProtobufMessage::Deserialize<StringToStringDictionaryMessage>(bytes));
    EXPECT_EQ(late.back()->data.Values(), dictionary->data.Values());
  }).join();
}

// A large reply's records are carved side by side from slabs, which go back when their last record
// does: the records that are kept, and only they, must stay whole while the rest of their reply
// goes, on another thread, and the slabs are read into again.
TEST(WireRules, RecordsKeptPastALargeReplyStayWholeAsTheRestGo) {
  // The text follows from the number alone, and a model carries that number as its code, so a kept
  // model can be checked later without the list it came from.
  const auto message = [](size_t i) { return "the model numbered " + std::to_string(i); };
  auto response = New<ResponseMessage>();
  size_t bytes = 0;
  for (size_t i = 0; i < 4'000; ++i) {
    auto record = New<SelfDescribingProtobufMessage>();
    record->messageType = "Tarnix.Core.API.ErrorMessage";
    // Two layers are encoded here: the error's bytes go into the envelope's messageData, and the
    // envelope's own bytes become one model value of the response.
    record->messageData = New<ErrorMessage>(message(i), static_cast<int32_t>(i))->Serialize();
    response->modelKeys.push_back("key " + std::to_string(i));
    response->modelValues.push_back(record->Serialize());
    bytes += response->modelValues.back().size();
  }
  // A precondition rather than a result: below kLargeWork the reply doesn't count as large, and
  // the slab checks that follow would have no footing.
  ASSERT_GE(bytes, SlabScope::kLargeWork);
  const Bytes reply = response->Serialize();
  // The decoded response is local and goes when this returns, while the models live on, so they
  // must not point into its bytes. The scope covers the opening of the models and closes before
  // the caller uses them.
  const auto readModels = [&reply] {
    const auto read = ProtobufMessage::Deserialize<ResponseMessage>(reply);
    const SlabScope slabs(reply.size());
    std::vector<Ref<ErrorMessage>> models;
    for (const Bytes& value : read->modelValues) {
      models.push_back(Cast<ErrorMessage>(GetContainedMessage(std::span<const uint8_t>(value))));
    }
    return models;
  };

  // Slabs may be in use already from earlier work, so the check at the end is made against this
  // count and not against zero.
  const int64_t slabsBefore = Detail::Slabs::InUse();
  std::vector<Ref<ErrorMessage>> kept;
  for (int round = 0; round < 4; ++round) {
    std::vector<Ref<ErrorMessage>> models;
    // Made on one thread and dropped on another further down: the slabs have to cope with a
    // release from a thread that didn't carve them.
    std::thread([&] { models = readModels(); }).join();
    ASSERT_EQ(models.size(), 4'000u);
    // Shows that the records did come from a slab. Without this the test could pass on ordinary
    // allocations and prove nothing.
    ASSERT_NE(models.front().Identity()->slab, nullptr);
    // Their texts beside them, where the program's allocator carves.
    EXPECT_EQ(Detail::Slabs::Holds(models.front()->message.data()),
              Detail::SlabHeap::CarvesBuffers());
    // A stride of 701 picks six models a round, from places far apart, and starting at round
    // shifts the picks by one: 0, 701 to 3,505, then 1, 702 to 3,506. After four rounds 24 are
    // kept.
    for (size_t i = static_cast<size_t>(round); i < models.size(); i += 701) {
      kept.push_back(models[i]);
    }
    // The rest go here, and the next round reads into their slabs.
    models.clear();
    // Goes over the models from earlier rounds too, since it is their slabs' neighbours that have
    // been released and carved anew in the meantime.
    for (const Ref<ErrorMessage>& model : kept) {
      EXPECT_EQ(model->message, message(static_cast<size_t>(model->code))) << round;
    }
  }
  {
    // Read on this thread, which so gets a slab of its own to carve from: the one extra in the
    // bound below. At worst each of the 24 kept models holds a slab by itself, so the count may
    // rise by 25 at most.
    const std::vector<Ref<ErrorMessage>> again = readModels();
    EXPECT_EQ(again[3'999]->message, message(3'999));
  }
  // Only the kept records' slabs stay, and the one that this thread carves from.
  EXPECT_LE(Detail::Slabs::InUse(), slabsBefore + static_cast<int64_t>(kept.size()) + 1);
}

TEST(WireRules, WhatTheWireCannotCarryIsRefused) {
  auto dictionary = New<IntToIntArrayDictionaryMessage>();
  // A missing value can't be told apart on the wire from an empty message, so a null in a map is
  // an error. The list of gifts below is treated alike.
  dictionary->data = {{1, nullptr}, {2, New<IntArrayMessage>()}};
  EXPECT_THROW(dictionary->Serialize(), EncodeError);

  auto news = New<NewsMessage>();
  news->receivedGifts = {nullptr};
  EXPECT_THROW(news->Serialize(), EncodeError);

  auto error = New<ErrorMessage>();
  // 9 has no wire value. Position 3 in the message is where the writer stood: field 2 as 10 00 and
  // the tag 18 of the enum's field were out, the unset text having written nothing.
  error->errorType = static_cast<ErrorMessage::ErrorType>(9);
  EXPECT_THAT([&] { error->Serialize(); },
              ThrowsMessage<EncodeError>("No wire-value is mapped to the enum "
                                         "Tarnix.Core.API.ErrorMessage+ErrorType.9 at position 3"));

  auto patching = New<PatchingMessage>();
  // Here the null is dropped without an error, so elements behind it move up: the array at index 1
  // is written first and would be read back at index 0.
  patching->patchedIndicesValues = {nullptr, New<IntArrayMessage>()};
  EXPECT_EQ(ToHex(patching->Serialize()), "22 00") << "an array merely leaves the element out";
}

TEST(WireRules, OpenTypesAreNamedOnceAndThenNumbered) {
  // The first and third notice share a type and the second differs, the least that shows both a
  // new name and a reference to an earlier one.
  const auto notices = MessageYaml::Parse<DisplayNoticesMessage>(
      "displayNotices: [MandatoryNoticeMessage: ~, FreePowerUpNoticeMessage: ~, "
      "MandatoryNoticeMessage: ~]");
  // Gives the hex of a type's full name with its library, as it stands in the stream, and then 52,
  // the tag of field 10, which holds the record itself.
  const auto introduction = [&](int index, std::string_view library) {
    const std::string name = notices->displayNotices[index]->GetSerializationKey() + ", " +
                             std::string(library) +
                             ", Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";
    return HexOf(name) + " 52";
  };

  const std::string hex = ToHex(notices->Serialize());
  // A type met for the first time gets a number in field 4 (20 01, then 20 02) and its name in
  // field 8 (42). The third notice has field 3 instead (18 01), which points back to number 1, and
  // no name. Hex digits and spaces mean nothing special in a regular expression, so the names need
  // no escaping.
  EXPECT_THAT(hex, ::testing::MatchesRegex(
                       "0A .* 20 01 42 (.. )+" + introduction(0, "QzProtobufSharedMessages") +
                       ".* 20 02 42 (.. )+" + introduction(1, "QzProtobufAppMessages") +
                       ".* 0A .. 18 01 52 .*"));
  EXPECT_EQ(ToHex(notices->Serialize()), hex) << "each encoding numbers afresh";

  const auto read = ProtobufMessage::Deserialize<DisplayNoticesMessage>(FromHex(hex));
  ASSERT_EQ(read->displayNotices.size(), 3);
  for (size_t i = 0; i < 3; ++i) {
    // Types are compared by address: a type has a single MessageType object, so a copy with equal
    // content would not do.
    EXPECT_EQ(&read->displayNotices[i]->MetaType(), &notices->displayNotices[i]->MetaType());
  }
}

// A record that the model has no key for, as a handler of the type-name event could name.
Ref<ProtobufMessage> MakeStray();
// The type needs the address of MakeStray, MakeStray makes a StrayMessage, and its constructor
// needs the type. Declaring the function first and defining it after the class breaks the circle.
constinit const MessageType kStrayType{"Tarnix.Tests.StrayMessage",
                                       MessageShape::Record,
                                       MessageModule::Shared,
                                       false,
                                       {},
                                       &MakeStray};

class StrayMessage final : public ProtobufMessage {
 public:
  // Object is initialised here although ProtobufMessage is the direct base, which C++ allows
  // because Object is a virtual base: the most derived class has to construct it.
  StrayMessage() : Object(Lifetime::Immediate), ProtobufMessage(kStrayType) {}

 private:
  void ReadFields(WireReader& reader) override {
    while (reader.NextField()) reader.SkipField();
  }
  // Writes nothing, so the refusal tested below comes from the missing key and not from the
  // content.
  void WriteFields(WireWriter&) const override {}
};

Ref<ProtobufMessage> MakeStray() {
  return New<StrayMessage>();
}

TEST(WireRules, AnOpenTypeWithoutAKeyIsRefusedBothWays) {
  const auto notices = New<DisplayNoticesMessage>();
  notices->displayNotices.push_back(New<StrayMessage>());
  EXPECT_THAT([&] { notices->Serialize(); },
              ThrowsMessage<EncodeError>("Dynamic type is not a contract-type: StrayMessage"));

  QzProtobufTypeModel model;
  // The handler stands in for a lookup by name: it supplies a type for a name that the model can't
  // resolve itself. The decode then gets past the name and has to fail at the key.
  model.AddDynamicTypeFormatting([](DynamicTypeFormattingArgs& args) {
    if (args.formattedName.starts_with(kStrayType.fullName)) args.type = &kStrayType;
  });
  const std::string name(kStrayType.fullName);
  // The notice is 20 01 (2 bytes), 42 with its length (2), the name and 52 00 (2), hence the size
  // plus 6. The name has 25 characters, so the lengths are 19 and 1F in hex. Both stay below 80,
  // where a length still fits in one byte.
  const Bytes bytes = FromHex("0A " + fmt::format("{:02X}", name.size() + 6) + " 20 01 42 " +
                              fmt::format("{:02X} ", name.size()) + HexOf(name) + " 52 00");
  const QzProtobufTypeModel& before = ProtobufMessage::Model();
  // The model is set for the whole program and lives on this function's stack, so the former one
  // must be back before the test returns. EXPECT_THAT doesn't leave the function on a failure, so
  // the last line is reached either way.
  ProtobufMessage::SetRuntimeTypeModel(model);
  EXPECT_THAT([&] { ProtobufMessage::Deserialize<DisplayNoticesMessage>(bytes); },
              ThrowsMessage<DecodeError>("Dynamic type is not a contract-type: StrayMessage"));
  ProtobufMessage::SetRuntimeTypeModel(before);
}

// Wraps a type name and its data in an envelope and has the factories open it. nullopt means that
// the data field is absent, which differs from data that is present and empty.
Ref<ProtobufMessage> Open(std::string_view typeName, std::optional<Bytes> data) {
  auto carrier = New<SelfDescribingProtobufMessage>();
  carrier->messageType = typeName;
  carrier->messageData = std::move(data);
  return GetContainedMessage(carrier);
}

TEST(MessageFactory, OpensEveryListedTypeByItsExactName) {
  std::vector<std::string_view> unlisted;
  for (const MessageType* type : ProtobufMessage::Model().RecordTypes()) {
    // Without data a listed type opens as a new message, so this asks merely whether the name is
    // known. A name that isn't gives an empty result and no exception.
    if (const Ref<ProtobufMessage> message = Open(type->fullName, std::nullopt)) {
      EXPECT_EQ(&message->MetaType(), type);
    } else {
      unlisted.push_back(type->Name());
    }
  }
  EXPECT_THAT(unlisted,
              ::testing::UnorderedElementsAre("QuestCriterionMessage", "ObjectLoggerResultsMessage",
                                              "PerformanceTestResultsMessage"));
  // Names must match exactly: a small first letter fails, and so does the form with a library
  // after a comma, though open fields inside a message do carry such names. The app factory by
  // itself doesn't know a shared record either.
  EXPECT_FALSE(Open("tarnix.Core.API.ErrorMessage", Bytes()));
  EXPECT_FALSE(Open("Tarnix.Core.API.ErrorMessage, QzProtobufSharedMessages", Bytes()));
  EXPECT_FALSE(AppProtobufMessageFactory::MakeMessage("Tarnix.Core.API.ErrorMessage"));
  // A missing name counts as a misuse and throws, unlike an unknown one, which gives no message.
  EXPECT_THROW(Open("", Bytes()), NullReferenceError);
  // The one shared record named under the game's namespace is the shared factory's, and opens.
  const std::string wall = "Tarnix.Game.ChangeEvents.PlaceWallTileChangeEventMessage";
  EXPECT_FALSE(AppProtobufMessageFactory::MakeMessage(wall));
  EXPECT_TRUE(ProtobufMessageFactory::MakeMessage(wall));
  EXPECT_TRUE(Open(wall, Bytes()));
}

TEST(MessageFactory, MalformedBytesGiveNoMessage) {
  EXPECT_EQ(Cast<ErrorMessage>(Open("Tarnix.Core.API.ErrorMessage", FromHex("10 05")))->code, 5);
  // The text claims nine bytes and one follows. Although field 2 was read before the fault, no
  // half-filled message comes out; the failure is logged once and the result is empty.
  EXPECT_FALSE(Open("Tarnix.Core.API.ErrorMessage", FromHex("10 05 0A 09 61")));
  EXPECT_EQ(Testing::CountLogged("malformed Tarnix.Core.API.ErrorMessage"), 1);
}

TEST(MessageFactory, AnEncodedRecordOpensAsTheDecodedRecordWould) {
  const std::string error = HexOf("Tarnix.Core.API.ErrorMessage");
  // 0A is the tag of the type name and 1C its length: Tarnix.Core.API.ErrorMessage has 28
  // characters.
  const std::string name = "0A 1C " + error;
  // The span overload opens the envelope straight from its bytes, and must agree with decoding it
  // first, whatever the order or number of its fields. In the row with pieces, 10 and 05 arrive
  // apart and make sense only once joined, as field 2 with the value 5.
  const struct {
    const char* what;
    std::string record;
  } kCases[] = {
      {"type and data", name + " 12 02 10 05"},
      {"data before type", "12 02 10 05 " + name},
      {"no data: a new message", name},
      {"empty data", name + " 12 00"},
      {"data in pieces, joined", name + " 12 01 10 12 01 05"},
      {"the last type counts", "0A 01 58 " + name + " 12 02 10 05"},
      {"unknown fields", "18 07 " + name + " 22 01 00 12 02 10 05"},
      {"an unknown type", "0A 01 58 12 02 10 05"},
      {"no type", "12 02 10 05"},
      {"no type, data in pieces", "12 01 10 12 01 05"},
      {"an empty type", "0A 00 12 02 10 05"},
      {"malformed data", name + " 12 03 10 05 0A"},
  };
  // Puts the type's name beside the bytes, so two messages of different types with the same
  // encoding don't compare equal.
  const auto hexOf = [](const Ref<ProtobufMessage>& message) {
    return message ? message->GetSerializationKey() + ": " + ToHex(message->Serialize())
                   : std::string("none");
  };
  for (const auto& [what, hex] : kCases) {
    const Bytes record = FromHex(hex);
    const auto decoded = ProtobufMessage::Deserialize<SelfDescribingProtobufMessage>(record);
    // An empty type is handled apart because the two overloads differ there: the one for a decoded
    // envelope throws, as the test above shows, while the one for bytes gives no message.
    const std::string expected =
        decoded->messageType.empty() ? "none" : hexOf(GetContainedMessage(decoded));
    EXPECT_EQ(hexOf(GetContainedMessage(std::span<const uint8_t>(record))), expected) << what;
  }
  // The row with malformed data fails twice, once by way of the decoded envelope and once straight
  // from the bytes.
  EXPECT_EQ(Testing::CountLogged("malformed Tarnix.Core.API.ErrorMessage"), 2);

  // Here the envelope itself is broken: a length of five with one byte left, a tag with nothing
  // after it, and field 2 sent as a number. That throws, whereas bad data inside a sound envelope
  // gives no message and a log entry.
  for (const std::string& hex : {name + " 12 05 10", std::string("0A"), name + " 10 01"}) {
    EXPECT_THROW(GetContainedMessage(std::span<const uint8_t>(FromHex(hex))), DecodeError) << hex;
  }
}

}  // namespace
}  // namespace Tarnix
