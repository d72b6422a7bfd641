#include "engine/text/font_file.h"

#include <cstring>
#include <stdexcept>

namespace Tarnix {
namespace {

constexpr std::string_view kMagic = "GHFONT1\n";
constexpr int kMaxGlyphSide = 8 * kGlyphTexelsPerEm;

template <class... T>
void Write(std::string& out, const T&... values) {
  (out.append(reinterpret_cast<const char*>(&values), sizeof(values)), ...);
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : _rest(bytes), _size(bytes.size()) {}

  size_t Position() const { return _size - _rest.size(); }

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
  std::string out(kMagic);
  Write(out, embolden, letterSpacing, metrics);
  Write(out, static_cast<uint32_t>(glyphs.size()));
  for (const auto& [character, glyph] : glyphs) {
    Write(out, character, glyph.advance, glyph.left, glyph.top, glyph.width, glyph.height);
    out.append(glyph.field.begin(), glyph.field.end());
  }
  Write(out, static_cast<uint32_t>(kerning.size()));
  for (const auto& [pair, amount] : kerning) Write(out, pair.first, pair.second, amount);
  Write(out, static_cast<uint32_t>(face.size()));
  return out + face;
}

FontFile FontFile::Decode(std::string_view bytes, bool withFields) {
  Reader reader(bytes);
  if (reader.Take(kMagic.size()) != kMagic) throw std::runtime_error("Not a baked font");

  FontFile file;
  reader.Read(file.embolden, file.letterSpacing, file.metrics);
  for (uint32_t left = reader.Count(); left > 0; --left) {
    char32_t character = 0;
    Glyph glyph;
    reader.Read(character, glyph.advance, glyph.left, glyph.top, glyph.width, glyph.height);
    if (!IsGlyphSide(glyph.width) || !IsGlyphSide(glyph.height)) {
      throw std::runtime_error("The baked font has a glyph of an impossible size");
    }
    glyph.fieldAt = reader.Position();
    const std::string_view field = reader.Take(glyph.width * glyph.height);
    if (withFields) glyph.field.assign(field.begin(), field.end());
    file.glyphs[character] = std::move(glyph);
  }
  for (uint32_t left = reader.Count(); left > 0; --left) {
    std::pair<char32_t, char32_t> pair;
    reader.Read(pair.first, pair.second);
    reader.Read(file.kerning[pair]);
  }
  file.face = reader.Take(reader.Count());
  return file;
}

}  // namespace Tarnix
