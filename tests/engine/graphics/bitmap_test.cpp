// What a picture's bytes may ask of memory: a downloaded or cached picture names its own size in
// its header, and one larger than the decoder's stated most is refused before it is read.

#include "engine/graphics/bitmap.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/crc32.h"
#include "base/log.h"
#include "engine/graphics/bitmap.h"

namespace Tarnix {
namespace {

/// The bytes of a PNG of that size, a shade on each row.
std::string Png(int width, int height) {
  Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) bitmap.At(x, y) = {static_cast<uint8_t>(y * 40), 0, 0, 255};
  const auto file = std::filesystem::path(testing::TempDir()) / "bitmap_test.png";
  bitmap.SavePng(file);
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A grey JPEG of 16 by 16, a shade on each row, as an image editor writes it.
std::string Jpeg() {
  constexpr std::string_view kHex =
      "ffd8ffe000104a46494600010100000100010000ffdb00430006040506050406060506070706080a100a0a09"
      "090a140e0f0c1017141818171416161a1d251f1a1b231c1616202c20232627292a29191f2d302d2830252829"
      "28ffc0000b080010001001011100ffc400160001010100000000000000000000000000000708ffc400171000"
      "030100000000000000000000000000001663a1ffda0008010100003f009220cb020cb0d6a832c0832c3fffd9";
  std::string bytes;
  for (size_t i = 0; i < kHex.size(); i += 2)
    bytes.push_back(static_cast<char>(std::stoi(std::string(kHex.substr(i, 2)), nullptr, 16)));
  return bytes;
}

void PutBigEndian(std::string& bytes, size_t at, uint32_t value, int count) {
  for (int i = count - 1; i >= 0; --i, value >>= 8) bytes[at + i] = static_cast<char>(value & 255);
}

/// The PNG with its header naming that size instead, its check made again to match.
std::string WithPngSize(std::string png, uint32_t width, uint32_t height) {
  PutBigEndian(png, 16, width, 4);
  PutBigEndian(png, 20, height, 4);
  const auto* header = reinterpret_cast<const uint8_t*>(png.data()) + 12;
  PutBigEndian(png, 29, Crc32({header, 17}), 4);
  return png;
}

/// The JPEG with its frame header naming that size instead.
std::string WithJpegSize(std::string jpeg, uint16_t width, uint16_t height) {
  for (size_t at = 2; at + 9 <= jpeg.size();) {
    const auto marker = static_cast<uint8_t>(jpeg[at + 1]);
    if (marker == 0xC0 || marker == 0xC2) {
      PutBigEndian(jpeg, at + 5, height, 2);
      PutBigEndian(jpeg, at + 7, width, 2);
      return jpeg;
    }
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

class BitmapTest : public testing::Test {
 protected:
  /// Decodes, and keeps the warnings that the decoding wrote.
  std::optional<Bitmap> Decode(const std::string& encoded) {
    warnings.clear();
    const Log::Listener listener([this](Log::Level level, std::string_view line) {
      if (level == Log::Level::Warning) warnings.emplace_back(line);
    });
    return Bitmap::Decode(encoded);
  }

  std::vector<std::string> warnings;
};

TEST_F(BitmapTest, APictureWithinTheMostIsRead) {
  const auto png = Decode(Png(3, 2));
  ASSERT_TRUE(png);
  EXPECT_EQ(png->width, 3);
  EXPECT_EQ(png->height, 2);
  const auto jpeg = Decode(Jpeg());
  ASSERT_TRUE(jpeg);
  EXPECT_EQ(jpeg->width, 16);
  EXPECT_EQ(jpeg->height, 16);
  EXPECT_TRUE(warnings.empty());
  const auto strip = Decode(Png(Bitmap::kMostSide, 1));
  ASSERT_TRUE(strip);
  EXPECT_EQ(strip->width, Bitmap::kMostSide);
}

// A real picture one pixel past a side, and headers that name sizes of gigabytes or of nothing
// over the data of a small picture (a JPEG's decoder would fill a taller picture's missing rows
// in): each is refused with a warning that names the size.
TEST_F(BitmapTest, APictureLargerThanTheMostIsRefusedBeforeItIsRead) {
  const std::string png = Png(2, 2);
  const std::string jpeg = Jpeg();
  const struct {
    const char* what;
    std::string encoded;
    const char* size;
  } kCases[] = {
      {"a PNG a pixel too wide", Png(Bitmap::kMostSide + 1, 1), "8193 by 1"},
      {"a JPEG a pixel too tall", WithJpegSize(jpeg, 16, Bitmap::kMostSide + 1), "16 by 8193"},
      {"a PNG's header of 1.6 GB", WithPngSize(png, 20000, 20000), "20000 by 20000"},
      {"a PNG's header of 4096 by 4097", WithPngSize(png, 4096, 4097), "4096 by 4097"},
      {"a PNG's header of no width", WithPngSize(png, 0, 2), "0 by 2"},
      {"a PNG's header past an int", WithPngSize(png, 0x80000000u, 1), "2147483648 by 1"},
      {"a JPEG's header of 12 GB", WithJpegSize(jpeg, 65535, 65535), "65535 by 65535"},
      {"a JPEG's header of no height", WithJpegSize(jpeg, 16, 0), "16 by 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Decode(c.encoded));
    EXPECT_THAT(warnings, testing::ElementsAre(testing::HasSubstr(c.size)));
  }
}

TEST_F(BitmapTest, APictureThatNamesNoSizeIsRefused) {
  std::string png = Png(2, 2);
  png.resize(20);  // cut inside its header
  EXPECT_FALSE(Decode(png));
  EXPECT_THAT(warnings, testing::ElementsAre(testing::HasSubstr("names no size")));
  std::string jpeg = Jpeg();
  jpeg.resize(4);
  EXPECT_FALSE(Decode(jpeg));
  EXPECT_FALSE(Decode("not a picture"));
}

}  // namespace
}  // namespace Tarnix
