// SPDX-License-Identifier: Apache-2.0
#pragma once
// SHA-256 of bytes as they go by (a PDF as it is written) and of files (a job
// file, a PDF on disk), through OpenSSL's libcrypto; digests as 64 lowercase
// hexadecimal digits, as sha256sum prints them.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace billprint {

class Sha256 {
 public:
  Sha256();
  ~Sha256();
  Sha256(const Sha256&) = delete;
  Sha256& operator=(const Sha256&) = delete;
  Sha256(Sha256&&) noexcept;
  Sha256& operator=(Sha256&&) noexcept;

  void Update(std::string_view bytes);
  // A second digest that goes on from everything given so far.
  Sha256 Copy() const;
  // The digest of everything given so far, as 32 bytes or as hexadecimal
  // digits; the object starts again after it.
  std::string Digest();
  std::string HexDigest();

 private:
  struct Context;
  std::unique_ptr<Context> context_;
};

// The 32-byte digest of bytes given whole. Throws BillprintError ("Cannot
// compute SHA-256") should OpenSSL fail.
std::string Sha256Of(std::string_view bytes);

struct FileDigest {
  std::string sha256;  // 64 hexadecimal digits
  long long bytes = 0;
};

// A regular file's digest and size as read now; nullopt when it cannot be
// opened or read (or is no regular file: never waits on a FIFO).
std::optional<FileDigest> DigestFile(const std::string& path);

// Whether text is a digest as HexDigest writes it.
bool IsSha256Hex(std::string_view text);

}  // namespace billprint
