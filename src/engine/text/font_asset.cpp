/*
 * Answers for a font's glyphs, kerning and metrics, and puts off reading its bytes until they are
 * needed. File decodes the font on first use, ReadAsked fetches the distance fields of the glyphs
 * requested so far, and HasFace fetches the face once a character is not among the stored glyphs.
 * GlyphFor picks the font through FindFontWith, then returns a stored glyph or renders and stores
 * a new one. The installed fonts and the global fallbacks are shared by all fonts. ReadBakedFont
 * connects this to baked assets by supplying the two reading functions.
 */
#include "engine/text/font_asset.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <utility>

#include "base/format.h"
#include "base/lists.h"
#include "base/log.h"
#include "base/static.h"
#include "engine/content/baked_asset.h"
#include "engine/text/font_baker.h"
#include "engine/text/glyph_atlas.h"

namespace Tarnix {
namespace {

constexpr const char* kFontFolders[] = {"/usr/share/fonts", "/usr/local/share/fonts"};
// Tried in this order when the family asked for is not installed.
constexpr const char* kUsualFamilies[] = {"DejaVu Sans", "Liberation Sans", "Noto Sans"};
constexpr char32_t kPlaceholder = U'?';

/// The device's fonts, found when first asked for.
struct InstalledFonts {
  InstalledFonts() {
    // A folder that is missing or cannot be listed sets the error, which ends the walk of that
    // folder only.
    for (const char* folder : kFontFolders) {
      std::error_code error;
      for (std::filesystem::recursive_directory_iterator file(folder, error), end;
           !error && file != end; file.increment(error)) {
        const std::filesystem::path& path = file->path();
        if (path.extension() != ".ttf" && path.extension() != ".otf") continue;
        const std::string family = FontFace::RegularFamilyOf(path);
        // The first file found for a family stays; emplace ignores later ones.
        if (!family.empty()) paths.emplace(family, path);
      }
    }
  }

