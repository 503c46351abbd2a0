// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_objects.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "common/billprint_error.h"
#include "common/secret_text.h"
#include "output/pdf/deflate.h"
#include "output/pdf/pdf_encryption.h"
#include "output/pdf/pdf_syntax.h"
#include "output/pdf/sha256.h"

namespace billprint {
namespace {

constexpr std::size_t kFlushAt = 256 * 1024;

// /ByteRange's four numbers, each this wide (blanks after it), so that
// filling it in moves nothing.
constexpr std::size_t kRangeNumberWidth = 12;

// Objects packed into one object stream: enough for them to compress well,
// few enough to be held a moment.
constexpr std::size_t kPackObjects = 1000;
// The offset noted for a packed object.
constexpr std::uint64_t kPacked = ~std::uint64_t{0};

// A cross-reference stream's field, big-endian, width bytes.
char* PutField(char* at, std::uint64_t value, int width) {
  for (int shift = 8 * (width - 1); shift >= 0; shift -= 8) {
    *at++ = static_cast<char>(value >> shift & 0xFF);
  }
  return at;
}

}  // namespace

PdfObjects::PdfObjects(Sink sink, PdfEncryption* encryption)
    : sink_(std::move(sink)), encryption_(encryption) {
  // The binary comment tells transfer programs that the file is not text.
  buffer_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
}

PdfObjects::~PdfObjects() {
  if (encryption_ != nullptr) WipeString(deflated_);
}

int PdfObjects::Reserve() {
  offsets_.push_back(0);
  return static_cast<int>(offsets_.size() - 1);
}

void PdfObjects::Begin(int number) {
  offsets_.at(static_cast<std::size_t>(number)) = flushed_ + buffer_.size();
  AppendPdfInteger(buffer_, number);
  buffer_ += " 0 obj\n";
}

void PdfObjects::End() {
  buffer_ += "\nendobj\n";
  if (buffer_.size() >= kFlushAt) Flush();
}

void PdfObjects::HashAsWritten() {
  if (flushed_ != 0)
    throw std::logic_error("a signed PDF document is digested from its first byte");
  digest_ = std::make_unique<Sha256>();
}

void PdfObjects::Flush() {
  if (buffer_.empty() || holding_) return;
  if (digest_) digest_->Update(buffer_);
  sink_(buffer_);
  flushed_ += buffer_.size();
  buffer_.clear();
}

void PdfObjects::Write(int number, std::string_view body) {
  Begin(number);
  if (encryption_ != nullptr) {
    encryption_->AppendBody(body, buffer_);
  } else {
    buffer_ += body;
  }
  End();
}

void PdfObjects::WritePacked(int number, std::string_view body) {
  // The header's pair: the object's number and where its body starts.
  char pair[32];
  char* at = pair;
  if (!packNumbers_.empty()) *at++ = ' ';
  at = std::to_chars(at, at + 11, number).ptr;
  *at++ = ' ';
  at = std::to_chars(at, pair + sizeof pair, packBodies_.size()).ptr;
  packHeader_.append(pair, at);
  packBodies_.append(body);
  packBodies_ += '\n';
  packNumbers_.push_back(number);
  offsets_.at(static_cast<std::size_t>(number)) = kPacked;
  if (packNumbers_.size() >= kPackObjects) WritePack();
}

void PdfObjects::WritePack() {
  if (packNumbers_.empty()) return;
  const int stream = Reserve();
  packedIn_.resize(offsets_.size());
  packedAt_.resize(offsets_.size());
  for (std::size_t i = 0; i < packNumbers_.size(); ++i) {
    const auto number = static_cast<std::size_t>(packNumbers_[i]);
    packedIn_[number] = static_cast<std::uint32_t>(stream);
    packedAt_[number] = static_cast<std::uint32_t>(i);
  }
  packHeader_ += '\n';
  std::string dictionary = "/Type/ObjStm/N ";
  AppendPdfInteger(dictionary, static_cast<long long>(packNumbers_.size()));
  dictionary += "/First ";
  AppendPdfInteger(dictionary, static_cast<long long>(packHeader_.size()));
  packHeader_ += packBodies_;
  WriteStream(stream, packHeader_, dictionary);
  packHeader_.clear();
  packBodies_.clear();
  packNumbers_.clear();
}

void PdfObjects::AppendStream(std::string_view data, std::string_view dictionary, bool deflated) {
  buffer_ += deflated ? "<</Filter/FlateDecode/Length " : "<</Length ";
  const std::size_t length =
      encryption_ != nullptr ? PdfEncryption::EncryptedSize(data.size()) : data.size();
  AppendPdfInteger(buffer_, static_cast<long long>(length));
  if (!dictionary.empty()) {
    buffer_ += ' ';
    buffer_ += dictionary;
  }
  buffer_ += ">>\nstream\n";
  if (encryption_ != nullptr) {
    encryption_->Append(data, buffer_);
  } else {
    buffer_ += data;
  }
  buffer_ += "\nendstream";
}

void PdfObjects::WriteStream(int number, std::string_view data, std::string_view dictionary) {
  if (encryption_ != nullptr) {
    // The compressed stream is the document in the clear: it never leaves
    // a copy behind as its buffer grows.
    deflated_.clear();
    ReserveWiping(deflated_, DeflateBound(data.size()));
  }
  Deflate(data, deflated_);
  Begin(number);
  AppendStream(deflated_, dictionary, true);
  End();
}

void PdfObjects::WriteDeflatedStream(int number, std::string_view deflated,
                                     std::string_view dictionary) {
  Begin(number);
  AppendStream(deflated, dictionary, true);
  End();
}

void PdfObjects::WritePlainStream(int number, std::string_view data, std::string_view dictionary) {
  Begin(number);
  AppendStream(data, dictionary, false);
  End();
}

void PdfObjects::Finish(int root, int info, std::string_view idHex) {
  EndFile(root, info, idHex);
  Flush();
}

void PdfObjects::Finish(int root, int info, std::string_view idHex,
                        const PdfSignatureSlot& signature) {
  if (!digest_) throw std::logic_error("a signed PDF document was not digested as it was written");
  // Everything before the signature is digested as it leaves; the rest is
  // held until it is signed.
  Flush();
  holding_ = true;
  Begin(signature.number);
  buffer_ += "<<";
  if (encryption_ != nullptr) {
    encryption_->AppendBody(signature.entries, buffer_);
  } else {
    buffer_ += signature.entries;
  }
  // The byte range and the signature are never encrypted: a reader checks
  // them as they are in the file.
  buffer_ += "/ByteRange[";
  const std::size_t byteRangeAt = buffer_.size();
  buffer_.append(4 * kRangeNumberWidth, ' ');
  buffer_ += "]/Contents";
  const std::size_t contentsAt = buffer_.size();
  buffer_ += '<';
  buffer_.append(2 * signature.contentsBytes, '0');
  buffer_ += ">>>";
  End();
  EndFile(root, info, idHex);
  Sign(signature, byteRangeAt, contentsAt);
  holding_ = false;
  Flush();
}

void PdfObjects::Sign(const PdfSignatureSlot& signature, std::size_t byteRangeAt,
                      std::size_t contentsAt) {
  const std::size_t contentsEnd = contentsAt + 2 * signature.contentsBytes + 2;
  const std::uint64_t before = flushed_ + contentsAt;
  const std::uint64_t after = flushed_ + contentsEnd;
  const std::uint64_t total = flushed_ + buffer_.size();
  const std::uint64_t range[4] = {0, before, after, total - after};
  for (int i = 0; i < 4; ++i) {
    char number[32];
    const int size =
        std::snprintf(number, sizeof number, "%llu", static_cast<unsigned long long>(range[i]));
    std::memcpy(buffer_.data() + byteRangeAt + i * kRangeNumberWidth, number,
                static_cast<std::size_t>(size));
  }
  // The file's own digest goes on from the same bytes once the signature
  // is in place.
  Sha256 file = digest_->Copy();
  digest_->Update(std::string_view(buffer_).substr(0, contentsAt));
  digest_->Update(std::string_view(buffer_).substr(contentsEnd));
  const std::string der = signature.sign(digest_->Digest());
  if (der.size() > signature.contentsBytes) {
    throw BillprintError("the signature (" + std::to_string(der.size()) +
                         " bytes) does not fit the room kept for it");
  }
  static const char kHex[] = "0123456789ABCDEF";
  char* at = buffer_.data() + contentsAt + 1;
  for (const unsigned char byte : der) {
    *at++ = kHex[byte >> 4];
    *at++ = kHex[byte & 15];
  }
  file.Update(buffer_);
  signedFileSha256_ = file.HexDigest();
}

void PdfObjects::EndFile(int root, int info, std::string_view idHex) {
  WritePack();
  int encryptionDictionary = 0;
  if (encryption_ != nullptr) {
    encryptionDictionary = Reserve();
    Begin(encryptionDictionary);
    buffer_ += encryption_->Dictionary();  // the one object in the clear
    End();
  }
  // The trailer's entries but its size.
  std::string trailer = "/Root ";
  AppendPdfInteger(trailer, root);
  trailer += " 0 R/Info ";
  AppendPdfInteger(trailer, info);
  trailer += " 0 R";
  if (encryptionDictionary != 0) {
    trailer += "/Encrypt ";
    AppendPdfInteger(trailer, encryptionDictionary);
    trailer += " 0 R";
  }
  trailer += "/ID[<";
  trailer += idHex;
  trailer += "><";
  trailer += idHex;
  trailer += ">]";
  const std::uint64_t xref = flushed_ + buffer_.size();
  if (packedIn_.empty()) {
    AppendCrossReferenceTable();
    buffer_ += "trailer\n<</Size ";
    AppendPdfInteger(buffer_, static_cast<long long>(offsets_.size()));
    buffer_ += trailer;
    buffer_ += ">>\n";
  } else {
    AppendCrossReferenceStream(trailer);
  }
  buffer_ += "startxref\n";
  AppendPdfInteger(buffer_, static_cast<long long>(xref));
  buffer_ += "\n%%EOF\n";
}

void PdfObjects::AppendCrossReferenceTable() {
  buffer_ += "xref\n0 ";
  AppendPdfInteger(buffer_, static_cast<long long>(offsets_.size()));
  buffer_ += "\n0000000000 65535 f \n";
  char entry[40];
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    if (offsets_[i] == 0) throw std::logic_error("a PDF object was never written");
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[i]));
    buffer_ += entry;
    if (buffer_.size() >= kFlushAt) Flush();
  }
}

