// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_key_derivation.h"

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <string.h>

#include <memory>

#include "common/billprint_error.h"

namespace billprint {
namespace {

[[noreturn]] void Fail(const char* what) {
  throw BillprintError(std::string("Cannot encrypt the PDF document: ") + what);
}

// The algorithms, fetched from OpenSSL's provider once per process (an
// implicit fetch at every use costs more than a round of the hash).
struct Algorithms {
  EVP_CIPHER* aes128Cbc = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
  EVP_CIPHER* aes256Cbc = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  EVP_CIPHER* aes256Ecb = EVP_CIPHER_fetch(nullptr, "AES-256-ECB", nullptr);
  EVP_MD* sha256 = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
  EVP_MD* sha384 = EVP_MD_fetch(nullptr, "SHA2-384", nullptr);
  EVP_MD* sha512 = EVP_MD_fetch(nullptr, "SHA2-512", nullptr);
  bool Complete() const {
    return aes128Cbc && aes256Cbc && aes256Ecb && sha256 && sha384 && sha512;
  }
};

const Algorithms& Crypto() {
  static const Algorithms algorithms;
  if (!algorithms.Complete()) Fail("OpenSSL has no AES or SHA-2");
  return algorithms;
}

struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
struct DigestContextFree {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

CipherContext NewCipherContext() {
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) Fail("out of memory");
  return context;
}

// Encrypts whole blocks (size a multiple of 16) without padding.
void EncryptBlocks(EVP_CIPHER_CTX* context, const EVP_CIPHER* cipher, const unsigned char* key,
                   const unsigned char* iv, const unsigned char* in, std::size_t size,
                   unsigned char* out) {
  int written = 0;
  if (EVP_EncryptInit_ex2(context, cipher, key, iv, nullptr) != 1 ||
      EVP_CIPHER_CTX_set_padding(context, 0) != 1 ||
      EVP_EncryptUpdate(context, out, &written, in, static_cast<int>(size)) != 1 ||
      static_cast<std::size_t>(written) != size) {
    Fail("AES failed");
  }
}

void Digest(EVP_MD_CTX* context, const EVP_MD* algorithm, const unsigned char* data,
            std::size_t size, unsigned char* out) {
  if (EVP_DigestInit_ex2(context, algorithm, nullptr) != 1 ||
      EVP_DigestUpdate(context, data, size) != 1 ||
      EVP_DigestFinal_ex(context, out, nullptr) != 1) {
    Fail("SHA-2 failed");
  }
}

// The longest unit a round repeats: a password, the largest hash, U.
constexpr std::size_t kMaxUnit = 127 + 64 + 48;
constexpr std::size_t kRepeats = 64;

// Every block of key material that lives on the stack, overwritten when the
// hash is done.
struct HashScratch {
  unsigned char repeated[kMaxUnit * kRepeats];
  unsigned char encrypted[kMaxUnit * kRepeats];
  unsigned char hash[64];
  ~HashScratch() { explicit_bzero(this, sizeof *this); }
};

}  // namespace

void RandomBytes(unsigned char* out, std::size_t size) {
  if (RAND_bytes(out, static_cast<int>(size)) != 1) Fail("no random numbers");
}

PasswordDigest RevisionSixHash(std::string_view password, std::string_view salt,
                               std::string_view userData) {
  if (password.size() > 127 || userData.size() > 48) Fail("a password is longer than 127 bytes");
  const Algorithms& crypto = Crypto();
  const CipherContext cipher = NewCipherContext();
  const DigestContext digest(EVP_MD_CTX_new());
  if (!digest) Fail("out of memory");
  auto scratch = std::make_unique<HashScratch>();

  // K: SHA-256 of password, salt and user data.
  std::size_t unit = 0;
  const auto put = [&](std::string_view bytes) {
    // An empty part (no user data) may have no storage at all.
    if (bytes.empty()) return;
    memcpy(scratch->repeated + unit, bytes.data(), bytes.size());
    unit += bytes.size();
  };
  put(password);
  put(salt);
  put(userData);
  Digest(digest.get(), crypto.sha256, scratch->repeated, unit, scratch->hash);
  std::size_t hashSize = 32;

  // Each round: 64 copies of (password, K, user data) encrypted with
  // AES-128-CBC, key and IV the first 32 bytes of K; the new K is SHA-256,
  // -384 or -512 of that as its first 16 bytes, taken as a number, leave 0,
  // 1 or 2 modulo 3. After 64 rounds the rounds stop once the last byte of
  // the encrypted text is at most the number of rounds less 32.
  for (unsigned round = 1;; ++round) {
    unit = 0;
    put(password);
    put(std::string_view(reinterpret_cast<const char*>(scratch->hash), hashSize));
    put(userData);
    const std::size_t whole = unit * kRepeats;
    for (std::size_t filled = unit; filled < whole; filled *= 2) {
      memcpy(scratch->repeated + filled, scratch->repeated, std::min(filled, whole - filled));
    }
    EncryptBlocks(cipher.get(), crypto.aes128Cbc, scratch->hash, scratch->hash + 16,
                  scratch->repeated, whole, scratch->encrypted);
    // 256 leaves 1 modulo 3: the number's remainder is its bytes' sum's.
    unsigned sum = 0;
    for (std::size_t i = 0; i < 16; ++i) sum += scratch->encrypted[i];
    const EVP_MD* const next[] = {crypto.sha256, crypto.sha384, crypto.sha512};
    Digest(digest.get(), next[sum % 3], scratch->encrypted, whole, scratch->hash);
    hashSize = 32 + 16 * (sum % 3);
    if (round >= 64 && scratch->encrypted[whole - 1] <= round - 32) break;
  }
  PasswordDigest result;
  memcpy(result.data(), scratch->hash, result.size());
  return result;
}

SecurityEntries DeriveSecurityEntries(const FileKey& fileKey, std::string_view userPassword,
                                      std::string_view ownerPassword, std::int32_t permissions,
                                      bool encryptMetadata) {
  const Algorithms& crypto = Crypto();
  const CipherContext cipher = NewCipherContext();
  static constexpr unsigned char kZeroIv[16] = {};
  SecurityEntries entries;

  // A password's pair: its hash with a validation salt and both salts (48
  // bytes), and the file key under its hash with the key salt (32 bytes).
  const auto pair = [&](std::string_view password, std::string_view userData,
                        std::array<unsigned char, 48>& check, std::array<unsigned char, 32>& key) {
    RandomBytes(check.data() + 32, 16);
    const auto salt = [&](std::size_t at) {
      return std::string_view(reinterpret_cast<const char*>(check.data()) + at, 8);
    };
    const PasswordDigest validation = RevisionSixHash(password, salt(32), userData);
    memcpy(check.data(), validation.data(), validation.size());
    PasswordDigest keyHash = RevisionSixHash(password, salt(40), userData);
    EncryptBlocks(cipher.get(), crypto.aes256Cbc, keyHash.data(), kZeroIv, fileKey.data(),
                  fileKey.size(), key.data());
    explicit_bzero(keyHash.data(), keyHash.size());
  };
  pair(userPassword, {}, entries.u, entries.ue);
  if (ownerPassword.empty()) {
    RandomBytes(entries.o.data(), entries.o.size());
    RandomBytes(entries.oe.data(), entries.oe.size());
  } else {
    pair(ownerPassword, std::string_view(reinterpret_cast<const char*>(entries.u.data()), 48),
         entries.o, entries.oe);
  }

  // Perms: P as 64 bits, low byte first; T or F for the metadata; "adb";
  // four random bytes; encrypted with the file key alone.
  unsigned char perms[16];
  const auto p = static_cast<std::uint32_t>(permissions);
  for (std::size_t i = 0; i < 4; ++i) perms[i] = static_cast<unsigned char>(p >> (8 * i));
  for (std::size_t i = 4; i < 8; ++i) perms[i] = 0xFF;
  perms[8] = encryptMetadata ? 'T' : 'F';
  perms[9] = 'a';
  perms[10] = 'd';
  perms[11] = 'b';
  RandomBytes(perms + 12, 4);
  EncryptBlocks(cipher.get(), crypto.aes256Ecb, fileKey.data(), nullptr, perms, sizeof perms,
                entries.perms.data());
  explicit_bzero(perms, sizeof perms);
  return entries;
}

}  // namespace billprint