  std::map<std::string, std::string, std::less<>> paths;  // by family
  std::map<std::string, Ref<FontAsset>> opened;
};

Static<InstalledFonts> installed;
Static<std::vector<Ref<FontAsset>>> globalFallbacks;

}  // namespace

// Only the name is required. A preset that leaves out another field keeps the default given in the
// struct.
void TextMaterial::Describe(Fields<TextMaterial>& fields) {
  fields.Required("name", &TextMaterial::name);
  fields.Optional("outline", &TextMaterial::outlineWidth);
  fields.Optional("outlineColor", &TextMaterial::outlineColor);
  fields.Optional("shadowColor", &TextMaterial::shadowColor);
  fields.Optional("shadowOffset", &TextMaterial::shadowOffset);
  fields.Optional("shadowSoftness", &TextMaterial::shadowSoftness);
}

void FontAsset::Describe(Fields<FontAsset>& fields) {
  fields.Optional("fallbacks", &FontAsset::_fallbacks);
  fields.Optional("presets", &FontAsset::uniqueMaterials);
}
REGISTER_TYPE(FontAsset);

Ref<FontAsset> FontAsset::FromBaked(std::string name, std::string_view bytes) {
  try {
    const Ref<FontAsset> font = New<FontAsset>(FontFile::Decode(bytes));
    font->SetName(name);
    return font;
  } catch (const std::runtime_error& error) {
    throw FormatError(Format("The font '{0}' cannot be read: {1}", name, error.what()));
  }
}

Ref<FontAsset> FontAsset::FromBakedWhenUsed(std::function<std::string()> read) {
  // Starts out empty; File replaces the contents when something first asks for them.
  const Ref<FontAsset> font = New<FontAsset>(FontFile{});
  font->_read = std::move(read);
  return font;
}

Ref<FontAsset> FontAsset::FromBakedWhenUsed(std::function<std::string()> read,
                                            PieceReader readAgain) {
  const Ref<FontAsset> font = FromBakedWhenUsed(std::move(read));
  // Having this function is also what makes File decode only the head.
  font->_readAgain = std::move(readAgain);
  return font;
}

FontFile& FontAsset::File() const {
  // Taking the function out before calling it means that the bytes are read at most once, even
  // when reading fails. A failed font keeps its empty FontFile, so it has no glyphs and later
  // calls don't log again.
  if (const std::function<std::string()> read = std::exchange(_read, nullptr)) {
    try {
      // A font whose fields and face are read when needed is read as far as its head.
      const std::string bytes = read();
      _file = _readAgain ? FontFile::DecodeHead(bytes) : FontFile::Decode(bytes);
      // The size of the whole font, which can exceed the bytes read here. Later reads pass it on,
      // so that a font of another size is noticed.
      _size = _file.size;
    } catch (const std::runtime_error& error) {
      Log::Error("The font '{0}' cannot be read: {1}", Name(), error.what());
    }
  }
  return _file;
}

std::vector<std::string> FontAsset::InstalledFontNames() {
  std::vector<std::string> names;
  for (const auto& [family, path] : installed->paths) names.push_back(family);
  return names;
}

Ref<FontAsset> FontAsset::FromInstalled(std::string_view family) {
  const auto& paths = installed->paths;
  if (paths.empty()) return nullptr;
  auto found = paths.find(family);
  // Does nothing once a family is found. If neither the wanted family nor "DejaVu Sans" is
  // installed but "Liberation Sans" is, that one is used; if no usual family is there either, the
  // first by name is.
  for (const char* usual : kUsualFamilies) {
    if (found == paths.end()) found = paths.find(usual);
  }
  const auto& [name, path] = found == paths.end() ? *paths.begin() : *found;

  // Filed under the family actually opened, so two missing families that end at the same
  // substitute share one asset.
  Ref<FontAsset>& font = installed->opened[name];
  if (!font) {
    font = New<FontAsset>(FontFile{.face = ReadFontFace(path)});
    font->_file.metrics = font->Face().Metrics();
    font->SetName(name);
  }
  return font;
}

void FontAsset::AddGlobalFallback(Ref<FontAsset> font) {
  if (!Contains(*globalFallbacks, font)) globalFallbacks->push_back(std::move(font));
}

const std::vector<Ref<FontAsset>>& FontAsset::GlobalFallbacks() {
  return *globalFallbacks;
}

FontAsset::FontAsset(FontFile file) : _file(std::move(file)) {}

FontAsset::~FontAsset() {
  // Goes through the field and not through File(), which would read a font that was never used
  // just to destroy it.
  for (const auto& [character, glyph] : _file.glyphs) GlyphAtlas::Forget(glyph);
}

bool FontAsset::HasCharacter(char32_t character) {
  return character < U' ' || FindFontWith(character);
}

const Glyph& FontAsset::GlyphFor(char32_t character) {
  // The font that has the character also stores its glyph, so a fallback's glyph is rendered once
  // for all the fonts that lean on it. A character found nowhere becomes this font's own '?'.
  FontAsset* font = FindFontWith(character);
  if (!font) {
    font = this;
    character = kPlaceholder;
  }
  std::map<char32_t, Glyph>& glyphs = font->File().glyphs;
  if (const auto found = glyphs.find(character); found != glyphs.end()) {
    return font->Asked(found->second);
  }
  if (!font->HasFace()) return glyphs[character];  // unreadable: a blank
  return glyphs[character] = font->Face().Render(character);
}

const Glyph& FontAsset::Asked(Glyph& glyph) {
  // Queues a glyph once: `unread` marks it as waiting, and after ReadAsked its field is no longer
  // empty. Glyphs without an area, such as a space, have no field to fetch. The queue may hold
  // pointers because a std::map doesn't move its elements when others are added.
  if (_readAgain && !glyph.unread && glyph.field.empty() && glyph.width > 0 && glyph.height > 0) {
    glyph.unread = this;
    _asked.push_back(&glyph);
  }
  return glyph;
}

// Fills the fields of all waiting glyphs in one pass, whichever glyph caused the call. They are
// sorted by position so that one range covers them and each piece can be matched going forward.
void FontAsset::ReadAsked(const Glyph& /*glyph*/) {
  std::vector<Glyph*> asked = std::exchange(_asked, {});
  std::ranges::sort(asked, {}, &Glyph::fieldAt);
  for (Glyph* glyph : asked) {
    glyph->unread = nullptr;
    glyph->field.resize(static_cast<size_t>(glyph->width) * glyph->height);  // nothing, if unread
  }
  // The fields lie in the order of their glyphs, apart, so those still to fill start at `next`.
  size_t next = 0;
  // Copies the overlap of a piece with each field. Take fields at 100 (4 bytes) and 104 (6 bytes),
  // and a piece of 8 bytes at 98: bytes 2 to 5 of the piece fill the first field and bytes 6 and 7
  // begin the second. `next` then stays at the second field, which the piece at 106 continues from
  // its byte 2. This relies on pieces arriving in ascending order.
  const auto take = [&](size_t at, std::span<const char> piece) {
    const size_t end = at + piece.size();
    for (size_t i = next; i < asked.size() && asked[i]->fieldAt < end; ++i) {
      Glyph& glyph = *asked[i];
      const size_t from = std::max(glyph.fieldAt, at);
      const size_t to = std::min(glyph.fieldAt + glyph.field.size(), end);
      if (from < to) {
        std::copy(piece.data() + (from - at), piece.data() + (to - at),
                  glyph.field.data() + (from - glyph.fieldAt));
      }
      if (glyph.fieldAt + glyph.field.size() <= end) next = i + 1;
    }
  };
  try {
    // The bytes before the first field and after the last, the face among them, are left unread
    // where the font's pieces allow.
    const size_t from = asked.empty() ? 0 : asked.front()->fieldAt;
    const size_t upTo = asked.empty() ? 0 : asked.back()->fieldAt + asked.back()->field.size();
    if (_readAgain(_size, from, upTo, take)) return;
    Log::Error("The font '{0}' changed since it was read", Name());
  } catch (const std::runtime_error& error) {
    Log::Error("The font '{0}' cannot be read: {1}", Name(), error.what());
  }
  // Some pieces may have been copied before the failure, so every field is blanked again. It keeps
  // its size, and a field that isn't empty is not queued again.
  for (Glyph* glyph : asked) glyph->field.assign(glyph->field.size(), 0);
}

float FontAsset::Kerning(char32_t first, char32_t second) const {
  const auto& kerning = File().kerning;
  // The order of the pair matters, and a pair that isn't stored has no kerning. Fallback fonts are
  // not consulted.
  const auto found = kerning.find({first, second});
  return found == kerning.end() ? 0 : found->second;
}

const TextMaterial* FontAsset::FindMaterial(std::string_view name) const {
  // The pointer leads into `uniqueMaterials`, so it holds only until that list is changed.
  const auto found = std::ranges::find(uniqueMaterials, name, &TextMaterial::name);
  return found == uniqueMaterials.end() ? nullptr : &*found;
}

bool FontAsset::HasFace() {
  // Both are checked because Face moves the bytes out of `_file` into the FontFace.
  if (_face || !_file.face.empty()) return true;
  File();
  if (!_readAgain || _file.faceSize == 0) return false;
  // Zeroing the size lets the face be fetched only once; after a failure the test above answers
  // false without reading again.
  const size_t from = std::exchange(_file.faceAt, 0);
  const size_t size = std::exchange(_file.faceSize, 0);
  std::string face(size, '\0');
  const auto take = [&](size_t at, std::span<const char> piece) {
    // Clips the piece to the face. For a face of 100 bytes at 500, a piece of 80 bytes at 450
    // gives its last 30 bytes to the face's start.
    const size_t begin = std::max(at, from);
    const size_t end = std::min(at + piece.size(), from + size);
    if (begin < end)
      std::copy(piece.data() + (begin - at), piece.data() + (end - at), &face[begin - from]);
  };
  try {
    if (!_readAgain(_size, from, from + size, take)) {
      Log::Error("The font '{0}' changed since it was read", Name());
      return false;
    }
  } catch (const std::runtime_error& error) {
    Log::Error("The font '{0}' cannot be read: {1}", Name(), error.what());
    return false;
  }
  _file.face = std::move(face);
  return true;
}

FontFace& FontAsset::Face() {
  if (!_face) {
    FontFile& file = File();
    // FontFace takes over the bytes, leaving `file.face` empty. Call this only for a font known to
    // have a face.
    _face = std::make_unique<FontFace>(std::move(file.face), file.embolden);
  }
  return *_face;
}

FontAsset* FontAsset::FindFontWith(char32_t character) {
  const auto has = [character](FontAsset& font) {
    // A font whose bytes could not be read has no face to ask.
    return font.File().glyphs.contains(character) || (font.HasFace() && font.Face().Has(character));
  };
  // The font itself comes first, then its own fallbacks, then the global ones. A fallback's own
  // fallbacks are not searched.
  if (has(*this)) return this;
  for (const Ref<FontAsset>& fallback : _fallbacks) {
    if (fallback && has(*fallback)) return fallback.Get();
  }
  for (const Ref<FontAsset>& fallback : *globalFallbacks) {
    if (fallback && has(*fallback)) return fallback.Get();
  }
  return nullptr;
}

namespace {

Ref<Asset> ReadBakedFont(const Data& data, const Payload& payload, ReadContext& context) {
  // The glyphs are unpacked when the font is first asked about: a fallback that no text needs
  // costs nothing but its description. Their fields are read as they are first drawn, and the
  // face when a character that isn't baked is: a font baked in pieces is read as far as its head.
  // Where each piece of the font's bytes begins after the first, if it was baked in pieces.
  std::vector<size_t> starts{0};
  if (const Data* pieces = data.Find("pieces")) {
    std::vector<uint64_t> after;
    ReadValue(after, *pieces, context);
    starts.insert(starts.end(), after.begin(), after.end());
  }
  const Ref<FontAsset> font = FontAsset::FromBakedWhenUsed(
      [payload, starts] {
        // Reads a longer beginning each time until it holds the whole head. With starts of 0, 100
        // and 250, it tries the part up to 100, then the part up to 250, then the whole payload. A
        // font baked in one piece skips the loop.
        for (size_t pieces = 1; pieces < starts.size(); ++pieces) {
          std::string head = payload.Part(0, starts[pieces]).Read();
          if (FontFile::HeadSize(head) <= head.size()) return head;
        }
        return payload.Read();
      },
      [payload, starts = std::move(starts)](
          size_t size, size_t from, size_t upTo,
          const std::function<void(size_t, std::span<const char>)>& take) {
        return payload.ReadPiecesHolding(size, kBakedFontPiece, starts, from, upTo, take);
      });
  TypeOf<FontAsset>().Read(*font, data, context, "pieces");
  return font;
}

const BakedKinds::Entry kFont{"font", {.read = &ReadBakedFont}};

}  // namespace
}  // namespace Tarnix
