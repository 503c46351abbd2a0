// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_objects.h"

#include <cstdio>
#include <stdexcept>

#include "common/secret_text.h"
#include "output/pdf/deflate.h"
#include "output/pdf/pdf_encryption.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

constexpr std::size_t kFlushAt = 256 * 1024;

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

void PdfObjects::Flush() {
  if (buffer_.empty()) return;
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

void PdfObjects::WritePlainStream(int number, std::string_view data, std::string_view dictionary) {
  Begin(number);
  AppendStream(data, dictionary, false);
  End();
}

void PdfObjects::Finish(int root, int info, std::string_view idHex) {
  int encryptionDictionary = 0;
  if (encryption_ != nullptr) {
    encryptionDictionary = Reserve();
    Begin(encryptionDictionary);
    buffer_ += encryption_->Dictionary();  // the one object in the clear
    End();
  }
  const std::uint64_t xref = flushed_ + buffer_.size();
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
  buffer_ += "trailer\n<</Size ";
  AppendPdfInteger(buffer_, static_cast<long long>(offsets_.size()));
  buffer_ += "/Root ";
  AppendPdfInteger(buffer_, root);
  buffer_ += " 0 R/Info ";
  AppendPdfInteger(buffer_, info);
  buffer_ += " 0 R";
  if (encryptionDictionary != 0) {
    buffer_ += "/Encrypt ";
    AppendPdfInteger(buffer_, encryptionDictionary);
    buffer_ += " 0 R";
  }
  buffer_ += "/ID[<";
  buffer_ += idHex;
  buffer_ += "><";
  buffer_ += idHex;
  buffer_ += ">]>>\nstartxref\n";
  AppendPdfInteger(buffer_, static_cast<long long>(xref));
  buffer_ += "\n%%EOF\n";
  Flush();
}

}  // namespace billprint
