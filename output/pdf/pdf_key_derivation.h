// SPDX-License-Identifier: Apache-2.0
#pragma once
// The keys of the standard security handler's revision 6 (AES-256, PDF 2.0):
// the hash a password becomes (SHA-256, then at least 64 rounds of AES-128
// and SHA-2), and the entries of the encryption dictionary by which a reader
// checks a password and recovers the file key: U and UE for the user
// password, O and OE for the owner password, Perms for the permissions.
// OpenSSL does the AES and SHA-2 work over whole buffers; every copy of a
// password or key made here is overwritten before it is let go.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace billprint {

using FileKey = std::array<unsigned char, 32>;

// A password's hash: 32 bytes.
using PasswordDigest = std::array<unsigned char, 32>;

struct SecurityEntries {
  std::array<unsigned char, 48> u{};   // hash, validation salt, key salt
  std::array<unsigned char, 32> ue{};  // the file key under the user password's key hash
  std::array<unsigned char, 48> o{};   // the same for the owner password (user data: U)
  std::array<unsigned char, 32> oe{};
  std::array<unsigned char, 16> perms{};  // the permissions under the file key
};

// The revision-6 hash of password (UTF-8, at most 127 bytes) with an 8-byte
// salt and the user data (the 48 bytes of U for the owner password, else
// nothing).
PasswordDigest RevisionSixHash(std::string_view password, std::string_view salt,
                               std::string_view userData);

// The entries for fileKey: U and UE from the user password; O and OE from
// the owner password, or random bytes of their size when it is empty (an
// owner nobody is: no password passes their check, and nothing derived has
// to be thrown away); Perms for permissions (the P entry) and whether the
// metadata is encrypted. Throws BillprintError when there are no random
// numbers.
SecurityEntries DeriveSecurityEntries(const FileKey& fileKey, std::string_view userPassword,
                                      std::string_view ownerPassword, std::int32_t permissions,
                                      bool encryptMetadata);

// Cryptographically strong random bytes (OpenSSL's generator). Throws
// BillprintError when it has none.
void RandomBytes(unsigned char* out, std::size_t size);

}  // namespace billprint
