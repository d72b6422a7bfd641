#include "engine/content/baked_asset.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "base/errors.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/mixer.h"
#include "engine/authoring/fields.h"
#include "engine/graphics/sprite.h"

namespace Tarnix {

namespace {

/// Lets go of the file's pages that a read brought in, even when it throws.
class ReleasingAfter {
 public:
  explicit ReleasingAfter(const Pack* pack) : _pack(pack) {}
  ~ReleasingAfter() {
    if (_pack) _pack->ReleaseResident();
  }
  ReleasingAfter(const ReleasingAfter&) = delete;
  ReleasingAfter& operator=(const ReleasingAfter&) = delete;

 private:
  const Pack* _pack;
};

}  // namespace

Payload Payload::Part(size_t from, size_t to) const {
  to = std::min(to, _compressed.size());
  if (from > to) return {_pack, {}};
  return {_pack, _compressed.substr(from, to - from)};
}

std::string Payload::Read() const {
  const ReleasingAfter release(_pack.get());
  return Decompress(_compressed, _pack.get());
}

bool Payload::ReadInto(std::span<char> plain) const {
  const ReleasingAfter release(_pack.get());
  return DecompressInto(_compressed, plain, _pack.get());
}

bool Payload::ReadInPieces(size_t plainSize, size_t pieceSize,
                           const std::function<void(std::span<const char>)>& onPiece) const {
  const ReleasingAfter release(_pack.get());
  return DecompressInPieces(_compressed, plainSize, pieceSize, onPiece, _pack.get());
}

bool Payload::ReadStartInPieces(size_t plainSize, size_t upTo, size_t pieceSize,
                                const std::function<void(std::span<const char>)>& onPiece) const {
  const ReleasingAfter release(_pack.get());
  return DecompressStartInPieces(_compressed, plainSize, upTo, pieceSize, onPiece, _pack.get());
}

bool Payload::ReadInPieces(size_t plainSize, std::span<char> piece,
                           const std::function<void(std::span<const char>)>& onPiece) const {
  const ReleasingAfter release(_pack.get());
  return DecompressInPieces(_compressed, plainSize, piece, onPiece, _pack.get());
}

bool Payload::ReadPiecesInto(size_t plainSize, std::span<const size_t> starts,
                             std::span<char> piece,
                             const std::function<void(std::span<const char>)>& onPiece) const {
  if (piece.empty() || starts.empty() || starts.front() != 0 ||
      (plainSize + piece.size() - 1) / piece.size() != starts.size()) {
    return false;
  }
  const ReleasingAfter release(_pack.get());
  for (size_t at = 0; at < starts.size(); ++at) {
    const Payload part = Part(
        starts[at], at + 1 < starts.size() ? starts[at + 1] : std::numeric_limits<size_t>::max());
    const std::span<char> plain =
        piece.first(std::min(piece.size(), plainSize - at * piece.size()));
    // Each piece is a whole frame of its own, so it goes where it is handed over from at once.
    if (!DecompressInto(part._compressed, plain, _pack.get())) return false;
    onPiece(plain);
  }
  return true;
}

bool Payload::ReadPiecesHolding(
    size_t plainSize, size_t pieceSize, std::span<const size_t> starts, size_t from, size_t upTo,
    const std::function<void(size_t at, std::span<const char>)>& onPiece) const {
  upTo = std::min(upTo, plainSize);
  if (starts.size() <= 1) {
    size_t at = 0;
    return ReadStartInPieces(plainSize, upTo, pieceSize, [&](std::span<const char> piece) {
      onPiece(at, piece);
      at += piece.size();
    });
  }
  if (pieceSize == 0 || starts.front() != 0 ||
      (plainSize + pieceSize - 1) / pieceSize != starts.size())
    return false;
  if (from >= upTo) return true;
  for (size_t piece = from / pieceSize; piece * pieceSize < upTo; ++piece) {
    const size_t at = piece * pieceSize;
    const Payload part =
        Part(starts[piece],
             piece + 1 < starts.size() ? starts[piece + 1] : std::numeric_limits<size_t>::max());
    const size_t size = std::min(pieceSize, plainSize - at);
    if (!part.ReadInPieces(size, size, [&](std::span<const char> got) { onPiece(at, got); })) {
      return false;
    }
  }
  return true;
}

namespace {

template <class T>
T ValueOf(const Data& data, std::string_view key, ReadContext& context) {
  T value{};
  if (const Data* found = data.Find(key)) ReadValue(value, *found, context);
  return value;
}

Ref<Asset> ReadBytes(const Data& data, const Payload& payload, ReadContext& context) {
  return New<BytesAsset>(payload.Read());
}

Ref<Asset> ReadPage(const Data& data, const Payload& payload, ReadContext& context) {
  const int width = ValueOf<uint16_t>(data, "width", context);
  const int height = ValueOf<uint16_t>(data, "height", context);
  // A dense page comes with its halved copy and that copy's mipmap baked after it, premultiplied,
  // as a small screen's device takes them; "halved" says where each begins.
  const auto halved = ValueOf<std::vector<uint64_t>>(data, "halved", context);
  const Payload whole = halved.empty() ? payload : payload.Part(0, halved[0]);
  // A page baked in pieces of `kBakedPageRows` rows says where each but the first begins.
  std::vector<size_t> pieces{0};
  for (const uint64_t start : ValueOf<std::vector<uint64_t>>(data, "pieces", context))
    pieces.push_back(start);
  const Ref<Texture> page = Texture::DeferredRows(width, height, [=](const auto& take) {
    // A few rows at a time: a page is many megabytes, and the device may get it at half its
    // size, so a whole copy of it would be the peak of a start's memory.
    const size_t rowBytes = static_cast<size_t>(width) * sizeof(Color32);
    const size_t size = rowBytes * height;
    if (size == 0) return false;
    // The texels are decompressed where they are handed over from.
    std::vector<Color32> rows(std::min<size_t>(kBakedPageRows, height) * width);
    const std::span<char> piece(reinterpret_cast<char*>(rows.data()),
                                rows.size() * sizeof(Color32));
    const auto hand = [&](std::span<const char> got) {
      take(std::span<const Color32>(rows).first(got.size() / sizeof(Color32)));
    };
    // A page of one piece was baked before pages came in pieces, or is no taller than one.
    if (pieces.size() == 1) return whole.ReadInPieces(size, piece, hand);
    return whole.ReadPiecesInto(size, pieces, piece, hand);
  });
  if (ValueOf<bool>(data, "mipmaps", context)) page->SetFilter(TextureFilter::Mipmapped);
  if (ValueOf<bool>(data, "wrap", context)) page->SetWrap(TextureWrap::Repeat);
  if (ValueOf<bool>(data, "shownSize", context)) page->SetHalvesOnSmallScreens(false);
  // A page baked blue first says so; the device reorders a page that isn't in its own order on its
  // way up.
  if (ValueOf<bool>(data, "blueFirst", context)) page->SetRowOrder(TexelOrder::BlueFirst);
  if (!halved.empty()) {
    std::vector<Payload> levels;
    for (size_t level = 0; level < halved.size(); ++level) {
      levels.push_back(payload.Part(halved[level], level + 1 < halved.size()
                                                       ? halved[level + 1]
                                                       : std::numeric_limits<size_t>::max()));
    }
    page->SetBakedHalf(
        [levels = std::move(levels)](int level, size_t size, size_t pieceSize, const auto& take) {
          if (level < 0 || static_cast<size_t>(level) >= levels.size()) return false;
          try {
            // A level asked for whole, as a mipmap is, decompresses straight into one buffer.
            if (pieceSize >= size) {
              const auto whole = std::make_unique_for_overwrite<uint8_t[]>(size);
              if (!levels[level].ReadInto({reinterpret_cast<char*>(whole.get()), size})) {
                return false;
              }
              take({whole.get(), size});
              return true;
            }
            return levels[level].ReadInPieces(size, pieceSize, [&](std::span<const char> piece) {
              take({reinterpret_cast<const uint8_t*>(piece.data()), piece.size()});
            });
          } catch (const std::runtime_error&) {
            return false;
          }
        });
  }
  return page;
}

Ref<Asset> ReadSprite(const Data& data, ReadContext& context) {
  const auto page = ValueOf<Ref<Texture>>(data, "page", context);
  if (!page) return nullptr;
  const auto border = ValueOf<Vector4>(data, "border", context);
  const SpriteLayout layout{.area = ValueOf<Rect>(data, "area", context),
                            .pivot = ValueOf<Vector2>(data, "pivot", context),
                            .border = {border.x, border.y, border.z, border.w},
                            .pixelsPerUnit = ValueOf<float>(data, "pixelsPerUnit", context)};
  return New<Sprite>(page, layout);
}

/// The samples of a long sound, each piece its own compressed frame of the payload, read as the
/// sound plays.
class PackedSamples final : public SampleStream {
 public:
  PackedSamples(std::vector<Payload> pieces, int pieceLength, int64_t length)
      : _pieces(std::move(pieces)), _pieceLength(pieceLength), _length(length) {}

