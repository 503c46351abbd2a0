// SPDX-License-Identifier: Apache-2.0
#include "output/files/json_page_writer.h"

#include <iostream>
#include <vector>

#include "common/billprint_error.h"
#include "engine/page_json.h"
#include "output/files/output_file.h"

namespace billprint {
namespace {

// A stream buffer that hands its bytes to an OutputFile in large blocks.
class OutputFileBuffer : public std::streambuf {
 public:
  // The put area is one block of 65536 bytes (1 << 16); the file gets bytes only when it fills or
  // is flushed.
  explicit OutputFileBuffer(OutputFile& file) : file_(file), buffer_(std::size_t{1} << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }

 protected:
  // Runs when the put area is full. Flushing first empties it, so ch has room; an eof ch only
  // flushes, and not_eof keeps that from reading as failure.
  int_type overflow(int_type ch) override {
    if (!Flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(ch, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(ch);
      pbump(1);
    }
    return traits_type::not_eof(ch);
  }
  int sync() override { return Flush() ? 0 : -1; }

 private:
  // The area is emptied even when the write fails; the file keeps the error, and the callers' eof
  // or -1 turns the stream bad.
  bool Flush() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    const bool written = size == 0 || file_.Write(pbase(), size);
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written;
  }

  OutputFile& file_;
  std::vector<char> buffer_;
};

}  // namespace

JsonPageWriter::JsonPageWriter(const std::string& path, std::string_view gbkTitle) : path_(path) {
  if (path_ == "-") {
    out_ = &std::cout;
  } else {
    file_ = std::make_unique<OutputFile>(path_, "JSON file");
    buffer_ = std::make_unique<OutputFileBuffer>(*file_);
    fileStream_ = std::make_unique<std::ostream>(buffer_.get());
    out_ = fileStream_.get();
  }
  writer_ = std::make_unique<PageJsonWriter>(*out_, gbkTitle);
}

JsonPageWriter::~JsonPageWriter() {
  writer_.reset();
  fileStream_.reset();
  buffer_.reset();
  file_.reset();  // uncommitted: removes the temporary file
}

void JsonPageWriter::WritePage(const Page& page) {
  writer_->WritePage(page);
  // A page still in the buffer has not been tried on disk, so its write error may show only at a
  // later page or in Finish.
  if (!*out_) Fail();
}

void JsonPageWriter::Finish() {
  if (finished_) return;
  writer_->Finish();
  // Pushes the last partial block into the file. This must precede Complete, which may close the
  // descriptor.
  out_->flush();
  if (!*out_) Fail();
  if (file_) file_->Complete();
  finished_ = true;
}

void JsonPageWriter::Commit() {
  Finish();
  if (file_) file_->Commit();
}

void JsonPageWriter::Fail() {
  if (file_) {
    // Throws with the system's reason if a write failed; the next line covers a stream that went
    // bad without one.
    file_->CheckWrites();
    file_->Fail("the file could not be written");
  }
  throw BillprintError("Cannot write JSON to standard output");
}

}  // namespace billprint
