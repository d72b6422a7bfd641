#include "protocol/protobuf_cache.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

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

}  // namespace
}  // namespace Tarnix
