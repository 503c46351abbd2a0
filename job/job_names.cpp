// SPDX-License-Identifier: Apache-2.0
#include "job/job_names.h"

namespace billprint {
namespace {

// Derives every output name and shard of a job from its stem, the last path component without its
// final extension, so jobs sharing a stem get the same PDF path, hash and shard. PartPathFor
// writes the stem's hash into the temporary name as hex digits, and StemHashOfPartFile reads it
// back. The two share one exact format, so a change to one must be matched in the other.
constexpr std::string_view kPartSuffix = ".pdf.part";

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (!path.empty() && path.back() != '/') path.push_back('/');
  path.append(name);
  return path;
}

}  // namespace

std::string JobStem(std::string_view jobPath) {
  const std::string_view name = FileNameOf(jobPath);
  const auto dot = name.find_last_of('.');
  // A name that is only an extension (".job") keeps it: its PDF is ".job.pdf".
  if (dot == std::string_view::npos || dot == 0) return std::string(name);
  return std::string(name.substr(0, dot));
}

std::uint64_t StableHash(std::string_view text) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char c : text) {
    // The cast keeps bytes from 0x80 up, common in non-ASCII names, from being sign-extended where
    // char is signed, which would flip the upper 56 bits and change the hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

// shardCount must be above zero because it is the divisor; JobSource::Next calls this only for
// counts above 1.
int ShardOf(std::string_view jobPath, int shardCount) {
  return static_cast<int>(StableHash(JobStem(jobPath)) % static_cast<std::uint64_t>(shardCount));
}

std::string PdfPathFor(const std::string& outDir, std::string_view jobPath) {
  return Joined(outDir, JobStem(jobPath) + ".pdf");
}

std::string PartPathFor(const std::string& outDir, std::string_view jobPath) {
  static constexpr char kHex[] = "0123456789abcdef";
  const std::uint64_t hash = StableHash(JobStem(jobPath));
  std::string name = ".";
  // Goes from the highest four bits to the lowest, so leading zeros are kept and the digits are
  // always 16.
  for (int shift = 60; shift >= 0; shift -= 4) name.push_back(kHex[(hash >> shift) & 0xF]);
  name.append(kPartSuffix);
  name.append(".XXXXXX");
  return Joined(outDir, name);
}

std::optional<std::uint64_t> StemHashOfPartFile(std::string_view fileName) {
  // "." 16 hex digits ".pdf.part." 6 letters or digits.
  constexpr std::size_t kDigits = 16;
  constexpr std::size_t kRandom = 6;
  // The length must be 1 + 16 + 9 + 1 + 6 = 33. It is tested first, so the indexing and substr
  // calls after it stay in range.
  if (fileName.size() != 1 + kDigits + kPartSuffix.size() + 1 + kRandom || fileName[0] != '.' ||
      fileName.substr(1 + kDigits, kPartSuffix.size()) != kPartSuffix ||
      fileName[1 + kDigits + kPartSuffix.size()] != '.') {
    return std::nullopt;
  }
  std::uint64_t hash = 0;
  for (const char c : fileName.substr(1, kDigits)) {
    const bool digit = c >= '0' && c <= '9';
    if (!digit && !(c >= 'a' && c <= 'f')) return std::nullopt;
    // Each digit moves the earlier ones up four bits: "1f" gives 1, then 1 * 16 + 15 = 31.
    hash = hash << 4 | static_cast<std::uint64_t>(digit ? c - '0' : c - 'a' + 10);
  }
  for (const char c : fileName.substr(fileName.size() - kRandom)) {
    if (!(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z')) {
      return std::nullopt;
    }
  }
  return hash;
}

}  // namespace billprint
