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

}  // namespace Tarnix::Utf8
