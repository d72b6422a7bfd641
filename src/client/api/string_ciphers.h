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

namespace Tarnix::Core {

/// AES-128 in CBC mode over UTF-16 text. The key and the initial vector are deployment settings of
/// eight characters each: the variables GLIMMERHALL_SECRET_KEY and GLIMMERHALL_SECRET_IV.
class EncryptRijndael {
 public:
  /// Base64. Nothing for an empty text, or after an error, which is logged.
  static std::optional<std::string> EncryptString(std::string_view textToEncrypt);
  /// Likewise, but throws `FormatError` for what is not Base64.
  static std::optional<std::string> DecryptString(std::string_view encryptedText);

  // To and from little-endian UTF-16.
  static std::vector<uint8_t> GetBytesFromUnicodeString(std::string_view text);
  static std::string GetUnicodeStringFromBytes(std::span<const uint8_t> bytes);

 private:
  /// The setting's eight characters, read when first used; throws `InvalidOperationError` while
  /// the setting has not eight.
  static const std::string& SecretOf(std::optional<std::string>& secret, const char* setting);
  static std::vector<uint8_t> RunAes(const std::vector<uint8_t>& input, bool encrypt);

  static inline std::optional<std::string> _secretKey;
  static inline std::optional<std::string> _secretIv;
};

}  // namespace Tarnix::Core
