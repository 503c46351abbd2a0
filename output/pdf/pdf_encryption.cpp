// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_encryption.h"

#include <openssl/evp.h>
#include <string.h>

#include "common/billprint_error.h"
#include "output/pdf/pdf_key_derivation.h"
#include "output/pdf/pdf_password.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

[[noreturn]] void Fail(const char* what) {
  throw BillprintError(std::string("Cannot encrypt the PDF document: ") + what);
}

// Printing (either resolution) and extracting text allowed; assembling,
// filling forms, annotating and any other change not: bits 3, 5, 10 and 12
// of P set with the reserved high bits, bits 1, 2, 4, 6, 9 and 11 clear.
constexpr std::int32_t kPermissions = -1324;

constexpr char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& out, const unsigned char* bytes, std::size_t size) {
  const std::size_t at = out.size();
  out.resize(at + 2 * size);
  for (std::size_t i = 0; i < size; ++i) {
    out[at + 2 * i] = kHexDigits[bytes[i] >> 4];
    out[at + 2 * i + 1] = kHexDigits[bytes[i] & 0xF];
  }
}

template <std::size_t N>
void AppendHexString(std::string& out, const char* key, const std::array<unsigned char, N>& bytes) {
  out += key;
  out += '<';
  AppendHex(out, bytes.data(), N);
  out += '>';
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The bytes of the literal string whose opening parenthesis is just before
// at, into bytes; returns the place after its closing parenthesis.
std::size_t ReadLiteralString(std::string_view body, std::size_t at, std::string& bytes) {
  int depth = 1;
  while (at < body.size()) {
    const char c = body[at++];
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (--depth == 0) break;
    } else if (c == '\r') {  // an end of line in the string is a line feed
      if (at < body.size() && body[at] == '\n') ++at;
      bytes += '\n';
      continue;
    } else if (c == '\\' && at < body.size()) {
      const char escaped = body[at++];
      switch (escaped) {
        case 'n':
          bytes += '\n';
          break;
        case 'r':
          bytes += '\r';
          break;
        case 't':
          bytes += '\t';
          break;
        case 'b':
          bytes += '\b';
          break;
        case 'f':
          bytes += '\f';
          break;
        case '\r':  // a line continued: nothing
          if (at < body.size() && body[at] == '\n') ++at;
          break;
        case '\n':
          break;
        default:
          if (escaped >= '0' && escaped <= '7') {
            int value = escaped - '0';
            for (int digits = 1;
                 digits < 3 && at < body.size() && body[at] >= '0' && body[at] <= '7'; ++digits) {
              value = value * 8 + (body[at++] - '0');
            }
            bytes += static_cast<char>(value & 0xFF);
          } else {
            bytes += escaped;  // \( \) \\, and a backslash before anything else is dropped
          }
      }
      continue;
    }
    if (depth > 0) bytes += c;
  }
  return at;
}

// The bytes of the hexadecimal string whose < is just before at; returns
// the place after its >.
std::size_t ReadHexString(std::string_view body, std::size_t at, std::string& bytes) {
  int high = -1;
  while (at < body.size() && body[at] != '>') {
    const int digit = HexValue(body[at++]);
    if (digit < 0) continue;  // white space
    if (high < 0) {
      high = digit;
    } else {
      bytes += static_cast<char>(high << 4 | digit);
      high = -1;
    }
  }
  if (high >= 0) bytes += static_cast<char>(high << 4);  // an odd last digit: 0 follows
  return at < body.size() ? at + 1 : at;
}

// AES-256-CBC, the strings' and streams' cipher, fetched from OpenSSL's
// provider once per process.
const EVP_CIPHER* Aes256Cbc() {
  static EVP_CIPHER* const cipher = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  if (cipher == nullptr) Fail("OpenSSL has no AES");
  return cipher;
}

}  // namespace

struct PdfEncryption::Keys {
  FileKey fileKey{};
  const EVP_CIPHER* aes256Cbc = nullptr;
  EVP_CIPHER_CTX* context = nullptr;
  ~Keys() {
    explicit_bzero(fileKey.data(), fileKey.size());
    EVP_CIPHER_CTX_free(context);
  }
};

