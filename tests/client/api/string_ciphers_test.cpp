/*
 * Checks the RSA cipher by decrypting its output with a key made for the test, or by counting its
 * blocks under the built-in certificate, and the symmetric cipher against one fixed ciphertext in
 * both directions. RSA output is Base64 over whole blocks, which DecryptBlocks opens one by one
 * and joins.
 */
#include "client/api/string_ciphers.h"

#include "base/errors.h"
#include "core/text/base64.h"
#include "tests/client/api/test_certificate.h"
#include "tests/support/base/expected_log.h"
#include "tests/support/engine/engine_test.h"

namespace Tarnix::Testing {
namespace {

using namespace Core;
using CiphersTest = EngineTest;

// A 4096-bit RSA key gives 4096 / 8 = 512 bytes for each encrypted block, however short its
// plaintext.
constexpr size_t kBlock = 512;

std::string DecryptBlocks(const std::vector<uint8_t>& blocks, EVP_PKEY* key) {
  EVP_PKEY_CTX* cipher = EVP_PKEY_CTX_new(key, nullptr);
  EVP_PKEY_decrypt_init(cipher);
  std::string text;
  for (size_t offset = 0; offset < blocks.size(); offset += kBlock) {
    unsigned char plain[kBlock];
    // Goes in as the buffer's capacity and comes back as the plaintext's length, so it is set
    // afresh for each block.
    size_t length = kBlock;
    EXPECT_EQ(EVP_PKEY_decrypt(cipher, plain, &length, &blocks[offset], kBlock), 1);
    text.append(plain, plain + length);
  }
  EVP_PKEY_CTX_free(cipher);
  return text;
}

TEST_F(CiphersTest, ThePrivateKeyReadsALongTextInAnyScript) {
  const TestCertificate certificate(4096);
  std::string text;
  // Each round adds 4 bytes, so the text is 1,200 bytes and needs at least three blocks of up to
  // 501.
  for (int i = 0; i < 300; ++i) text += "a日";
  const auto encrypted = EncryptRSA::Encrypt(text, certificate.Der());
  EXPECT_EQ(DecryptBlocks(Base64::Decode(encrypted.value()).value(), certificate.key.get()), text);
  EXPECT_EQ(EncryptRSA::Encrypt(text, "no certificate"), std::nullopt);
}

TEST_F(CiphersTest, TheBuiltInCertificateTakes500UnitsABlockAsFarAsTheyFit) {
  const std::string accent = "\u00e9";  // one UTF-16 unit, two UTF-8 bytes
  const std::string wide = "\u65e5";    // one unit, three bytes
  for (const auto& [text, blocks] : std::vector<std::pair<std::string, size_t>>{
           {"", 0},
           {std::string(500, 'x'), 1},
           {std::string(501, 'x'), 2},
           {std::string(499, 'x') + accent, 1},  // 500 units in 501 bytes: one block holds them
           {std::string(499, 'x') + wide, 2},    // 502 bytes: more than a block holds
       }) {
    EXPECT_EQ(Base64::Decode(EncryptRSA::Encrypt(text).value())->size(), blocks * kBlock) << text;
  }
}

TEST_F(CiphersTest, TheSymmetricCipherUsesTheConfiguredKey) {
  setenv("GLIMMERHALL_SECRET_KEY", "testkey1", 1);
  setenv("GLIMMERHALL_SECRET_IV", "testiv12", 1);
  EXPECT_EQ(EncryptRijndael::EncryptString("Bingo 🎱"),
            "H0PEem5AxGNzOCF2OAikSS8Vss/i1QoINZp/deFKp1Q=");
  EXPECT_EQ(EncryptRijndael::DecryptString("H0PEem5AxGNzOCF2OAikSS8Vss/i1QoINZp/deFKp1Q="),
            "Bingo 🎱");
  EXPECT_EQ(EncryptRijndael::EncryptString(""), std::nullopt);
  EXPECT_THROW(EncryptRijndael::DecryptString("not Base64!"), FormatError);

  // "AAAA" is valid Base64 for three bytes, so it passes the decoding and fails in the decryption,
  // which logs and returns nothing rather than throw.
  ExpectLoggedError("Exception while decrypting: ");
  EXPECT_EQ(EncryptRijndael::DecryptString("AAAA"), std::nullopt);
}

}  // namespace
}  // namespace Tarnix::Testing