// The cross-reference stream, the file's last object, is never encrypted:
// each entry a type (0 free, 1 at an offset, 2 packed), then the offset or
// the object stream, then the generation or the place in the stream. Each
// row is given as its difference from the row above (the PNG Up predictor),
// so that the columns that change little compress to almost nothing.
void PdfObjects::AppendCrossReferenceStream(std::string& trailer) {
  const int self = Reserve();
  offsets_.back() = flushed_ + buffer_.size();
  packedIn_.resize(offsets_.size());
  packedAt_.resize(offsets_.size());
  const int width = offsets_.back() >> 32 == 0 ? 4 : 8;
  const std::size_t columns = static_cast<std::size_t>(width) + 3;
  std::string entries(offsets_.size() * (columns + 1), '\0');
  char row[16] = {};
  char above[16] = {};
  char* out = entries.data();
  for (std::size_t i = 0; i < offsets_.size(); ++i) {
    if (i == 0) {
      PutField(PutField(PutField(row, 0, 1), 0, width), 65535, 2);
    } else {
      if (offsets_[i] == 0) throw std::logic_error("a PDF object was never written");
      const bool packed = offsets_[i] == kPacked;
      char* at = PutField(row, packed ? 2 : 1, 1);
      at = PutField(at, packed ? packedIn_[i] : offsets_[i], width);
      PutField(at, packed ? packedAt_[i] : 0, 2);
    }
    *out++ = '\2';  // Up
    for (std::size_t k = 0; k < columns; ++k) {
      *out++ = static_cast<char>(static_cast<unsigned char>(row[k]) -
                                 static_cast<unsigned char>(above[k]));
      above[k] = row[k];
    }
  }
  Deflate(entries, deflated_);
  Begin(self);
  buffer_ += "<</Type/XRef/Filter/FlateDecode/Length ";
  AppendPdfInteger(buffer_, static_cast<long long>(deflated_.size()));
  buffer_ += "/DecodeParms<</Predictor 12/Columns ";
  AppendPdfInteger(buffer_, static_cast<long long>(columns));
  buffer_ += ">>/Size ";
  AppendPdfInteger(buffer_, static_cast<long long>(offsets_.size()));
  buffer_ += "/W[1 ";
  AppendPdfInteger(buffer_, width);
  buffer_ += " 2]";
  buffer_ += trailer;
  buffer_ += ">>\nstream\n";
  buffer_ += deflated_;
  buffer_ += "\nendstream";
  End();
}

}  // namespace billprint