  int PieceLength() const override { return _pieceLength; }

  bool ReadPiece(int64_t piece, std::vector<int16_t>& samples) const override {
    if (piece < 0 || static_cast<size_t>(piece) >= _pieces.size()) return false;
    samples.resize(
        static_cast<size_t>(std::min<int64_t>(_pieceLength, _length - piece * _pieceLength)));
    try {
      if (!_pieces[piece].ReadInto(
              {reinterpret_cast<char*>(samples.data()), samples.size() * sizeof(int16_t)})) {
        return false;
      }
    } catch (const std::exception&) {
      // On the sound thread, where nothing may escape.
      return false;
    }
    // The file's samples are little-endian.
    if constexpr (std::endian::native == std::endian::big) {
      for (int16_t& sample : samples) {
        sample = static_cast<int16_t>(static_cast<uint16_t>(sample) >> 8 |
                                      static_cast<uint16_t>(sample) << 8);
      }
    }
    return true;
  }

 private:
  std::vector<Payload> _pieces;
  int _pieceLength;
  int64_t _length;
};

/// The header of a WAV file of plain 16-bit samples in one channel, as the builder writes a long
/// sound: its rate and the number of its samples, which follow it.
std::pair<int, int64_t> ReadPlainWavHeader(std::string_view header) {
  const auto number = [&](size_t at, size_t bytes) {
    uint32_t value = 0;
    for (size_t i = 0; i < bytes; ++i)
      value |= uint32_t{static_cast<uint8_t>(header[at + i])} << 8 * i;
    return value;
  };
  constexpr size_t kSize = 44;
  if (header.size() != kSize || !header.starts_with("RIFF") || header.substr(8, 8) != "WAVEfmt " ||
      number(16, 4) != 16 || number(20, 2) != 1 || number(22, 2) != 1 || number(34, 2) != 16 ||
      header.substr(36, 4) != "data" || number(24, 4) == 0 || number(24, 4) > INT32_MAX) {
    throw FormatError("A long sound's header is damaged.");
  }
  return {static_cast<int>(number(24, 4)), number(40, 4) / sizeof(int16_t)};
}

Ref<Asset> ReadSound(const Data& data, const Payload& payload, ReadContext& context) {
  // A long sound comes in pieces: the header of its file, then its samples a piece at a time,
  // where "pieces" says each piece of samples begins.
  const auto pieces = ValueOf<std::vector<uint64_t>>(data, "pieces", context);
  if (pieces.empty()) return AudioClip::FromWav("", payload.Read());

  const auto [rate, length] = ReadPlainWavHeader(payload.Part(0, pieces[0]).Read());
  const int pieceLength = ValueOf<int>(data, "pieceSamples", context);
  constexpr int kLongestPiece = 1 << 20;
  if (pieceLength <= 0 || pieceLength > kLongestPiece ||
      pieces.size() != static_cast<size_t>((length + pieceLength - 1) / pieceLength)) {
    throw FormatError("A long sound's pieces don't match its length.");
  }
  std::vector<Payload> parts;
  for (size_t piece = 0; piece < pieces.size(); ++piece) {
    parts.push_back(payload.Part(pieces[piece], piece + 1 < pieces.size()
                                                    ? pieces[piece + 1]
                                                    : std::numeric_limits<size_t>::max()));
  }
  return New<AudioClip>(
      Waveform{.rate = rate,
               .stream = std::make_shared<PackedSamples>(std::move(parts), pieceLength, length),
               .length = length});
}

const BakedKinds::Entry kSound{"wav", {.read = &ReadSound}};
const BakedKinds::Entry kBytes{"bytes", {.read = &ReadBytes}};
const BakedKinds::Entry kJson{"json", {.read = &ReadBytes}};
const BakedKinds::Entry kText{"txt", {.read = &ReadBytes}};
const BakedKinds::Entry kPage{"page", {.read = &ReadPage}};
const AssetKinds::Entry kSprite{"png", {.read = &ReadSprite}};

}  // namespace
}  // namespace Tarnix