PdfEncryption::PdfEncryption(const PdfPasswords& passwords) : keys_(std::make_unique<Keys>()) {
  if (passwords.user.Empty()) Fail("no password");
  // Readers use the first 127 bytes: a longer password would make a
  // document nobody can open.
  if (passwords.user.View().size() > kMaxPdfPasswordBytes ||
      passwords.owner.View().size() > kMaxPdfPasswordBytes) {
    Fail("a password is longer than 127 bytes");
  }
  keys_->aes256Cbc = Aes256Cbc();
  keys_->context = EVP_CIPHER_CTX_new();
  if (keys_->context == nullptr) Fail("out of memory");
  RandomBytes(keys_->fileKey.data(), keys_->fileKey.size());
  const SecurityEntries entries =
      DeriveSecurityEntries(keys_->fileKey, passwords.user.View(), passwords.owner.View(),
                            kPermissions, /*encryptMetadata=*/true);

  // The standard security handler, version 5, revision 6: strings and
  // streams through the crypt filter StdCF, AES-256 opened with the
  // document (AESV3).
  dictionary_ = "<</Filter/Standard/V 5/R 6/Length 256/P ";
  AppendPdfInteger(dictionary_, kPermissions);
  AppendHexString(dictionary_, "/O", entries.o);
  AppendHexString(dictionary_, "/OE", entries.oe);
  AppendHexString(dictionary_, "/U", entries.u);
  AppendHexString(dictionary_, "/UE", entries.ue);
  AppendHexString(dictionary_, "/Perms", entries.perms);
  dictionary_ += "/CF<</StdCF<</AuthEvent/DocOpen/CFM/AESV3/Length 32>>>>/StmF/StdCF/StrF/StdCF>>";
}

PdfEncryption::~PdfEncryption() { WipeString(scratch_); }

std::string_view PdfEncryption::CatalogEntries() {
  return "/Extensions<</ADBE<</BaseVersion/1.7/ExtensionLevel 8>>>>";
}

void PdfEncryption::Append(std::string_view data, std::string& out) {
  const std::size_t at = out.size();
  out.resize(at + EncryptedSize(data.size()));
  auto* iv = reinterpret_cast<unsigned char*>(out.data() + at);
  RandomBytes(iv, 16);
  int written = 0;
  int last = 0;
  if (EVP_EncryptInit_ex2(keys_->context, keys_->aes256Cbc, keys_->fileKey.data(), iv, nullptr) !=
          1 ||
      EVP_EncryptUpdate(keys_->context, iv + 16, &written,
                        reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<int>(data.size())) != 1 ||
      EVP_EncryptFinal_ex(keys_->context, iv + 16 + written, &last) != 1 ||
      static_cast<std::size_t>(16 + written + last) != EncryptedSize(data.size())) {
    Fail("AES failed");
  }
}

void PdfEncryption::AppendBody(std::string_view body, std::string& out) {
  std::string encrypted;
  std::size_t at = 0;
  while (at < body.size()) {
    const std::size_t next = body.find_first_of("(<", at);
    if (next == std::string_view::npos) {
      out.append(body.substr(at));
      break;
    }
    out.append(body.substr(at, next - at));
    if (body[next] == '<' && next + 1 < body.size() && body[next + 1] == '<') {
      out += "<<";  // a dictionary
      at = next + 2;
      continue;
    }
    ReserveWiping(scratch_, body.size());
    at = body[next] == '(' ? ReadLiteralString(body, next + 1, scratch_)
                           : ReadHexString(body, next + 1, scratch_);
    encrypted.clear();
    Append(scratch_, encrypted);
    explicit_bzero(scratch_.data(), scratch_.size());
    scratch_.clear();
    out += '<';
    AppendHex(out, reinterpret_cast<const unsigned char*>(encrypted.data()), encrypted.size());
    out += '>';
  }
}

}  // namespace billprint
