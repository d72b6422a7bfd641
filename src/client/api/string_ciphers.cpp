/*
 * Encrypts text in two ways and carries the result as Base64. The RSA path cuts UTF-8 text into
 * chunks that fit the key and encrypts each with a certificate's public key. The AES path works in
 * both directions on the text's UTF-16 bytes, with a key and IV that are read from the environment
 * once and then kept. Most failures come back as an empty optional, but text to decrypt that isn't
 * Base64 throws.
 */
#include "client/api/string_ciphers.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <openssl/x509.h>

#include <cstdlib>

#include "base/log.h"
#include "base/utf8.h"
#include "core/text/base64.h"
#include "engine/content/baked_asset.h"
#include "engine/content/resources.h"

namespace Tarnix::Core {
namespace {

using ByteList = std::vector<uint8_t>;
template <class T>
using Handle = std::unique_ptr<T, void (*)(T*)>;

constexpr size_t kChunkUnits = 500;
// What PKCS #1 v1.5 padding takes of every block.
constexpr size_t kPaddingBytes = 11;
constexpr size_t kAesBlockBytes = 16;

constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;
constexpr char32_t kFirstPaired = 0x10000;

const uint8_t* BytesOf(std::string_view text) {
  return reinterpret_cast<const uint8_t*>(text.data());
}

Handle<X509> ReadCertificate(std::string_view bytes) {
  // The BIO reads `bytes` in place, without a copy. `BIO_free_all` returns void, as the deleter
  // type of `Handle` requires.
  const Handle<BIO> pem(BIO_new_mem_buf(bytes.data(), bytes.size()), BIO_free_all);
  X509* certificate = PEM_read_bio_X509(pem.get(), nullptr, nullptr, nullptr);
  // `d2i_X509` advances the pointer it is given, so it gets a local one. DER is tried only once
  // PEM has failed.
  const uint8_t* der = BytesOf(bytes);
  if (!certificate) certificate = d2i_X509(nullptr, &der, bytes.size());
  return {certificate, X509_free};
}

/// Takes whole characters off the text, up to 500 UTF-16 units and as many bytes as one block
/// holds: a chunk of 500 units whose UTF-8 is longer than a block ends before it.
std::string_view TakeChunk(std::string_view& text, size_t blockBytes) {
  std::string_view rest = text;
  size_t length = 0;
  size_t units = 0;
  while (!rest.empty()) {
    units += Utf8::Next(rest) < kFirstPaired ? 1 : 2;
    // Breaks before `length` takes in the character that went over, so no character is split. With
    // a 256-byte key a block holds 245 bytes: 300 ASCII letters give chunks of 245 and 55. With a
    // 512-byte key it holds 501, and the 500-unit limit ends the chunk first.
    if (units > kChunkUnits || text.size() - rest.size() > blockBytes) break;
    length = text.size() - rest.size();
  }
  const std::string_view chunk = text.substr(0, length);
  text.remove_prefix(length);
  return chunk;
}

}  // namespace

std::optional<std::string> EncryptRSA::Encrypt(std::string_view plainText) {
  const auto certificate = Resources::Load<BytesAsset>("public_key");
  return certificate ? Encrypt(plainText, certificate->Bytes()) : std::nullopt;
}

std::optional<std::string> EncryptRSA::Encrypt(std::string_view plainText,
                                               std::string_view certificate) {
  const Handle<X509> parsed = ReadCertificate(certificate);
  // The key is borrowed from `parsed`, which must outlive its use here.
  EVP_PKEY* key = parsed ? X509_get0_pubkey(parsed.get()) : nullptr;
  if (!key) return std::nullopt;
  const Handle<EVP_PKEY_CTX> cipher(EVP_PKEY_CTX_new(key, nullptr), EVP_PKEY_CTX_free);
  if (EVP_PKEY_encrypt_init(cipher.get()) <= 0 ||
      EVP_PKEY_CTX_set_rsa_padding(cipher.get(), RSA_PKCS1_PADDING) <= 0)
    return std::nullopt;

  const size_t keyBytes = EVP_PKEY_get_size(key);
  ByteList output;
  while (!plainText.empty()) {
    // A character takes up to 4 bytes of UTF-8. With a smaller key the subtraction below could
    // wrap, or `TakeChunk` could return nothing and the loop never end.
    if (keyBytes <= kPaddingBytes + 4) return std::nullopt;  // not even one character a block
    const std::string_view chunk = TakeChunk(plainText, keyBytes - kPaddingBytes);
    const size_t offset = output.size();
    // In and out: the room offered, then the bytes written. Each RSA block is as long as the key,
    // so 300 letters under a 256-byte key make 512 bytes.
    size_t blockSize = keyBytes;
    output.resize(offset + blockSize);
    if (EVP_PKEY_encrypt(cipher.get(), &output[offset], &blockSize, BytesOf(chunk), chunk.size()) <=
        0)
      return std::nullopt;
  }
  return Base64::Encode(output);
}

const std::string& EncryptRijndael::SecretOf(std::optional<std::string>& secret,
                                             const char* setting) {
  if (secret) return *secret;
  const char* value = std::getenv(setting);
  // Counts UTF-16 bytes: 8 characters below U+10000 make the 16 that AES-128 needs. An unset
  // variable counts as 0 and throws, so `value` isn't null below. A failure isn't kept, and the
  // next call reads the setting again.
  if (GetBytesFromUnicodeString(value ? value : "").size() != kAesBlockBytes)
    throw InvalidOperationError(Format("{0} must have 8 characters.", setting));
  return secret.emplace(value);
}

ByteList EncryptRijndael::RunAes(const ByteList& input, bool encrypt) {
  const ByteList secretKey =
      GetBytesFromUnicodeString(SecretOf(_secretKey, "GLIMMERHALL_SECRET_KEY"));
  const ByteList secretIv = GetBytesFromUnicodeString(SecretOf(_secretIv, "GLIMMERHALL_SECRET_IV"));
  const Handle<EVP_CIPHER_CTX> cipher(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);

  // Padding adds 1 to 16 bytes, so 16 bytes of input become 32. The room is cut to the length
  // really written at the end.
  ByteList output(input.size() + kAesBlockBytes);
  int length = 0;
  int tail = 0;
  if (!EVP_CipherInit_ex(cipher.get(), EVP_aes_128_cbc(), nullptr, secretKey.data(),
                         secretIv.data(), encrypt) ||
      !EVP_CipherUpdate(cipher.get(), output.data(), &length, input.data(), input.size()) ||
      !EVP_CipherFinal_ex(cipher.get(), output.data() + length, &tail)) {
    throw InvalidOperationError("The length or the padding is wrong.");
  }
  output.resize(length + tail);
  return output;
}

std::optional<std::string> EncryptRijndael::EncryptString(std::string_view textToEncrypt) {
  if (textToEncrypt.empty()) return std::nullopt;
  try {
    return Base64::Encode(RunAes(GetBytesFromUnicodeString(textToEncrypt), true));
  } catch (const InvalidOperationError& error) {
    Log::Error("Exception while encrypting: {0}", error.what());
    return std::nullopt;
  }
}

std::optional<std::string> EncryptRijndael::DecryptString(std::string_view encryptedText) {
  if (encryptedText.empty()) return std::nullopt;
  const std::optional<ByteList> bytes = Base64::Decode(encryptedText);
  // Thrown outside the `try`, so this reaches the caller, unlike a wrong length or padding, which
  // is logged and gives `nullopt`.
  if (!bytes) throw FormatError("The encrypted text is not Base64.");
  try {
    return GetUnicodeStringFromBytes(RunAes(*bytes, false));
  } catch (const InvalidOperationError& error) {
    Log::Error("Exception while decrypting: {0}", error.what());
    return std::nullopt;
  }
}

ByteList EncryptRijndael::GetBytesFromUnicodeString(std::string_view text) {
  ByteList bytes;
  const auto append = [&](char32_t unit) {
    // Low byte first, which is the order `unitAt` reads back.
    bytes.push_back(unit & 0xFF);
    bytes.push_back(unit >> 8);
  };
  for (const char32_t character : Utf8::Decode(text)) {
    if (character < kFirstPaired) {
      append(character);
      continue;
    }
    // U+1F600 less 0x10000 is 0xF600: its top bits, 0x3D, give 0xD83D and its low ten, 0x200, give
    // 0xDE00.
    append(kHighSurrogate + ((character - kFirstPaired) >> 10));
    append(kLowSurrogate + (character & 0x3FF));
  }
  return bytes;
}

std::string EncryptRijndael::GetUnicodeStringFromBytes(std::span<const uint8_t> bytes) {
  const auto unitAt = [&](size_t i) -> char32_t {
    // Past the end it gives 0, which is no surrogate, so the look-ahead below is harmless at the
    // last unit.
    return i + 1 < bytes.size() ? bytes[i] | bytes[i + 1] << 8 : 0;
  };
  const auto isIn = [](char32_t surrogates, char32_t unit) {
    return (unit & 0xFC00) == surrogates;
  };

  std::string text;
  // An odd byte at the end is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    char32_t character = unitAt(i);
    if (isIn(kHighSurrogate, character) && isIn(kLowSurrogate, unitAt(i + 2))) {
      i += 2;
      character = kFirstPaired + ((character & 0x3FF) << 10) + (unitAt(i) & 0x3FF);
    } else if (isIn(kHighSurrogate, character) || isIn(kLowSurrogate, character)) {
      // A surrogate without its partner has no valid UTF-8 form, so the replacement character
      // stands in for it.
      character = U'\uFFFD';
    }
    Utf8::Append(text, character);
  }
  return text;
}

}  // namespace Tarnix::Core
