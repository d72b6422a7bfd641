#include "engine/content/pack.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

namespace Tarnix {
namespace {

std::string Noise(size_t size) {
  std::mt19937 random(7);
  std::string bytes(size, '\0');
  // Runs of a byte, so that it compresses as pictures do.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(random() % 4 == 0 ? i : 0);
  return bytes;
}

TEST(Payloads, ReadInPiecesTheyAreTheWholeAndDamageStillThrows) {
  const std::string plain = Noise(100'003);
  const std::string packed = Compress(plain);
  for (const size_t pieceSize : {size_t{1'000}, size_t{4'096}, size_t{100'003}, size_t{500'000}}) {
    std::string joined;
    std::vector<size_t> sizes;
    ASSERT_TRUE(DecompressInPieces(packed, plain.size(), pieceSize, [&](std::span<const char> p) {
      joined.append(p.data(), p.size());
      sizes.push_back(p.size());
    }));
    EXPECT_EQ(joined, plain) << pieceSize;
    for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(sizes[i], pieceSize);
  }

  int pieces = 0;
  const auto count = [&](std::span<const char>) { ++pieces; };
  EXPECT_FALSE(DecompressInPieces(packed, plain.size() + 1, 1'000, count));
  EXPECT_EQ(pieces, 0);
  EXPECT_THROW(DecompressInPieces(packed.substr(0, packed.size() / 2), plain.size(), 1'000, count),
               std::runtime_error);
  std::string scrambled = packed;
  for (size_t i = scrambled.size() / 3; i < scrambled.size(); i += 5) scrambled[i] ^= 0x5A;
  EXPECT_THROW(DecompressInPieces(scrambled, plain.size(), 1'000, count), std::runtime_error);
  EXPECT_TRUE(DecompressInPieces("", 0, 1'000, count));
}

/// Kilobytes of the mapping that holds `address` that are in memory.
int64_t ResidentKilobytes(const void* address) {
  std::ifstream maps("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(maps, line);) {
    uintptr_t begin = 0, end = 0;
    if (std::sscanf(line.c_str(), "%" SCNxPTR "-%" SCNxPTR " ", &begin, &end) == 2 &&
        line.find(':') > line.find(' ')) {
      const auto at = reinterpret_cast<uintptr_t>(address);
      inside = begin <= at && at < end;
    } else if (inside && line.starts_with("Rss:")) {
      return std::stoll(line.substr(4));
    }
  }
  return -1;
}

TEST(Payloads, AMappedPackLetsGoOfWhatItReadAndReadsItAgainTheSame) {
  const std::string big = Compress(Noise(3'000'000));
  std::vector<std::string> keys;
  std::vector<std::string> descriptions;
  for (int i = 0; i < 40; ++i) {
    keys.push_back("entry_" + std::to_string(100 + i) + ".bytes");
    descriptions.push_back("description of " + keys.back());
  }
  std::vector<PackEntry> entries;
  for (int i = 0; i < 40; ++i) entries.push_back({keys[i], descriptions[i], big});
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("pack_test_" + std::to_string(getpid()));
  std::ofstream(file, std::ios::binary) << Pack::Encode(entries);
  const std::shared_ptr<const Pack> pack = Pack::Map(file);
  std::filesystem::remove(file);
  ASSERT_TRUE(pack);

  for (int round = 0; round < 2; ++round) {
    for (const std::string& key : keys) {
      const std::optional<PackEntry> entry = pack->Find(key);
      ASSERT_TRUE(entry) << key;
      EXPECT_EQ(entry->description, "description of " + key);
      EXPECT_EQ(Decompress(entry->payload).size(), 3'000'000u);
      EXPECT_GT(ResidentKilobytes(pack->Bytes().data()), 0);
      pack->ReleaseResident();
      EXPECT_EQ(ResidentKilobytes(pack->Bytes().data()), 0);
    }
  }
  EXPECT_EQ(pack->FindNamed("entry_120").size(), 1u);
  EXPECT_FALSE(pack->Find("entry_99.bytes"));
}

}  // namespace
}  // namespace Tarnix
