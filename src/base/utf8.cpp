/*
 * Reads and writes UTF-8, measures and cuts text by UTF-16 units, and changes letter case.
 * Decoding goes through Next, which shortens the caller's view by what it read, so the loops here
 * run until that view is empty. Encoding goes through Append. Both put U+FFFD in place of a value
 * that is no character, so neither reports a failure.
 */
#include "base/utf8.h"

#include <bit>

namespace Tarnix::Utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsCharacter(char32_t value) {
  return value <= 0x10FFFF && (value < 0xD800 || value > 0xDFFF);
}

int Utf8Bytes(char32_t character) {
  return 1 + (character >= 0x80) + (character >= 0x800) + (character >= 0x10000);
}

int Utf16Units(char32_t character) {
  return character >= 0x10000 ? 2 : 1;
}

constexpr char32_t kCaseDistance = 32;

// Two places inside the ranges hold no capital: 0xD7 is the multiplication sign and 0x3A2 is
// unassigned. Without the exceptions, the division sign and the final sigma, 32 further on, would
// pass for their small letters.
bool IsCapital(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
         (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) || (c >= 0x410 && c <= 0x42F);
}

template <class Change>
std::string Recased(std::string_view text, Change change) {
  std::string recased;
  recased.reserve(text.size());
  while (!text.empty()) {
    const std::string_view character = text;
    const char32_t read = Next(text);
    const char32_t changed = change(read);
    // The source bytes are copied rather than encoded again, because a malformed byte reads as
    // U+FFFD and would grow from one byte to three.
    if (changed == read) {
      recased += character.substr(0, character.size() - text.size());
    } else {
      Append(recased, changed);
    }
  }
  return recased;
}

}  // namespace

char32_t Next(std::string_view& text) {
  const auto lead = static_cast<unsigned char>(text.front());
  text.remove_prefix(1);
  if (lead < 0x80) return lead;

  const int length = std::countl_one(lead);
  // A stray continuation byte has one leading one bit and is refused here. On a failure only the
  // lead byte is gone, so the bytes after it are read afresh: E2 82 41 gives U+FFFD twice, then
  // "A".
  if (length < 2 || length > 4 || std::ssize(text) < length - 1) return kReplacement;
  char32_t character = lead & (0x7F >> length);
  for (const char byte : text.substr(0, length - 1)) {
    if ((byte & 0xC0) != 0x80) return kReplacement;
    character = character << 6 | (byte & 0x3F);
  }
  // The length test refuses overlong forms: C0 80 decodes to 0, which needs one byte and not two.
  if (!IsCharacter(character) || Utf8Bytes(character) != length) return kReplacement;
  text.remove_prefix(length - 1);
  return character;
}

void Append(std::string& text, char32_t character) {
  if (!IsCharacter(character)) character = kReplacement;
  const int length = Utf8Bytes(character);
  // The cast below keeps the low byte alone. For U+20AC the length is 3, 0xFF00 >> 3 is 0x1FE0,
  // and with the top bits, 2, the lead becomes E2; 82 and AC follow.
  const unsigned marker = length == 1 ? 0 : 0xFF00 >> length;
  text += static_cast<char>(marker | character >> (6 * (length - 1)));
  for (int rest = length - 2; rest >= 0; --rest) {
    text += static_cast<char>(0x80 | (character >> (6 * rest) & 0x3F));
  }
}

std::u32string Decode(std::string_view text) {
  std::u32string characters;
  while (!text.empty()) characters += Next(text);
  return characters;
}

std::string Encode(std::u32string_view characters) {
  std::string text;
  for (const char32_t character : characters) Append(text, character);
  return text;
}

int Utf16Length(std::string_view text) {
  int units = 0;
  while (!text.empty()) units += Utf16Units(Next(text));
  return units;
}

std::string_view Utf16Prefix(std::string_view text, int units) {
  // Counting down from a length below none could pass the least int.
  if (units < 1) return text.substr(0, 0);
  size_t length = 0;
  for (std::string_view rest = text; !rest.empty(); length = text.size() - rest.size()) {
    units -= Utf16Units(Next(rest));
    // Leaving here skips the loop's step, so the length still ends before the character that
    // didn't fit: with one unit left, a character of two stays out whole.
    if (units < 0) break;
  }
  return text.substr(0, length);
}

char32_t UpperCaseOf(char32_t character) {
  return character >= kCaseDistance && IsCapital(character - kCaseDistance)
             ? character - kCaseDistance
             : character;
}

char32_t LowerCaseOf(char32_t character) {
  return IsCapital(character) ? character + kCaseDistance : character;
}

std::string ToUpperCase(std::string_view text) {
  return Recased(text, UpperCaseOf);
}

std::string ToLowerCase(std::string_view text) {
  return Recased(text, LowerCaseOf);
}

}  // namespace Tarnix::Utf8
