// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/output_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "common/file_kind.h"
#include "job/job_names.h"
#include "output/pdf/deflate.h"

namespace billprint {

namespace {

// The PDF's first and last bytes: "%PDF-" at the start and the end-of-file
// mark in the last bytes, followed at most by a line end.
bool HasPdfEnds(int fd, off_t size) {
  if (size <= 16) return false;
  char tail[32];
  const off_t tailSize = size < 32 ? size : 32;
  const ssize_t got = pread(fd, tail, static_cast<std::size_t>(tailSize), size - tailSize);
  char head[5];
  return got == tailSize && pread(fd, head, 5, 0) == 5 && std::memcmp(head, "%PDF-", 5) == 0 &&
         std::string_view(tail, static_cast<std::size_t>(got)).find("%%EOF") !=
             std::string_view::npos;
}

// size bytes of the file from offset (fewer at its end).
std::string ReadAt(int fd, off_t offset, std::size_t size) {
  std::string bytes(size, '\0');
  const ssize_t got = pread(fd, bytes.data(), size, offset);
  bytes.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
  return bytes;
}

bool IsPdfSpace(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The number after key in text ("/Count 2", "/Root 1 0 R"), from the first
// place key stands followed by a delimiter; -1 when there is none.
long long NumberAfter(std::string_view text, std::string_view key) {
  for (std::size_t at = text.find(key); at != std::string_view::npos; at = text.find(key, at + 1)) {
    std::size_t i = at + key.size();
    if (i < text.size() && std::isalnum(static_cast<unsigned char>(text[i]))) continue;
    while (i < text.size() && IsPdfSpace(text[i])) ++i;
    long long value = 0;
    const std::size_t digits = i;
    while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - digits < 15) {
      value = value * 10 + (text[i] - '0');
      ++i;
    }
    return i > digits ? value : -1;
  }
  return -1;
}

// An object's dictionary text: what stands at offset, from "N 0 obj" to
// "endobj" or "stream" (at most 4 KB).
std::string ObjectText(int fd, off_t offset, long long number) {
  std::string text = ReadAt(fd, offset, 4096);
  const std::string head = std::to_string(number) + " 0 obj";
  if (text.compare(0, head.size(), head) != 0) return {};
  const std::size_t end = std::min(text.find("endobj"), text.find("stream"));
  if (end != std::string::npos) text.resize(end);
  return text;
}

// The job digest's key in the document information.
constexpr std::string_view kJobKey = "/BillprintJobSHA256";

// The name that follows key in text ("/Key/value"), without its slash; empty
// when key stands nowhere or no name follows it.
std::string NameAfter(std::string_view text, std::string_view key) {
  std::size_t at = text.find(key);
  if (at == std::string_view::npos) return {};
  at += key.size();
  while (at < text.size() && IsPdfSpace(text[at])) ++at;
  if (at >= text.size() || text[at] != '/') return {};
  const std::size_t start = ++at;
  while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at]))) ++at;
  return std::string(text.substr(start, at - start));
}

