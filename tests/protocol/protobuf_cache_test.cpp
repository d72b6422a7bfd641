#include "protocol/protobuf_cache.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <string>

#include "protocol/messages/core/response.gen.h"

namespace Tarnix {
namespace {

using ::testing::ElementsAre;

class ProtobufCacheTest : public ::testing::Test {
 protected:
  ~ProtobufCacheTest() override { std::filesystem::remove_all(folder); }

  static std::string MakeFolder() {
    std::string path = ::testing::TempDir() + "protobuf-cache-XXXXXX";
    return mkdtemp(path.data());
  }

  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      names.push_back(entry.path().filename());
    }
    return names;
  }

  const std::string folder = MakeFolder();
  const std::string path = folder + "/error.pb";
  ProtobufCache<ErrorMessage> cache{path};
};

TEST_F(ProtobufCacheTest, KeepsTheLastGoodWrite) {
  EXPECT_FALSE(cache.ReadFromCache());
  EXPECT_TRUE(cache.WriteToCache(New<ErrorMessage>("the first, which is longer")));
  EXPECT_TRUE(cache.WriteToCache(New<ErrorMessage>("second")));

  auto unwritable = New<ErrorMessage>();
  unwritable->errorType = static_cast<ErrorMessage::ErrorType>(9);
  EXPECT_FALSE(cache.WriteToCache(unwritable));
  EXPECT_FALSE(cache.WriteToCache(nullptr));

  EXPECT_EQ(cache.ReadFromCache()->message, "second");
  EXPECT_THAT(Files(), ElementsAre("error.pb"));
  cache.DeleteCache();
  EXPECT_FALSE(cache.CacheExists());
}

TEST_F(ProtobufCacheTest, AFailedReplacementLeavesNothingBehind) {
  std::filesystem::create_directory(path);
  EXPECT_FALSE(cache.WriteToCache(New<ErrorMessage>()));
  EXPECT_THAT(Files(), ElementsAre("error.pb"));
  EXPECT_FALSE(
      ProtobufCache<ErrorMessage>(folder + "/no/such.pb").WriteToCache(New<ErrorMessage>()));
}

TEST_F(ProtobufCacheTest, AnEmptyFileIsAMessageAndADamagedOneIsDeleted) {
  std::ofstream(path) << "";
  EXPECT_TRUE(cache.ReadFromCache());

  std::ofstream(path) << "\x0A\x7F cut short";
  EXPECT_FALSE(cache.ReadFromCache());
  EXPECT_FALSE(cache.CacheExists());
}

// A file that is there but can't be opened, here for want of a free descriptor, keeps no record
// that the game could read: it is nothing, not an empty record that stands for the one kept. Nor
// is it damaged: it stays, and reads as it was once it can be opened.
TEST_F(ProtobufCacheTest, AFileThatCantBeOpenedReadsAsNothing) {
  ASSERT_TRUE(cache.WriteToCache(New<ErrorMessage>("kept")));
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &limit), 0);
  rlimit none = limit;
  none.rlim_cur = 0;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &none), 0);
  const Ref<ErrorMessage> read = cache.ReadFromCache();
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &limit), 0);
  EXPECT_FALSE(read) << "read as " << (read ? "\"" + read->message + "\"" : "");
  ASSERT_TRUE(cache.CacheExists()) << "deleted as though damaged";
  const Ref<ErrorMessage> again = cache.ReadFromCache();
  ASSERT_TRUE(again);
  EXPECT_EQ(again->message, "kept");
}

// A file that opens and then fails to read, as the device's own memory does at its start, is not
// damaged either: it reads as nothing, and stays.
TEST_F(ProtobufCacheTest, AFileThatFailsInMidReadReadsAsNothingAndStays) {
  std::filesystem::create_symlink("/proc/self/mem", path);
  ASSERT_TRUE(cache.CacheExists());
  EXPECT_FALSE(cache.ReadFromCache());
  EXPECT_TRUE(std::filesystem::is_symlink(path)) << "deleted as though damaged";
}

// A value changed where it stands still decodes, as another value of the same form: the check
// after the record shows every single bit of the file flipped, and a file of a build before the
// check reads as it stands, as an older build reads one with it.
TEST_F(ProtobufCacheTest, EverySingleBitFlippedIsSeenByTheCheckAndAFileWithoutOneStillReads) {
  auto kept = New<ErrorMessage>("kept");
  kept->code = 42;
  ASSERT_TRUE(cache.WriteToCache(kept));
  const auto read = [&] {
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), {});
  };
  const std::string sound = read();
  const Bytes record = kept->Serialize();
  ASSERT_EQ(sound.substr(0, record.size()), std::string(record.begin(), record.end()));
  EXPECT_EQ(ProtobufMessage::Deserialize<ErrorMessage>(
                std::span(reinterpret_cast<const uint8_t*>(sound.data()), sound.size()))
                ->code,
            42)
      << "a reader that knows nothing of the check passes over it";

  int decodedAsAnother = 0;
  for (size_t at = 0; at < sound.size(); ++at) {
    for (int bit = 0; bit < 8; ++bit) {
      SCOPED_TRACE(::testing::Message() << "byte " << at << ", bit " << bit);
      std::string flipped = sound;
      flipped[at] = static_cast<char>(flipped[at] ^ (1 << bit));
      if (at < record.size()) {
        try {
          const auto other = ProtobufMessage::Deserialize<ErrorMessage>(
              std::span(reinterpret_cast<const uint8_t*>(flipped.data()), record.size()));
          decodedAsAnother += other->message != "kept" || other->code != 42;
        } catch (const DecodeError&) {
        }
      }
      std::ofstream(path, std::ios::binary | std::ios::trunc) << flipped;
      const Ref<ErrorMessage> back = cache.ReadFromCache();
      // A flip in the check's own field number leaves an unknown field that nothing reads, and
      // the record, which is whole.
      if (back) {
        ASSERT_GE(at, record.size());
        EXPECT_EQ(back->code, 42);
        EXPECT_EQ(back->message, "kept");
      } else {
        EXPECT_FALSE(cache.CacheExists()) << "a damaged file is deleted";
      }
    }
  }
  EXPECT_GT(decodedAsAnother, 0) << "flips that leave another record of the same form";

  std::ofstream(path, std::ios::binary | std::ios::trunc)
      << std::string(record.begin(), record.end());
  ASSERT_TRUE(cache.ReadFromCache());
  EXPECT_EQ(cache.ReadFromCache()->code, 42);
}

}  // namespace
}  // namespace Tarnix
