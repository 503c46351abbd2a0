// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "common/billprint_error.h"

namespace billprint {
namespace {

// Fetched from OpenSSL's provider once per process.
const EVP_MD* Algorithm() {
  // Set on the first call and never freed. A null result is kept too, so later calls throw again
  // without another fetch.
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
  if (sha256 == nullptr) throw BillprintError("Cannot compute SHA-256: OpenSSL has no SHA2-256");
  return sha256;
}

}  // namespace

// A failed allocation leaves md null, which Start finds and the destructor accepts.
struct Sha256::Context {
  EVP_MD_CTX* md = EVP_MD_CTX_new();
  ~Context() { EVP_MD_CTX_free(md); }
  void Start() {
    if (md == nullptr || EVP_DigestInit_ex2(md, Algorithm(), nullptr) != 1) {
      throw BillprintError("Cannot compute SHA-256");
    }
  }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) { context_->Start(); }

// Defined here because unique_ptr needs Context complete. A moved-from object has no context and
// may only be assigned to or destroyed.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Update(std::string_view bytes) {
  if (EVP_DigestUpdate(context_->md, bytes.data(), bytes.size()) != 1) {
    throw BillprintError("Cannot compute SHA-256");
  }
}

Sha256 Sha256::Copy() const {
  Sha256 copy;
  // Replaces the fresh state the constructor started; the source can go on taking bytes.
  if (EVP_MD_CTX_copy_ex(copy.context_->md, context_->md) != 1) {
    throw BillprintError("Cannot compute SHA-256");
  }
  return copy;
}

std::string Sha256::Digest() {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_DigestFinal_ex(context_->md, digest, &size) != 1) {
    throw BillprintError("Cannot compute SHA-256");
  }
  // A finished context takes no more bytes. Starting it again means that a second Digest in a row
  // gives the digest of empty input.
  context_->Start();
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::string Sha256::HexDigest() {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::string digest = Digest();
  std::string hex;
  hex.reserve(digest.size() * 2);
  for (const char c : digest) {
    // char may be signed, and a negative value would index before kHex. Byte 0xA7 gives entries 10
    // and 7, "a7".
    const auto byte = static_cast<unsigned char>(c);
    hex += kHex[byte >> 4];
    hex += kHex[byte & 15];
  }
  return hex;
}

std::string Sha256Of(std::string_view bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, Algorithm(), nullptr) != 1) {
    throw BillprintError("Cannot compute SHA-256");
  }
  return std::string(reinterpret_cast<const char*>(digest), size);
}

std::optional<FileDigest> DigestFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  // Asked of the open descriptor, so the check and the reads concern the same file.
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return std::nullopt;
  }
  posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  Sha256 hash;
  FileDigest found;
  char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = read(fd, buffer, sizeof buffer);
    // A signal came before any byte was read; the read is simply tried again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    hash.Update(std::string_view(buffer, static_cast<std::size_t>(got)));
    // Counted from the reads, not taken from fstat, so size and digest describe the same bytes
    // even if the file grows meanwhile.
    found.bytes += got;
  }
  close(fd);
  found.sha256 = hash.HexDigest();
  return found;
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    // Capital digits are refused, as HexDigest writes none.
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

}  // namespace billprint
