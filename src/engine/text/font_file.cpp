/*
 * Packs a font's measures, glyphs, kerning and face into one run of bytes and unpacks it again.
 * The head carries the sizes but no offsets: both directions walk the glyphs in the order of their
 * records, and decoding finds each field by adding up the areas before it. Full decoding builds on
 * the head's decoding, then copies out the fields and the face. Values are stored as they lie in
 * memory, so a change to a written type or to the order of writes must be matched on the reading
 * side and makes older bytes unreadable.
 */
#include "engine/text/font_file.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace Tarnix {
namespace {

constexpr std::string_view kMagic = "GHFONT2\n";
// Eight ems, 448 texels: a bound on what a damaged record can claim.
constexpr int kMaxGlyphSide = 8 * kGlyphTexelsPerEm;

template <class... T>
void Write(std::string& out, const T&... values) {
  (out.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : _rest(bytes), _size(bytes.size()) {}

  size_t Position() const { return _size - _rest.size(); }

  // Every read goes through here, so bytes that end early throw instead of being read past their
  // end.
  std::string_view Take(size_t count) {
    if (count > _rest.size()) throw std::runtime_error("The baked font is cut short");
    const std::string_view taken = _rest.substr(0, count);
    _rest.remove_prefix(count);
    return taken;
  }

  template <class... T>
  void Read(T&... values) {
    (std::memcpy(&values, Take(sizeof(values)).data(), sizeof(values)), ...);
  }

  uint32_t Count() {
    uint32_t count = 0;
    Read(count);
    return count;
  }

 private:
  std::string_view _rest;
  size_t _size;
};

bool IsGlyphSide(int texels) {
  return texels >= 0 && texels <= kMaxGlyphSide;
}

}  // namespace

std::string FontFile::Encode() const {
  // The measures first, then the fields and the face that they say where to find: a font drawn
  // from its baked glyphs needs only the head.
  std::string head;
  Write(head, embolden, letterSpacing, metrics);
  Write(head, static_cast<uint32_t>(glyphs.size()));
  std::string fields;
  for (const auto& [character, glyph] : glyphs) {
    Write(head, character, glyph.advance, glyph.left, glyph.top, glyph.width, glyph.height);
    fields.append(glyph.field.begin(), glyph.field.end());
  }
  Write(head, static_cast<uint32_t>(kerning.size()));
  for (const auto& [pair, amount] : kerning) Write(head, pair.first, pair.second, amount);
  Write(head, static_cast<uint32_t>(face.size()));

  std::string out(kMagic);
  // The stored size counts the magic and itself, 12 bytes in all, so it is also the offset of the
  // first field.
  Write(out, static_cast<uint32_t>(kMagic.size() + sizeof(uint32_t) + head.size()));
  return out + head + fields + face;
}

size_t FontFile::HeadSize(std::string_view start) {
  constexpr size_t kLead = kMagic.size() + sizeof(uint32_t);
  // Fewer bytes than the magic still pass when they match its beginning; the answer is then 12,
  // enough to learn the real size.
  if (!kMagic.starts_with(start.substr(0, kMagic.size()))) return 0;
  if (start.size() < kLead) return kLead;
  uint32_t size = 0;
  std::memcpy(&size, start.data() + kMagic.size(), sizeof size);
  return std::max<size_t>(size, kLead);
}

FontFile FontFile::DecodeHead(std::string_view bytes) {
  Reader reader(bytes);
  if (reader.Take(kMagic.size()) != kMagic) throw std::runtime_error("Not a baked font");
  const size_t headSize = reader.Count();

  FontFile file;
  reader.Read(file.embolden, file.letterSpacing, file.metrics);
  // With a head of 100 bytes and a first glyph of 10 by 20 texels, the fields start at 100 and
  // 300.
  size_t fieldAt = headSize;
  for (uint32_t left = reader.Count(); left > 0; --left) {
    char32_t character = 0;
    Glyph glyph;
    reader.Read(character, glyph.advance, glyph.left, glyph.top, glyph.width, glyph.height);
    // Checked before the sides are multiplied, as a negative one would throw off every later
    // offset.
    if (!IsGlyphSide(glyph.width) || !IsGlyphSide(glyph.height)) {
      throw std::runtime_error("The baked font has a glyph of an impossible size");
    }
    glyph.fieldAt = fieldAt;
    fieldAt += static_cast<size_t>(glyph.width) * glyph.height;
    file.glyphs[character] = std::move(glyph);
  }
  for (uint32_t left = reader.Count(); left > 0; --left) {
    std::pair<char32_t, char32_t> pair;
    reader.Read(pair.first, pair.second);
    reader.Read(file.kerning[pair]);
  }
  file.faceAt = fieldAt;
  file.faceSize = reader.Count();
  // The records must end exactly where the head says, or all the offsets worked out from it are
  // wrong.
  if (reader.Position() != headSize) throw std::runtime_error("The baked font's head is damaged");
  file.size = file.faceAt + file.faceSize;
  return file;
}

FontFile FontFile::Decode(std::string_view bytes) {
  FontFile file = DecodeHead(bytes);
  if (bytes.size() != file.size) throw std::runtime_error("The baked font is cut short");
  for (auto& [character, glyph] : file.glyphs) {
    const std::string_view field =
        bytes.substr(glyph.fieldAt, static_cast<size_t>(glyph.width) * glyph.height);
    glyph.field.assign(field.begin(), field.end());
  }
  file.face = bytes.substr(file.faceAt, file.faceSize);
  return file;
}

}  // namespace Tarnix