// The offsets of a cross-reference stream as this program writes it (the
// file's last object: /W[1 4 2] or [1 8 2], the PNG Up predictor on rows of
// /Columns bytes, compressed), by object number: 0 for an object that is
// not at an offset of its own. Empty when the stream is not one of those.
std::vector<long long> StreamOffsets(int fd, off_t at, off_t fileSize, std::string& dictionary) {
  dictionary = ReadAt(fd, at, 1024);
  const std::size_t start = dictionary.find("stream\n");
  if (dictionary.find("/Type/XRef") == std::string::npos || start == std::string::npos) return {};
  dictionary.resize(start);
  const long long size = NumberAfter(dictionary, "/Size");
  const long long length = NumberAfter(dictionary, "/Length");
  const long long columns = NumberAfter(dictionary, "/Columns");
  const long long width = NumberAfter(dictionary, "/W[1");
  // No more rows than the file has bytes, nor than its compressed length
  // can hold (deflate shrinks at most about 1032 to 1).
  if (size <= 0 || size > fileSize || length <= 0 || length > fileSize ||
      size * (width + 4) > length * 1032 || (width != 4 && width != 8) || columns != width + 3 ||
      dictionary.find("/Predictor 12") == std::string::npos) {
    return {};
  }
  const std::string data =
      ReadAt(fd, at + static_cast<off_t>(start + 7), static_cast<std::size_t>(length));
  std::string rows;
  const auto rowSize = static_cast<std::size_t>(columns + 1);
  if (!Inflate(data, static_cast<std::size_t>(size) * rowSize, rows)) return {};
  std::vector<long long> offsets(static_cast<std::size_t>(size), 0);
  std::vector<unsigned char> row(static_cast<std::size_t>(columns), 0);
  for (std::size_t n = 0; n < offsets.size(); ++n) {
    const char* bytes = rows.data() + n * rowSize;
    if (bytes[0] != 2) return {};  // Up
    for (std::size_t k = 0; k < row.size(); ++k) {
      row[k] = static_cast<unsigned char>(row[k] + static_cast<unsigned char>(bytes[k + 1]));
    }
    if (row[0] != 1) continue;
    long long offset = 0;
    for (long long k = 1; k <= width; ++k) offset = offset << 8 | row[static_cast<std::size_t>(k)];
    offsets[n] = offset < fileSize ? offset : 0;
  }
  return offsets;
}

}  // namespace

PdfFacts ReadPdfFacts(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  PdfFacts facts;
  if (fd < 0) return facts;
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 64) {
    // startxref, and the table it points at: "xref", "0 N", N entries of
    // 20 bytes, then the trailer naming the catalog.
    const off_t tailAt = info.st_size > 1024 ? info.st_size - 1024 : 0;
    const std::string tail = ReadAt(fd, tailAt, 1024);
    const std::size_t mark = tail.rfind("startxref");
    const long long xref = mark == std::string::npos
                               ? -1
                               : NumberAfter(std::string_view(tail).substr(mark), "startxref");
    const std::string table =
        xref > 0 && xref < info.st_size ? ReadAt(fd, static_cast<off_t>(xref), 64) : "";
    std::size_t first = table.compare(0, 4, "xref") == 0 ? 4 : std::string::npos;
    while (first != std::string::npos && first < table.size() && IsPdfSpace(table[first])) ++first;
    const long long count =
        first == std::string::npos ? -1 : NumberAfter(std::string_view(table).substr(first), "0");
    std::size_t entries =
        first == std::string::npos ? std::string::npos : table.find_first_of("\r\n", first);
    while (entries != std::string::npos && entries < table.size() && IsPdfSpace(table[entries])) {
      ++entries;
    }
    // The offset of object n from its entry.
    const auto offsetOf = [&](long long n) -> long long {
      if (n <= 0 || n >= count) return -1;
      const std::string entry = ReadAt(fd, static_cast<off_t>(xref + entries + n * 20), 20);
      if (entry.size() != 20 || entry[17] != 'n') return -1;
      long long offset = 0;
      for (std::size_t i = 0; i < 10; ++i) {
        if (entry[i] < '0' || entry[i] > '9') return -1;
        offset = offset * 10 + (entry[i] - '0');
      }
      return offset > 0 && offset < info.st_size ? offset : -1;
    };
    std::string streamDictionary;
    const std::vector<long long> streamOffsets =
        first == std::string::npos && xref > 0 && xref < info.st_size
            ? StreamOffsets(fd, static_cast<off_t>(xref), info.st_size, streamDictionary)
            : std::vector<long long>();
    if (!streamOffsets.empty()) {
      const auto at = [&](long long n) -> long long {
        return n > 0 && n < static_cast<long long>(streamOffsets.size())
                   ? streamOffsets[static_cast<std::size_t>(n)]
                   : -1;
      };
      const long long root = NumberAfter(streamDictionary, "/Root");
      const long long rootAt = at(root);
      const long long tree = rootAt > 0 ? NumberAfter(ObjectText(fd, rootAt, root), "/Pages") : -1;
      const long long treeAt = at(tree);
      const long long total = treeAt > 0 ? NumberAfter(ObjectText(fd, treeAt, tree), "/Count") : -1;
      if (total >= 0 && total < (1LL << 30)) facts.pages = static_cast<int>(total);
      const long long infoObject = NumberAfter(streamDictionary, "/Info");
      const long long infoAt = at(infoObject);
      if (infoAt > 0) facts.jobSha256 = NameAfter(ObjectText(fd, infoAt, infoObject), kJobKey);
    } else if (count > 0 && entries != std::string::npos && entries < table.size()) {
      const std::string trailer = ReadAt(fd, static_cast<off_t>(xref + entries + count * 20), 1024);
      const long long root =
          trailer.compare(0, 7, "trailer") == 0 ? NumberAfter(trailer, "/Root") : -1;
      const long long rootAt = offsetOf(root);
      const long long tree = rootAt > 0 ? NumberAfter(ObjectText(fd, rootAt, root), "/Pages") : -1;
      const long long treeAt = offsetOf(tree);
      const long long total = treeAt > 0 ? NumberAfter(ObjectText(fd, treeAt, tree), "/Count") : -1;
      if (total >= 0 && total < (1LL << 30)) facts.pages = static_cast<int>(total);
      const long long infoObject =
          trailer.compare(0, 7, "trailer") == 0 ? NumberAfter(trailer, "/Info") : -1;
      const long long infoAt = offsetOf(infoObject);
      if (infoAt > 0) facts.jobSha256 = NameAfter(ObjectText(fd, infoAt, infoObject), kJobKey);
    }
  }
  close(fd);
  return facts;
}

