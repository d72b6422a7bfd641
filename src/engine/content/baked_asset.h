#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/authoring/asset.h"
#include "engine/content/pack.h"

namespace Tarnix {

/// What the content builder baked for an asset, still compressed. Keep it and read it on first
/// use: most runs never draw most pictures or play most sounds.
class Payload {
 public:
  Payload(std::shared_ptr<const Pack> pack, std::string_view compressed)
      : _pack(std::move(pack)), _compressed(compressed) {}

  /// The bytes from `from` to `to`, or to its end, of a payload that holds several pieces, as a
  /// payload of its own; empty when `from` lies past them.
  Payload Part(size_t from, size_t to) const;

  /// Throws `std::runtime_error` when it is damaged. Any thread may call it.
  std::string Read() const;
  /// Into memory of its exact size; false when it has another.
  bool ReadInto(std::span<char> plain) const;
  /// A piece at a time, each but the last `pieceSize` bytes; false when it has another size.
  bool ReadInPieces(size_t plainSize, size_t pieceSize,
                    const std::function<void(std::span<const char>)>& onPiece) const;
  /// The same, stopping once at least the first `upTo` bytes have been handed over.
  bool ReadStartInPieces(size_t plainSize, size_t upTo, size_t pieceSize,
                         const std::function<void(std::span<const char>)>& onPiece) const;
  /// The same into `piece`, which sets the pieces' size.
  bool ReadInPieces(size_t plainSize, std::span<char> piece,
                    const std::function<void(std::span<const char>)>& onPiece) const;
  /// Of a payload compressed by `CompressInPieces` in pieces of `pieceSize` bytes that begin at
  /// `starts` (the first at 0), only the pieces that hold some of the bytes from `from` to `upTo`,
  /// each whole, with where it begins among the plain bytes; false, before any piece, when the
  /// pieces can't make `plainSize` bytes, or when one turns out to have another size. A payload
  /// of one piece is read from its start, `pieceSize` bytes at a time.
  /// Of a payload compressed by `CompressInPieces` in pieces that begin at `starts` (the first
  /// at 0), each piece in turn, decompressed straight into `piece`, which holds one whole: every
  /// piece but the last has its size. False, once it is found, when the pieces can't make
  /// `plainSize` bytes or one has another size; throws `std::runtime_error` when one is damaged.
  bool ReadPiecesInto(size_t plainSize, std::span<const size_t> starts, std::span<char> piece,
                      const std::function<void(std::span<const char>)>& onPiece) const;
  bool ReadPiecesHolding(
      size_t plainSize, size_t pieceSize, std::span<const size_t> starts, size_t from, size_t upTo,
      const std::function<void(size_t at, std::span<const char>)>& onPiece) const;

 private:
  std::shared_ptr<const Pack> _pack;
  std::string_view _compressed;
};

/// As `AssetKind`, for the kinds that have a payload: "wav", "font" and so on.
struct BakedKind {
  Ref<Asset> (*read)(const Data& data, const Payload& payload, ReadContext& context);
};
using BakedKinds = NameTable<BakedKind>;

/// A .bytes, .json or .txt file, as it was written.
class BytesAsset final : public Asset {
 public:
  explicit BytesAsset(std::string bytes) : _bytes(std::move(bytes)) {}

  const std::string& Bytes() const { return _bytes; }

 private:
  std::string _bytes;
};

}  // namespace Tarnix
