// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/pdf_objects.h"

#include <cstdio>
#include <stdexcept>

#include "common/secret_text.h"
#include "output/pdf/deflate.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

constexpr std::size_t kFlushAt = 256 * 1024;
// The bytes around an object's body: "123 0 obj\n", "\nendobj\n", a stream's
// length entry and keywords.
constexpr std::size_t kObjectFrame = 256;
// One entry of the cross-reference table.
constexpr std::size_t kEntry = 20;

}  // namespace

PdfObjects::PdfObjects(Sink sink, bool keepSecret)
    : sink_(std::move(sink)), keepSecret_(keepSecret) {
  // The binary comment tells transfer programs that the file is not text.
  buffer_ = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
}

PdfObjects::~PdfObjects() {
  if (keepSecret_) {
    WipeString(buffer_);
    WipeString(deflated_);
  }
}

void PdfObjects::Room(std::size_t more) {
  if (keepSecret_) ReserveWiping(buffer_, more);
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
  Room(body.size() + kObjectFrame);
  Begin(number);
  buffer_ += body;
  End();
}

void PdfObjects::WriteStream(int number, std::string_view data, std::string_view dictionary) {
  if (keepSecret_) {
    deflated_.clear();
    ReserveWiping(deflated_, DeflateBound(data.size()));
  }
  Deflate(data, deflated_);
  Room(deflated_.size() + dictionary.size() + kObjectFrame);
  Begin(number);
  buffer_ += "<</Filter/FlateDecode/Length ";
  AppendPdfInteger(buffer_, static_cast<long long>(deflated_.size()));
  if (!dictionary.empty()) {
    buffer_ += ' ';
    buffer_ += dictionary;
  }
  buffer_ += ">>\nstream\n";
  buffer_ += deflated_;
  buffer_ += "\nendstream";
  End();
}

void PdfObjects::WritePlainStream(int number, std::string_view data, std::string_view dictionary) {
  Room(data.size() + dictionary.size() + kObjectFrame);
  Begin(number);
  buffer_ += "<</Length ";
  AppendPdfInteger(buffer_, static_cast<long long>(data.size()));
  if (!dictionary.empty()) {
    buffer_ += ' ';
    buffer_ += dictionary;
  }
  buffer_ += ">>\nstream\n";
  buffer_ += data;
  buffer_ += "\nendstream";
  End();
}

void PdfObjects::Finish(int root, int info, std::string_view idHex) {
  Room(kObjectFrame);
  const std::uint64_t xref = flushed_ + buffer_.size();
  buffer_ += "xref\n0 ";
  AppendPdfInteger(buffer_, static_cast<long long>(offsets_.size()));
  buffer_ += "\n0000000000 65535 f \n";
  char entry[40];
  for (std::size_t i = 1; i < offsets_.size(); ++i) {
    if (offsets_[i] == 0) throw std::logic_error("a PDF object was never written");
    std::snprintf(entry, sizeof entry, "%010llu 00000 n \n",
                  static_cast<unsigned long long>(offsets_[i]));
    Room(kEntry);
    buffer_ += entry;
    if (buffer_.size() >= kFlushAt) Flush();
  }
  Room(2 * idHex.size() + kObjectFrame);
  buffer_ += "trailer\n<</Size ";
  AppendPdfInteger(buffer_, static_cast<long long>(offsets_.size()));
  buffer_ += "/Root ";
  AppendPdfInteger(buffer_, root);
  buffer_ += " 0 R/Info ";
  AppendPdfInteger(buffer_, info);
  buffer_ += " 0 R/ID[<";
  buffer_ += idHex;
  buffer_ += "><";
  buffer_ += idHex;
  buffer_ += ">]>>\nstartxref\n";
  AppendPdfInteger(buffer_, static_cast<long long>(xref));
  buffer_ += "\n%%EOF\n";
  Flush();
}

}  // namespace billprint
