// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-check/report_verify.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string_view>

#include "job/file_name_text.h"
#include "output/pdf/sha256.h"

namespace billprint {
namespace {

// Checks the PDFs named in reports against the digest and size recorded there. Report lines are
// scanned as text, not parsed into a JSON tree: one key at a time is looked up, its string
// unescaped and a percent-encoded name turned back into bytes. All reports are gathered into one
// map keyed by PDF path before the first PDF is read, so an unreadable report ends the check with
// no PDF judged. Results go to stdout, the summary and errors to stderr.
struct Expected {
  std::string sha256;
  long long bytes = -1;
};

// Appends code as one to four bytes, six bits to each byte after the first: 0xE9 gives 0xC3 (0xC0
// | 3) and 0xA9 (0x80 | 0x29).
void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// The JSON string that starts at at (its opening quote), unescaped; at is
// moved past it. nullopt when it is not one.
std::optional<std::string> JsonString(std::string_view line, std::size_t& at) {
  if (at >= line.size() || line[at] != '"') return std::nullopt;
  std::string text;
  for (++at; at < line.size(); ++at) {
    const char c = line[at];
    if (c == '"') {
      ++at;
      return text;
    }
    if (c != '\\') {
      text += c;
      continue;
    }
    // A backslash as the last character has nothing to escape, so the string is broken.
    if (++at >= line.size()) return std::nullopt;
    switch (line[at]) {
      case 'n':
        text += '\n';
        break;
      case 't':
        text += '\t';
        break;
      case 'r':
        text += '\r';
        break;
      case 'b':
        text += '\b';
        break;
      case 'f':
        text += '\f';
        break;
      case 'u': {
        // at is on the u here; the last of its four digits, at + 4, must still be in the line.
        if (at + 4 >= line.size()) return std::nullopt;
        unsigned long code = std::strtoul(std::string(line.substr(at + 1, 4)).c_str(), nullptr, 16);
        // Stops on the last digit, because the loop's ++at steps past it.
        at += 4;
        // A surrogate pair: the character beyond the first plane.
        if (code >= 0xD800 && code < 0xDC00 && at + 6 < line.size() && line[at + 1] == '\\' &&
            line[at + 2] == 'u') {
          const unsigned long low =
              std::strtoul(std::string(line.substr(at + 3, 4)).c_str(), nullptr, 16);
          // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
          code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
          at += 6;
        }
        AppendUtf8(text, code);
        break;
      }
      // An escaped quote, backslash or slash stands for itself.
      default:
        text += line[at];
    }
  }
  return std::nullopt;
}

// The value of "key" in a report line: a string, or a number's text; nullopt
// when the line has no such key.
std::optional<std::string> Field(std::string_view line, std::string_view key) {
  // The closing quote keeps "pdf" from matching "pdf_bytes"; the colon and single space must be in
  // the line exactly so.
  const std::string quoted = "\"" + std::string(key) + "\": ";
  // Keys are found outside strings only: a name may hold the same text.
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == '"') {
      if (line.compare(at, quoted.size(), quoted) == 0) {
        at += quoted.size();
        if (at < line.size() && line[at] == '"') return JsonString(line, at);
        const std::size_t end = line.find_first_of(",}", at);
        // A number ends before the next comma or brace; with neither, substr takes the rest of the
        // line.
        return std::string(line.substr(at, end - at));
      }
      // Steps over a whole key or value. After a broken string, inside and outside can't be told
      // apart, so the search ends.
      if (!JsonString(line, at)) return std::nullopt;
      continue;
    }
    ++at;
  }
  return std::nullopt;
}

int FromHex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The exact bytes of a name the report gives percent-encoded.
std::string PercentDecoded(std::string_view text) {
  std::string bytes;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A percent sign without two hex digits after it is kept as it stands: "%41%" gives "A%".
    if (text[i] == '%' && i + 2 < text.size() && FromHex(text[i + 1]) >= 0 &&
        FromHex(text[i + 2]) >= 0) {
      bytes += static_cast<char>(FromHex(text[i + 1]) * 16 + FromHex(text[i + 2]));
      i += 2;
    } else {
      bytes += text[i];
    }
  }
  return bytes;
}

// Takes the report's lines that name a PDF with its digest into expected.
bool ReadReport(std::istream& in, std::map<std::string, Expected>& expected) {
  std::string line;
  while (std::getline(in, line)) {
    const std::optional<std::string> sha256 = Field(line, "sha256");
    const std::optional<std::string> bytes = Field(line, "bytes");
    // Lines without a usable digest and size are passed over, not treated as errors.
    if (!sha256 || !bytes || !IsSha256Hex(*sha256)) continue;
    // The exact bytes, when given, win over "pdf", since they are what opens the file.
    const std::optional<std::string> exact = Field(line, "pdf_bytes");
    const std::optional<std::string> pdf = exact ? PercentDecoded(*exact) : Field(line, "pdf");
    if (!pdf || pdf->empty()) continue;
    // A PDF named again replaces its earlier entry, so the last line of the last report counts.
    expected[*pdf] = {*sha256, std::strtoll(bytes->c_str(), nullptr, 10)};
  }
  // Reaching the end also sets failbit; only badbit tells of a read error.
  return !in.bad();
}

}  // namespace

int VerifyReports(const std::vector<std::string>& reports) {
  std::map<std::string, Expected> expected;
  for (const std::string& report : reports) {
    bool read = false;
    if (report == "-") {
      read = ReadReport(std::cin, expected);
    } else {
      std::ifstream in(report, std::ios::binary);
      read = in.is_open() && ReadReport(in, expected);
      if (!in.is_open()) {
        std::fprintf(stderr, "billprint-check: cannot read report %s: %s\n",
                     FileNameUtf8(report).c_str(), std::strerror(errno));
        return kVerifyUsage;
      }
    }
    if (!read) {
      std::fprintf(stderr, "billprint-check: cannot read report %s\n",
                   FileNameUtf8(report).c_str());
      return kVerifyUsage;
    }
  }
  // Without this, a report naming nothing to check would count as all matching.
  if (expected.empty()) {
    std::fprintf(stderr,
                 "billprint-check: the report names no PDF with its sha256 (a report of an "
                 "earlier version?)\n");
    return kVerifyUsage;
  }
  long missing = 0;
  long changed = 0;
  for (const auto& [pdf, figures] : expected) {
    const std::optional<FileDigest> found = DigestFile(pdf);
    // Any PDF whose digest cannot be had counts as missing.
    if (!found) {
      ++missing;
      std::printf("missing %s\n", FileNameUtf8(pdf).c_str());
    } else if (found->bytes != figures.bytes || found->sha256 != figures.sha256) {
      ++changed;
      std::printf("changed %s\n", FileNameUtf8(pdf).c_str());
    }
  }
  // Puts the list out before the summary when both streams go to the same place.
  std::fflush(stdout);
  const long total = static_cast<long>(expected.size());
  std::fprintf(stderr,
               "billprint-check: %ld PDF%s verified: %ld as written, %ld changed, %ld missing\n",
               total, total == 1 ? "" : "s", total - missing - changed, changed, missing);
  return missing + changed > 0 ? kVerifyMismatch : kVerifyAllMatch;
}

}  // namespace billprint
