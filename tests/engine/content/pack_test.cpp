#include "engine/content/pack.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "engine/content/asset_library.h"
#include "engine/content/baked_asset.h"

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

  // Only as far as asked for, in whole pieces.
  for (const size_t upTo : {size_t{0}, size_t{1}, size_t{2'500}, size_t{3'000}, plain.size()}) {
    std::string start;
    ASSERT_TRUE(DecompressStartInPieces(
        packed, plain.size(), upTo, 1'000,
        [&](std::span<const char> p) { start.append(p.data(), p.size()); }));
    EXPECT_EQ(start, plain.substr(0, (upTo + 999) / 1'000 * 1'000)) << upTo;
  }
  EXPECT_FALSE(DecompressStartInPieces(packed, plain.size() + 1, 10, 1'000, count));
}

// As fonts are baked: pieces compressed one after another, read whole or only those that hold a
// span of the bytes.
TEST(Payloads, InPiecesTheyReadAsOneOrOnlyThePiecesThatHoldASpan) {
  const std::string plain = Noise(10'500);
  const std::string packed = CompressInPieces(plain, 1'000);
  EXPECT_EQ(Decompress(packed), plain);
  std::string into(plain.size(), '\0');
  EXPECT_TRUE(DecompressInto(packed, into));
  EXPECT_EQ(into, plain);
  EXPECT_FALSE(DecompressInto(packed, std::span(into).first(plain.size() - 1)));
  EXPECT_THROW(Decompress(packed.substr(0, packed.size() - 3)), std::runtime_error);

  const std::vector<size_t> starts = PieceStarts(packed);
  ASSERT_EQ(starts.size(), 11u);
  const Payload payload(nullptr, packed);
  struct Case {
    size_t from, upTo;
    std::vector<size_t> pieces;  // where those handed over begin
  };
  for (const Case& test : std::vector<Case>{{0, 1, {0}},
                                            {999, 1'001, {0, 1'000}},
                                            {4'200, 6'000, {4'000, 5'000}},
                                            {10'400, 20'000, {10'000}},
                                            {3'000, 3'000, {}}}) {
    std::vector<size_t> begins;
    ASSERT_TRUE(payload.ReadPiecesHolding(plain.size(), 1'000, starts, test.from, test.upTo,
                                          [&](size_t at, std::span<const char> piece) {
                                            begins.push_back(at);
                                            EXPECT_EQ(std::string_view(piece.data(), piece.size()),
                                                      std::string_view(plain).substr(at, 1'000));
                                          }))
        << test.from;
    EXPECT_EQ(begins, test.pieces) << test.from;
  }

  int pieces = 0;
  const auto count = [&](size_t, std::span<const char>) { ++pieces; };
  // Another size, or pieces of another size, are another font's.
  EXPECT_FALSE(payload.ReadPiecesHolding(plain.size() + 1'000, 1'000, starts, 0, 1, count));
  EXPECT_FALSE(payload.ReadPiecesHolding(plain.size(), 2'000, starts, 0, 1, count));
  EXPECT_FALSE(payload.ReadPiecesHolding(plain.size() + 1, 1'000, starts, 10'400, 10'501, count));
  EXPECT_EQ(pieces, 0);

  // A payload of one piece, as one baked before, is read from its start.
  const std::string whole = Compress(plain);
  std::vector<size_t> begins;
  ASSERT_TRUE(
      Payload(nullptr, whole)
          .ReadPiecesHolding(plain.size(), 1'000, std::vector<size_t>{0}, 4'200, 6'000,
                             [&](size_t at, std::span<const char>) { begins.push_back(at); }));
  EXPECT_EQ(begins, (std::vector<size_t>{0, 1'000, 2'000, 3'000, 4'000, 5'000}));

  // As pages are baked: each piece in turn straight into the one buffer that hands it over.
  std::vector<char> piece(1'000);
  std::string rows;
  EXPECT_TRUE(payload.ReadPiecesInto(plain.size(), starts, piece, [&](std::span<const char> got) {
    EXPECT_EQ(got.data(), piece.data());
    rows.append(got.data(), got.size());
  }));
  EXPECT_EQ(rows, plain);
  const auto ignore = [](std::span<const char>) {};
  EXPECT_FALSE(payload.ReadPiecesInto(plain.size() + 1'000, starts, piece, ignore));
  EXPECT_FALSE(payload.ReadPiecesInto(plain.size(), starts, std::span(piece).first(999), ignore));
  EXPECT_FALSE(payload.ReadPiecesInto(plain.size(), std::vector<size_t>{0}, piece, ignore));
  EXPECT_THROW(Payload(nullptr, packed.substr(0, packed.size() - 3))
                   .ReadPiecesInto(plain.size(), starts, piece, ignore),
               std::runtime_error);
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

/// A file of `size` bytes in the temporary folder, gone when this goes.
class ScratchFile {
 public:
  ScratchFile(std::string_view name, std::string_view bytes)
      : _path(std::filesystem::temp_directory_path() /
              (std::string(name) + "_" + std::to_string(getpid()))) {
    std::ofstream out(_path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    std::error_code error;
    _written = out && std::filesystem::file_size(_path, error) == bytes.size();
  }
  ~ScratchFile() {
    std::error_code error;
    std::filesystem::remove(_path, error);
  }
  const std::filesystem::path& Path() const { return _path; }
  bool Written() const { return _written; }

 private:
  std::filesystem::path _path;
  bool _written = false;
};

/// Whether this machine shows a mapped file's pages as resident once read and as gone once
/// advised away. Kernels that keep other accounts (or none) can't tell us anything here.
bool ResidencyIsVisible() {
  const ScratchFile file("pack_probe", std::string(size_t{1} << 20, 'x'));
  if (!file.Written()) return false;
  const int descriptor = open(file.Path().c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const size_t size = size_t{1} << 20;
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
  close(descriptor);
  if (address == MAP_FAILED) return false;
  volatile char sum = 0;
  for (size_t i = 0; i < size; i += 4096) sum = sum + static_cast<const char*>(address)[i];
  const int64_t read = ResidentKilobytes(address);
  madvise(address, size, MADV_DONTNEED);
  const int64_t released = ResidentKilobytes(address);
  munmap(address, size);
  return read > 0 && released == 0;
}

TEST(Payloads, AMappedPackLetsGoOfWhatItReadAndReadsItAgainTheSame) {
  const std::string big = Compress(Noise(1'000'000));
  std::vector<std::string> keys;
  std::vector<std::string> descriptions;
  for (int i = 0; i < 12; ++i) {
    keys.push_back("entry_" + std::to_string(100 + i) + ".bytes");
    descriptions.push_back("description of " + keys.back());
  }
  std::vector<PackEntry> entries;
  for (int i = 0; i < 12; ++i) entries.push_back({keys[i], descriptions[i], big});
  const ScratchFile file("pack_test", Pack::Encode(entries));
  ASSERT_TRUE(file.Written()) << "the temporary folder could not hold " << file.Path();
  const std::shared_ptr<const Pack> pack = Pack::Map(file.Path());
  ASSERT_TRUE(pack);

  // The entries read the same however often the pack lets go of them.
  // A machine whose accounts lag (memory reclaimed under load, pages brought in by someone else)
  // may show a read as nothing, or a release late: such an entry is asked again, and only an entry
  // that stays in memory after the pack let go of it three times is a fault.
  const bool visible = ResidencyIsVisible();
  int seen = 0;
  for (int round = 0; round < 2; ++round) {
    for (const std::string& key : keys) {
      const std::optional<PackEntry> entry = pack->Find(key);
      ASSERT_TRUE(entry) << key;
      EXPECT_EQ(entry->description, "description of " + key);
      EXPECT_EQ(Decompress(entry->payload).size(), 1'000'000u);
      const int64_t read = ResidentKilobytes(pack->Bytes().data());
      int64_t released = read;
      for (int attempt = 0; attempt < 3 && released != 0; ++attempt) {
        pack->ReleaseResident();
        released = ResidentKilobytes(pack->Bytes().data());
      }
      if (!visible || read <= 0) continue;
      ++seen;
      EXPECT_EQ(released, 0) << key << ": " << read << " kB were resident before";
    }
  }
  EXPECT_EQ(pack->FindNamed("entry_105").size(), 1u);
  EXPECT_FALSE(pack->Find("entry_99.bytes"));
  if (seen == 0)
    GTEST_SKIP() << "this machine doesn't show which pages of a mapped file are resident";
}

TEST(Payloads, AMappedPacksPayloadIsReadFromTheFileWithNoneOfTheMappingInMemory) {
  // As a page is read for the device: through the mapping, the system would bring in the large
  // pieces of the file around every byte that is read, 2 MB here.
  const std::string plain = Noise(3'000'001);
  const std::string packed = Compress(plain);
  const ScratchFile file("pack_payload_test",
                         Pack::Encode({{"before.bytes", "", Compress(Noise(500'000))},
                                       {"page.page", "", packed},
                                       {"short.page", "", packed.substr(0, packed.size() / 2)}}));
  ASSERT_TRUE(file.Written()) << "the temporary folder could not hold " << file.Path();
  const std::shared_ptr<const Pack> pack = Pack::Map(file.Path());
  ASSERT_TRUE(pack);
  pack->ReleaseResident();
  if (!ResidencyIsVisible()) GTEST_SKIP() << "this machine doesn't show a mapped file's pages";

  const Payload page(pack, pack->Find("page.page")->payload);
  const Payload cut(pack, pack->Find("short.page")->payload);
  pack->ReleaseResident();  // the table that finding them read
  std::string read;
  int64_t mostResident = 0;
  EXPECT_TRUE(page.ReadInPieces(plain.size(), 64 * 1024, [&](std::span<const char> piece) {
    read.append(piece.data(), piece.size());
    mostResident = std::max(mostResident, ResidentKilobytes(pack->Bytes().data()));
  }));
  EXPECT_EQ(read, plain);
  EXPECT_EQ(mostResident, 0) << "kB of the mapping brought in while reading";
  EXPECT_EQ(page.Read(), plain);
  std::string into(plain.size(), '\0');
  EXPECT_TRUE(page.ReadInto(into));
  EXPECT_EQ(into, plain);

  EXPECT_THROW(cut.ReadInPieces(plain.size(), 64 * 1024, [](std::span<const char>) {}),
               std::runtime_error);
  EXPECT_THROW(cut.Read(), std::runtime_error);
}

/// The most this process has held, in kilobytes, from /proc/self/status; -1 when it isn't shown.
int64_t PeakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6));
  }
  return -1;
}

/// Starts this process's peak again from what it holds now; false where the system won't.
bool ResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.flush();
  return static_cast<bool>(clear);
}

TEST(Payloads, ListingAMappedPacksNamesBringsNoneOfItIntoMemory) {
  // Each name sits before its own page of payload, so reading the names from the file would hold
  // the whole 16 MB for a moment, even though it lets go of them afterwards.
  std::vector<std::string> keys;
  for (int i = 0; i < 4096; ++i) keys.push_back("entry_" + std::to_string(10000 + i) + ".bytes");
  keys.push_back("atlas.page");
  const std::string payload = Noise(4096);
  std::vector<PackEntry> entries;
  for (const std::string& key : keys) entries.push_back({key, "", payload});
  const ScratchFile file("pack_names_test", Pack::Encode(entries));
  ASSERT_TRUE(file.Written()) << "the temporary folder could not hold " << file.Path();
  const std::shared_ptr<const Pack> pack = Pack::Map(file.Path());
  ASSERT_TRUE(pack);
  for (size_t i : {size_t{0}, size_t{17}, pack->Size() - 1})
    EXPECT_EQ(pack->KeyAt(i), pack->At(i).key);
  EXPECT_THROW(pack->KeyAt(pack->Size()), std::out_of_range);
  pack->ReleaseResident();

  const AssetLibrary library(pack);
  if (!ResidencyIsVisible() || !ResetPeak() || PeakKilobytes() < 0)
    GTEST_SKIP() << "this machine doesn't show a process's peak or a mapped file's pages";
  const int64_t before = PeakKilobytes();
  const std::vector<std::string> listed = library.Keys();
  const int64_t rise = PeakKilobytes() - before;

  keys.pop_back();  // a texture's page is no asset of its own
  EXPECT_EQ(listed, keys);
  EXPECT_EQ(ResidentKilobytes(pack->Bytes().data()), 0);
  // The names themselves are about 100 kB; the pack is 16 MB.
  EXPECT_LT(rise, 4 * 1024) << "listing the names raised the peak by " << rise << " kB";
}

}  // namespace
}  // namespace Tarnix
