#pragma once

#include <string>
#include <string_view>

/// Text is UTF-8 everywhere, but the server counts lengths in UTF-16 units. A malformed byte reads
/// as U+FFFD.
namespace Tarnix::Utf8 {

/// Takes the first character off a text that is not empty.
char32_t Next(std::string_view& text);
void Append(std::string& text, char32_t character);

std::u32string Decode(std::string_view text);
std::string Encode(std::u32string_view characters);

int Utf16Length(std::string_view text);
/// The longest start of the text that has at most `units` UTF-16 units and splits no character.
std::string_view Utf16Prefix(std::string_view text, int units);

/// The other case of a letter of ASCII, Latin-1, Greek or Cyrillic, where the two cases lie 32
/// apart; any other character stays as it is ("ß", "ÿ" and the final "ς" among them).
char32_t UpperCaseOf(char32_t character);
char32_t LowerCaseOf(char32_t character);
/// A text to be read, in capitals or in small letters, as a label's own case style draws it. The
/// bytes of what has no other case, a malformed one included, stay as they were.
std::string ToUpperCase(std::string_view text);
std::string ToLowerCase(std::string_view text);

}  // namespace Tarnix::Utf8
