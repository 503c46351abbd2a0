// SPDX-License-Identifier: Apache-2.0
// The floor of a password-protected statement's extra CPU: the four key
// derivations of the PDF 2.0 security handler (revision 6: the user's and the
// owner's password, each for the validation and for the key value), computed
// here with OpenSSL's AES and SHA-2 over whole buffers, as fast as a library
// can. Every document has its own salts, so none of it can be shared between
// documents.
//   build/bench/output/r6_key_derivation [OWNER_PASSWORD_LENGTH]   (default 43)
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The revision-6 hash: SHA-256 of password, salt and user data, then at least
// 64 rounds of AES-128-CBC over 64 copies of (password, hash, user data),
// each round hashed again with SHA-256, -384 or -512 as its output decides.
std::string Hash(const std::string& password, const std::string& salt, const std::string& user,
                 EVP_CIPHER_CTX* context) {
  unsigned char key[64];
  std::size_t keyLength = 32;
  const std::string start = password + salt + user;
  SHA256(reinterpret_cast<const unsigned char*>(start.data()), start.size(), key);
  std::string repeated;
  std::string encrypted;
  for (int round = 0;; ++round) {
    const std::string unit =
        password + std::string(reinterpret_cast<char*>(key), keyLength) + user;
    repeated.clear();
    for (int i = 0; i < 64; ++i) repeated += unit;
    encrypted.resize(repeated.size());
    int written = 0;
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, key, key + 16);
    EVP_CIPHER_CTX_set_padding(context, 0);
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(encrypted.data()), &written,
                      reinterpret_cast<const unsigned char*>(repeated.data()),
                      static_cast<int>(repeated.size()));
    unsigned sum = 0;
    for (int i = 0; i < 16; ++i) sum += static_cast<unsigned char>(encrypted[i]);
    const auto* data = reinterpret_cast<const unsigned char*>(encrypted.data());
    switch (sum % 3) {
      case 0:
        SHA256(data, encrypted.size(), key);
        keyLength = 32;
        break;
      case 1:
        SHA384(data, encrypted.size(), key);
        keyLength = 48;
        break;
      default:
        SHA512(data, encrypted.size(), key);
        keyLength = 64;
        break;
    }
    // round + 1 rounds are done: at least 64, and the last byte at most
    // their number less 32.
    if (round >= 63 && static_cast<unsigned char>(encrypted.back()) <= round + 1 - 32) break;
  }
  return std::string(reinterpret_cast<char*>(key), 32);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string owner(argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 43, 'o');
  const std::string user = "83716294";
  const std::string userData(48, 'u');
  EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
  constexpr int kDocuments = 200;
  const auto start = std::chrono::steady_clock::now();
  std::size_t check = 0;
  for (int document = 0; document < kDocuments; ++document) {
    const std::string salt(8, static_cast<char>(document));
    check += Hash(user, salt, {}, context)[0];
    check += Hash(user, salt + "k", {}, context)[0];
    check += Hash(owner, salt, userData, context)[0];
    check += Hash(owner, salt + "o", userData, context)[0];
  }
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                              start).count();
  EVP_CIPHER_CTX_free(context);
  std::printf("four revision-6 key derivations: %.2f ms a document (%zu)\n", ms / kDocuments,
              check % 10);
  return 0;
}
