#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

/// For what only the server may read, such as a social profile.
namespace Tarnix::Core::EncryptRSA {

/// Base64 of one RSA block for every 500 bytes of text. Nothing without a usable built-in
/// certificate "public_key".
std::optional<std::string> Encrypt(std::string_view plainText);
/// The same with another X.509 certificate, in PEM or DER.
std::optional<std::string> Encrypt(std::string_view plainText, std::string_view certificate);

}  // namespace Tarnix::Core::EncryptRSA

/// AES-128 in CBC mode over UTF-16 text. The key and the initial vector are deployment settings of
/// eight characters each: the variables GLIMMERHALL_SECRET_KEY and GLIMMERHALL_SECRET_IV.
namespace Tarnix::Core::EncryptRijndael {

/// Base64. Nothing for an empty text, or after an error, which is logged.
std::optional<std::string> EncryptString(std::string_view textToEncrypt);
/// Likewise, but throws `FormatError` for what is not Base64.
std::optional<std::string> DecryptString(std::string_view encryptedText);

// To and from little-endian UTF-16.
std::vector<uint8_t> GetBytesFromUnicodeString(std::string_view text);
std::string GetUnicodeStringFromBytes(std::span<const uint8_t> bytes);

}  // namespace Tarnix::Core::EncryptRijndael
