/*
 * Reads and writes packs, and compresses and decompresses the payloads in them. `Encode` writes a
 * header, a table of rows and then the entries' bytes; `Map` and `FromBytes` both go through
 * `Open`, which checks the table and copies the keys. Lookups then search those keys, and `At`
 * cuts views out of the pack's bytes. Decompression is a separate step on such a view: given the
 * mapped pack too, it reads the compressed bytes from the file through `CopyOut` instead of
 * touching the mapping.
 */
#include "engine/content/pack.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

namespace Tarnix {
namespace {

// Numbers and rows are copied between memory and the pack as they are, so the byte order of the
// machine is that of the format.
static_assert(std::endian::native == std::endian::little);

constexpr std::string_view kMagic = "GHPACK01";
// 8 bytes and a 4-byte count of entries: the table begins at byte 12.
constexpr size_t kHeaderSize = kMagic.size() + sizeof(uint32_t);
// 256 MB. It is checked before memory is taken for a payload, so a damaged size can't ask for an
// enormous block.
constexpr size_t kLargestPayload = size_t{1} << 28;
constexpr int kCompressionLevel = 3;

/// A row of the table. Key, description and payload follow each other from `offset`.
struct Row {
  // Counted from the start of the pack, not from the end of the table. Four 32-bit numbers leave
  // no padding, so a row takes 16 bytes in memory and in the pack alike.
  uint32_t offset;
  uint32_t keySize;
  uint32_t descriptionSize;
  uint32_t payloadSize;
};

template <class T>
void Append(std::string& bytes, const T& value) {
  bytes.append(reinterpret_cast<const char*>(&value), sizeof value);
}

/// Compressed bytes a block at a time: read from the file of a mapped pack, so that none of the
/// mapping comes into memory, and otherwise taken where they lie, at once.
class Blocks {
 public:
  // A pack that isn't mapped is treated as no pack: its bytes are in memory already, and copying
  // them would gain nothing.
  Blocks(std::string_view bytes, const Pack* pack)
      : _bytes(bytes), _pack(pack && pack->IsMapped() ? pack : nullptr) {}

  static constexpr size_t kBlockSize = 64 * 1024;

  bool Done() const { return _at == _bytes.size(); }
  /// The next block; empty once they have all been handed over.
  std::string_view Next() {
    // A mapped payload of 150 KB comes as 64, 64 and 22 KB; one in memory comes whole in the first
    // call.
    const size_t size = std::min(_pack ? kBlockSize : _bytes.size(), _bytes.size() - _at);
    const char* from = _bytes.data() + _at;
    _at += size;
    if (!_pack) return {from, size};
    // The block is used again, so a view from an earlier call is no longer good after this.
    _block.resize(size);
    _pack->CopyOut(from, _block);
    return {_block.data(), size};
  }
  /// All of them at once.
  std::string_view Whole() {
    // This neither looks at nor moves the position that `Next` keeps.
    if (!_pack) return _bytes;
    _block.resize(_bytes.size());
    _pack->CopyOut(_bytes.data(), _block);
    return {_block.data(), _block.size()};
  }

 private:
  std::string_view _bytes;
  const Pack* _pack;
  size_t _at = 0;
  std::vector<char> _block;
};

template <class T>
T ReadAt(std::string_view bytes, size_t offset) {
  T value;
  // Copied rather than read through a pointer, as the offset need not be aligned for `T`. The
  // caller makes sure that the bytes are there.
  std::memcpy(&value, bytes.data() + offset, sizeof value);
  return value;
}

}  // namespace

std::shared_ptr<const Pack> Pack::Map(const std::filesystem::path& path) {
  const int file = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (file < 0) return nullptr;
  struct stat status{};
  // An empty file, or one whose size can't be told, gets size 0, which `mmap` refuses; both so end
  // as no pack.
  const size_t size = fstat(file, &status) == 0 ? status.st_size : 0;
  void* address = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file, 0);
  if (address == MAP_FAILED) {
    close(file);
    return nullptr;
  }

  // The file stays open with the mapping, for reading payloads without it.
  std::shared_ptr<void> mapping(address, [size, file](void* mapped) {
    // Runs when the last owner of the storage goes, which is at once if `Open` turns the bytes
    // down.
    munmap(mapped, size);
    close(file);
  });
  auto pack = Open(std::move(mapping), {static_cast<const char*>(address), size});
  if (!pack) return nullptr;
  // The cast is allowed because `Open` creates the object as non-const. The flag has to be set
  // before `ReleaseResident`, which does nothing without it.
  std::const_pointer_cast<Pack>(pack)->_mapped = true;
  std::const_pointer_cast<Pack>(pack)->_file = file;
  // Opening read the table and the keys through the mapping. The keys are copied by now, so those
  // pages can go.
  pack->ReleaseResident();
  return pack;
}

