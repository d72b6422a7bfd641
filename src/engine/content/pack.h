#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The content builder compiles this file by itself: it may use nothing else of the engine.

namespace Tarnix {

/// One named thing in a pack. The views are good while the pack lives.
struct PackEntry {
  std::string_view key;          // name and extension, such as "icon_coin.png"
  std::string_view description;  // an encoded Data tree
  std::string_view payload;      // compressed pixels, samples or glyphs; may be empty
};

/// The file format of the built-in resources and of bundles: entries sorted by key behind a table
/// that is searched in place, so opening a pack costs the same however much it holds.
class Pack {
 public:
  /// Both give nothing unless the bytes are a pack.
  static std::shared_ptr<const Pack> Map(const std::filesystem::path& path);
  static std::shared_ptr<const Pack> FromBytes(std::string bytes);

  static std::string Encode(std::vector<PackEntry> entries);

  std::string_view Bytes() const { return _bytes; }
  size_t Size() const { return _size; }
  /// Throws `std::runtime_error` when the entry reaches outside the pack.
  PackEntry At(size_t index) const;
  /// The key of entry `index`, from memory: unlike `At`, it reads no part of a mapped file.
  std::string_view KeyAt(size_t index) const { return _keys.at(index); }
  std::optional<PackEntry> Find(std::string_view key) const;
  /// The entries whose key is `name`, or `name` and one extension.
  std::vector<PackEntry> FindNamed(std::string_view name) const;

  /// Lets go of whatever reading a mapped pack brought into memory: the system maps a file in
  /// large pieces, so a few reads would otherwise keep most of the file resident. The views stay
  /// good, and the bytes come back from the file when next read. Any thread may call it.
  void ReleaseResident() const;

  /// Copies `into.size()` bytes of the pack from `from`, which points into `Bytes()`. A mapped
  /// pack reads them from its file, so that they take no more memory than `into`: the system maps
  /// a file in pieces of up to 2 MB, and even a small read through the mapping holds that much.
  void CopyOut(const char* from, std::span<char> into) const;
  bool IsMapped() const { return _mapped; }

 private:
  static std::shared_ptr<const Pack> Open(std::shared_ptr<const void> storage,
                                          std::string_view bytes);
  size_t LowerBound(std::string_view key) const;

  std::shared_ptr<const void> _storage;
  std::string_view _bytes;
  size_t _size = 0;
  bool _mapped = false;
  int _file = -1;  // of a mapped pack, open as long as the mapping
  // The keys in order, so that looking one up reads no part of the file.
  std::vector<std::string> _keys;
};

/// A page of art is baked in pieces of this many rows of texels (see `CompressInPieces`), each of
/// which decompresses straight into the rows that go to the device.
constexpr size_t kBakedPageRows = 64;

std::string Compress(std::string_view bytes);
/// The same a piece of `pieceSize` bytes at a time, one compressed after another, so that each
/// can be read without those before it (see `PieceStarts`). `Decompress` reads them as one.
std::string CompressInPieces(std::string_view bytes, size_t pieceSize);
/// Throws `std::runtime_error` on damaged input. Bytes of a mapped `pack` are read from its file
/// (see `Pack::CopyOut`).
std::string Decompress(std::string_view bytes, const Pack* pack = nullptr);
/// The same into memory of the payload's own size, without a copy; false when the sizes differ.
bool DecompressInto(std::string_view bytes, std::span<char> plain, const Pack* pack = nullptr);
/// The same a piece at a time, so that only `pieceSize` bytes of it are ever held: every piece
/// but the last has that size. False, before any piece, when the payload isn't `plainSize` bytes.
/// Bytes of a mapped `pack` are read from its file a block at a time.
bool DecompressInPieces(std::string_view bytes, size_t plainSize, size_t pieceSize,
                        const std::function<void(std::span<const char>)>& onPiece,
                        const Pack* pack = nullptr);
/// The same into `piece`, which sets the pieces' size, so that they can be read as what they hold.
bool DecompressInPieces(std::string_view bytes, size_t plainSize, std::span<char> piece,
                        const std::function<void(std::span<const char>)>& onPiece,
                        const Pack* pack = nullptr);
/// As `DecompressInPieces`, stopping once at least the first `upTo` bytes have been handed over.
bool DecompressStartInPieces(std::string_view bytes, size_t plainSize, size_t upTo,
                             size_t pieceSize,
                             const std::function<void(std::span<const char>)>& onPiece,
                             const Pack* pack = nullptr);

/// Where each compressed piece of a payload that holds several, one after another, begins: the
/// first at 0. Throws `std::runtime_error` on damaged input.
std::vector<size_t> PieceStarts(std::string_view bytes);

/// The CRC-32 by which a manifest vouches for a bundle.
uint32_t Crc32(std::string_view bytes);

}  // namespace Tarnix
