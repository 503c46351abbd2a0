/*
 * Writes a run's pages as JSON, either straight to standard output or to a temporary file beside
 * the target path. Pages go through one writer into one stream, and Commit finishes the JSON and
 * renames the temporary file over the target. An object destroyed without a successful Commit
 * removes its temporary file, so the target keeps its earlier content.
 */
#include "programs/billprint-render/json_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ext/stdio_filebuf.h>
#include <iostream>

#include "layouts/engine/page_json.h"
#include "common/billprint_error.h"

namespace billprint {
namespace {

// The permissions a newly created file would get (mkstemp makes 0600).
mode_t NewFileMode() {
  // umask can only be read by setting it, so the old value is put back at once. A mask of 022
  // gives 0666 & ~022 = 0644.
  const mode_t mask = umask(0);
  umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

}  // namespace

JsonFile::JsonFile(const std::string& path, std::string_view gbkTitle) : path_(path) {
  if (path_ == "-") {
    out_ = &std::cout;
  } else {
    temp_ = path_ + ".XXXXXX";
    fd_ = mkstemp(temp_.data());
    if (fd_ < 0) {
      temp_.clear();
      Fail(errno);
    }
    fchmod(fd_, NewFileMode());
    buffer_ =
        std::make_unique<__gnu_cxx::stdio_filebuf<char>>(fd_, std::ios::out, std::size_t{1} << 16);
    fileStream_ = std::make_unique<std::ostream>(buffer_.get());
    out_ = fileStream_.get();
  }
  writer_ = std::make_unique<PageJsonWriter>(*out_, gbkTitle);
}

JsonFile::~JsonFile() {
  writer_.reset();
  fileStream_.reset();
  buffer_.reset();  // closes fd_
  if (!temp_.empty()) std::remove(temp_.c_str());
}

void JsonFile::WritePage(const Page& page) {
  writer_->WritePage(page);
  if (!*out_) Fail(errno != 0 ? errno : EIO);
}

void JsonFile::Commit() {
  errno = 0;
  writer_->Finish();
  out_->flush();
  if (!*out_) Fail(errno != 0 ? errno : EIO);
  if (temp_.empty()) return;
  // The data must reach the disk before the rename, and while buffer_ still holds fd_ open.
  if (fsync(fd_) != 0) Fail(errno);
  fileStream_.reset();
  buffer_.reset();  // closes fd_
  if (std::rename(temp_.c_str(), path_.c_str()) != 0) Fail(errno);
  temp_.clear();
}

void JsonFile::Fail(int error) {
  if (path_ == "-") throw BillprintError("Cannot write JSON to standard output");
  throw BillprintError("Cannot write JSON file " + path_ + ": " + std::strerror(error));
}

}  // namespace billprint