std::shared_ptr<const Pack> Pack::FromBytes(std::string bytes) {
  // The string is moved to its final place before a view of it is taken; a view of `bytes` could
  // be left pointing at the old object.
  auto storage = std::make_shared<const std::string>(std::move(bytes));
  return Open(storage, *storage);
}

std::shared_ptr<const Pack> Pack::Open(std::shared_ptr<const void> storage,
                                       std::string_view bytes) {
  if (bytes.size() < kHeaderSize || !bytes.starts_with(kMagic)) return nullptr;
  const size_t size = ReadAt<uint32_t>(bytes, kMagic.size());
  // Dividing keeps a damaged count from overflowing a product. A pack of 100 bytes has room for
  // (100 - 12) / 16 = 5 rows, so a count of 6 is refused.
  if (size > (bytes.size() - kHeaderSize) / sizeof(Row)) return nullptr;
  // A pack cut short, as a cached copy can be, is no pack: it would fail only when an entry is
  // read, long after whoever opened it could fetch it again.
  for (size_t index = 0; index < size; ++index) {
    const auto row = ReadAt<Row>(bytes, kHeaderSize + index * sizeof(Row));
    // Added in 64 bits, where four 32-bit numbers can't wrap round to a small sum that would pass.
    const uint64_t end = uint64_t{row.offset} + row.keySize + row.descriptionSize + row.payloadSize;
    if (end > bytes.size()) return nullptr;
  }

  auto pack = std::make_shared<Pack>();
  pack->_storage = std::move(storage);
  pack->_bytes = bytes;
  pack->_size = size;
  pack->_keys.reserve(size);
  // `At` relies on `_bytes` and `_size`, so they are set before this.
  for (size_t index = 0; index < size; ++index) pack->_keys.emplace_back(pack->At(index).key);
  return pack;
}

void Pack::ReleaseResident() const {
  if (!_mapped) return;
  // The mapping is read-only, so nothing that it held can be lost.
  madvise(const_cast<char*>(_bytes.data()), _bytes.size(), MADV_DONTNEED);
}

void Pack::CopyOut(const char* from, std::span<char> into) const {
  const size_t offset = from - _bytes.data();
  // Comparing with what is left after `offset`, instead of adding the two sizes, can't overflow.
  if (from < _bytes.data() || offset > _bytes.size() || into.size() > _bytes.size() - offset)
    throw std::out_of_range("The bytes lie outside the pack");
  size_t copied = 0;
  // `pread` may give less than was asked, hence the loop. It takes its own offset and leaves the
  // file's position alone, so threads can read from one pack at once. Without a file the loop is
  // skipped and the copy below does everything.
  while (_file >= 0 && copied < into.size()) {
    const ssize_t read = pread(_file, into.data() + copied, into.size() - copied,
                               static_cast<off_t>(offset + copied));
    if (read <= 0) break;
    copied += static_cast<size_t>(read);
  }
  // Whatever the file wouldn't give comes through the mapping, as it always could.
  std::memcpy(into.data() + copied, from + copied, into.size() - copied);
}

std::string Pack::Encode(std::vector<PackEntry> entries) {
  // `LowerBound` depends on this order. Entries with equal keys are all kept, in no particular
  // order among themselves, and `Find` gives the first of them.
  std::ranges::sort(entries, {}, &PackEntry::key);
  std::string bytes(kMagic);
  Append(bytes, static_cast<uint32_t>(entries.size()));

  // With two entries the first key lies at 12 + 2 * 16 = 44. If that entry has a key of 5 bytes, a
  // description of 10 and a payload of 20, the second begins at 79.
  size_t offset = kHeaderSize + entries.size() * sizeof(Row);
  for (const PackEntry& entry : entries) {
    Append(bytes, Row{static_cast<uint32_t>(offset), static_cast<uint32_t>(entry.key.size()),
                      static_cast<uint32_t>(entry.description.size()),
                      static_cast<uint32_t>(entry.payload.size())});
    offset += entry.key.size() + entry.description.size() + entry.payload.size();
  }
  bytes.reserve(offset);
  // This has to follow the order in which the rows were written, since their offsets assume it.
  for (const PackEntry& entry : entries) {
    bytes.append(entry.key).append(entry.description).append(entry.payload);
  }
  return bytes;
}

PackEntry Pack::At(size_t index) const {
  if (index >= _size) throw std::runtime_error("No such entry in the pack");
  const auto row = ReadAt<Row>(_bytes, kHeaderSize + index * sizeof(Row));
  const size_t description = size_t{row.offset} + row.keySize;
  const size_t payload = description + row.descriptionSize;
  if (payload + row.payloadSize > _bytes.size()) throw std::runtime_error("The pack is cut short");
  return {_bytes.substr(row.offset, row.keySize), _bytes.substr(description, row.descriptionSize),
          _bytes.substr(payload, row.payloadSize)};
}