int PdfPageCount(const std::string& path) { return ReadPdfFacts(path).pages; }

PdfAtName InspectPdf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return {};  // missing, or a link to nothing
  if (!S_ISREG(info.st_mode)) return {PdfAtName::kNotAFile, FileKindName(info.st_mode)};
  // Without blocking should the name have become a FIFO since.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {PdfAtName::kIncomplete, {}};
  PdfAtName found{PdfAtName::kIncomplete, {}};
  if (fstat(fd, &info) == 0 && !S_ISREG(info.st_mode)) {
    found = {PdfAtName::kNotAFile, FileKindName(info.st_mode)};
  } else if (S_ISREG(info.st_mode) && HasPdfEnds(fd, info.st_size)) {
    found.state = PdfAtName::kComplete;
  }
  close(fd);
  return found;
}

bool IsCompletePdf(const std::string& path) {
  return InspectPdf(path).state == PdfAtName::kComplete;
}

int RemoveLeftoverParts(const std::string& outDir, int shardIndex, int shardCount) {
  int removed = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator it(outDir, error), end; !error && it != end;
       it.increment(error)) {
    const std::optional<std::uint64_t> stemHash =
        StemHashOfPartFile(it->path().filename().string());
    if (!stemHash) continue;
    if (shardCount > 1 &&
        static_cast<int>(*stemHash % static_cast<std::uint64_t>(shardCount)) != shardIndex) {
      continue;
    }
    std::error_code ignored;
    if (it->is_regular_file(ignored) && std::filesystem::remove(it->path(), ignored)) ++removed;
  }
  return removed;
}

bool ClaimedNames::Claim(const std::string& name) {
  std::uint64_t hash = StableHash(name);
  if (hash == 0) hash = 1;  // 0 marks an empty slot
  if ((used_ + 1) * 2 > slots_.size()) Grow();
  std::size_t i = hash & (slots_.size() - 1);
  while (slots_[i] != 0) {
    if (slots_[i] == hash) return false;
    i = (i + 1) & (slots_.size() - 1);
  }
  slots_[i] = hash;
  ++used_;
  return true;
}

void ClaimedNames::Grow() {
  std::vector<std::uint64_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  for (const std::uint64_t hash : old) {
    if (hash == 0) continue;
    std::size_t i = hash & (slots_.size() - 1);
    while (slots_[i] != 0) i = (i + 1) & (slots_.size() - 1);
    slots_[i] = hash;
  }
}

}  // namespace billprint