size_t Pack::LowerBound(std::string_view key) const {
  size_t low = 0;
  size_t high = _size;
  // Keys before `low` are less than `key` and those from `high` on are not. The two meet at the
  // first key that isn't less, or at `_size` when there is none.
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (_keys[middle] < key) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low;
}

std::optional<PackEntry> Pack::Find(std::string_view key) const {
  const size_t index = LowerBound(key);
  if (index == _size || _keys[index] != key) return std::nullopt;
  return At(index);
}

std::vector<PackEntry> Pack::FindNamed(std::string_view name) const {
  std::vector<PackEntry> found;
  if (const auto exact = Find(name)) found.push_back(*exact);

  // Searching from the name with its dot passes over keys that sort between the two, such as
  // "icon-2" between "icon" and "icon.png".
  const std::string prefix = std::string(name) + '.';
  for (size_t index = LowerBound(prefix); index < _size; ++index) {
    const std::string_view key = _keys[index];
    // Keys with the same prefix lie side by side, so the first without it ends the search.
    if (!key.starts_with(prefix)) break;
    // For "icon", "icon.png" is taken and "icon.png.meta" is not. Dots within the name itself
    // don't count, as the search begins after the prefix.
    if (key.find('.', prefix.size()) == std::string_view::npos) found.push_back(At(index));
  }
  return found;
}

std::string Compress(std::string_view bytes) {
  // The bound is the most that the compressed bytes can take, so there is always room; the string
  // is then cut to the real length. The frame also records the plain size, which the readers below
  // depend on.
  std::string packed(ZSTD_compressBound(bytes.size()), '\0');
  packed.resize(
      ZSTD_compress(packed.data(), packed.size(), bytes.data(), bytes.size(), kCompressionLevel));
  return packed;
}

std::string CompressInPieces(std::string_view bytes, size_t pieceSize) {
  // Bytes that fit in one piece make a single frame. A piece size of 0 means no cutting, and would
  // never advance the loop below.
  if (bytes.size() <= pieceSize || pieceSize == 0) return Compress(bytes);
  std::string packed;
  for (size_t at = 0; at < bytes.size(); at += pieceSize)
    packed += Compress(bytes.substr(at, pieceSize));
  return packed;
}

namespace {

/// The size of the bytes that the pieces of a payload hold together; a very large size when they
/// are damaged.
size_t PlainSize(std::string_view bytes) {
  size_t plain = 0;
  for (size_t start = 0; start < bytes.size();) {
    const std::string_view rest = bytes.substr(start);
    // Gives the length of the first frame in `rest` without decompressing it, and so where the
    // next one starts. A length of 0 would keep the loop in place, so it counts as damage.
    const size_t packed = ZSTD_findFrameCompressedSize(rest.data(), rest.size());
    const size_t size = ZSTD_getFrameContentSize(rest.data(), rest.size());
    if (ZSTD_isError(packed) || packed == 0 || size > kLargestPayload)
      return ZSTD_CONTENTSIZE_ERROR;
    plain += size;
    start += packed;
  }
  return plain;
}

}  // namespace

std::string Decompress(std::string_view mapped, const Pack* pack) {
  if (mapped.empty()) return {};
  Blocks blocks(mapped, pack);
  const std::string_view bytes = blocks.Whole();
  // The library reports failures as very large sizes, which the limit catches too. A payload of
  // several pieces is the sum of them.
  const size_t size = PlainSize(bytes);
  if (size > kLargestPayload) throw std::runtime_error("The payload is damaged");
  std::string plain(size, '\0');
  // One call decompresses all the frames in a row. An error code differs from `size` too, so a
  // single comparison covers failures and short output.
  if (ZSTD_decompress(plain.data(), size, bytes.data(), bytes.size()) != size) {
    throw std::runtime_error("The payload is damaged");
  }
  return plain;
}

bool DecompressInto(std::string_view mapped, std::span<char> plain, const Pack* pack) {
  if (mapped.empty()) return plain.empty();
  Blocks blocks(mapped, pack);
  const std::string_view bytes = blocks.Whole();
  const size_t size = PlainSize(bytes);
  if (size > kLargestPayload) throw std::runtime_error("The payload is damaged");
  // A different size is an answer, not damage, and leaves `plain` untouched. When the call below
  // throws instead, part of `plain` may have been written.
  if (size != plain.size()) return false;
  if (ZSTD_decompress(plain.data(), size, bytes.data(), bytes.size()) != size) {
    throw std::runtime_error("The payload is damaged");
  }
  return true;
}

namespace {

bool DecompressPieces(std::string_view mapped, size_t plainSize, size_t upTo, std::span<char> piece,
                      const std::function<void(std::span<const char>)>& onPiece, const Pack* pack) {
  if (mapped.empty()) return plainSize == 0;
  Blocks blocks(mapped, pack);
  std::string_view bytes = blocks.Next();
  // The size comes from the header of the first frame alone, which the first block is large enough
  // to hold.
  const size_t size = ZSTD_getFrameContentSize(bytes.data(), bytes.size());
  if (size > kLargestPayload) throw std::runtime_error("The payload is damaged");
  if (size != plainSize) return false;
  // Comes before the check of `piece`, since the callers pass no buffer when there is nothing to
  // hand over.
  if (size == 0) return true;
  if (piece.empty()) throw std::invalid_argument("No room for a piece");

  const std::unique_ptr<ZSTD_DCtx, size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(),
                                                                   &ZSTD_freeDCtx);
  if (!context) throw std::bad_alloc();
  ZSTD_inBuffer in{bytes.data(), bytes.size(), 0};
  size_t handedOver = 0;
  // With 100 plain bytes, room for 40 and `upTo` at 50, this hands over 40 and 40 and stops at 80.
  // With `upTo` at 100 a last piece of 20 follows.
  while (handedOver < std::min(size, upTo)) {
    ZSTD_outBuffer out{piece.data(), std::min(piece.size(), size - handedOver), 0};
    while (out.pos < out.size) {
      // A new block is fetched only when the last one is used up. Once there are no more, the
      // decoder is still called, as it may hold output that it hasn't written yet.
      if (in.pos == in.size && !blocks.Done()) {
        bytes = blocks.Next();
        in = {bytes.data(), bytes.size(), 0};
      }
      const size_t read = in.pos;
      const size_t written = out.pos;
      // A call that moves neither buffer never will: the payload ended early.
      if (ZSTD_isError(ZSTD_decompressStream(context.get(), &out, &in)) ||
          (in.pos == read && out.pos == written)) {
        throw std::runtime_error("The payload is damaged");
      }
    }
    // The next round overwrites the same memory, so `onPiece` must use or copy the bytes before it
    // returns.
    onPiece({piece.data(), out.pos});
    handedOver += out.pos;
  }
  return true;
}

}  // namespace

bool DecompressInPieces(std::string_view bytes, size_t plainSize, size_t pieceSize,
                        const std::function<void(std::span<const char>)>& onPiece,
                        const Pack* pack) {
  // `clamp` below needs an upper bound of at least 1, so these cases go first. They end before any
  // piece is needed, which is why an empty span will do.
  if (bytes.empty() || plainSize == 0) {
    return DecompressInPieces(bytes, plainSize, std::span<char>(), onPiece, pack);
  }
  // A piece size of 0 becomes 1, and one beyond the payload takes no more memory than the payload.
  std::vector<char> piece(std::clamp<size_t>(pieceSize, 1, plainSize));
  return DecompressInPieces(bytes, plainSize, piece, onPiece, pack);
}

bool DecompressInPieces(std::string_view mapped, size_t plainSize, std::span<char> piece,
                        const std::function<void(std::span<const char>)>& onPiece,
                        const Pack* pack) {
  return DecompressPieces(mapped, plainSize, plainSize, piece, onPiece, pack);
}

// Stops at the end of a piece, so up to one piece less a byte may come beyond `upTo`. With `upTo`
// at 0 the size is still checked, but nothing is handed over.
bool DecompressStartInPieces(std::string_view bytes, size_t plainSize, size_t upTo,
                             size_t pieceSize,
                             const std::function<void(std::span<const char>)>& onPiece,
                             const Pack* pack) {
  if (bytes.empty() || plainSize == 0) {
    return DecompressPieces(bytes, plainSize, upTo, std::span<char>(), onPiece, pack);
  }
  std::vector<char> piece(std::clamp<size_t>(pieceSize, 1, plainSize));
  return DecompressPieces(bytes, plainSize, upTo, piece, onPiece, pack);
}

std::vector<size_t> PieceStarts(std::string_view bytes) {
  std::vector<size_t> starts;
  for (size_t start = 0; start < bytes.size();) {
    // Steps from frame to frame without decompressing. Compressed pieces of 30, 25 and 40 bytes
    // give the starts 0, 30 and 55, and empty input gives none.
    const size_t size = ZSTD_findFrameCompressedSize(bytes.data() + start, bytes.size() - start);
    if (ZSTD_isError(size) || size == 0) throw std::runtime_error("The payload is damaged");
    starts.push_back(start);
    start += size;
  }
  return starts;
}

uint32_t Crc32(std::string_view bytes) {
  // `crc32_z` takes a length of type `size_t`, where plain `crc32` takes a narrower one. The sum
  // starts from 0, which is also the result for no bytes.
  return crc32_z(0, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size());
}

}  // namespace Tarnix
