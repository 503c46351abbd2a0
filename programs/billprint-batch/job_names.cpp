// SPDX-License-Identifier: Apache-2.0
#include "programs/billprint-batch/job_names.h"

namespace billprint {
namespace {

// Derives a job's output names from its path, and recovers the stem from a part file's name. PDF
// name, part name and shard all go through JobStem, so jobs differing only in folder or last
// extension share all three.
constexpr std::string_view kPartSuffix = ".pdf.part";

std::string_view FileNameOf(std::string_view path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string Joined(const std::string& dir, std::string_view name) {
  std::string path = dir;
  // An empty dir gets no slash, so the name stays relative instead of landing in the root.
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
    // Without the cast, bytes above 0x7F would sign-extend where char is signed and change the
    // hash.
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

int ShardOf(std::string_view jobPath, int shardCount) {
  // shardCount must be at least 1; zero would divide by zero.
  return static_cast<int>(StableHash(JobStem(jobPath)) % static_cast<std::uint64_t>(shardCount));
}

std::string PdfPathFor(const std::string& outDir, std::string_view jobPath) {
  return Joined(outDir, JobStem(jobPath) + ".pdf");
}

std::string PartPathFor(const std::string& outDir, std::string_view jobPath) {
  return Joined(outDir, "." + JobStem(jobPath) + std::string(kPartSuffix));
}

std::string StemOfPartFile(std::string_view fileName) {
  if (fileName.size() <= kPartSuffix.size() + 1 || fileName[0] != '.') return {};
  const auto at = fileName.rfind(kPartSuffix);
  // The stem needs at least one character: ".a.pdf.part" has at = 2 and gives "a".
  if (at == std::string_view::npos || at < 2) return {};
  // ".<stem>.pdf.part" or the writer's ".<stem>.pdf.part.XXXXXX".
  const std::string_view after = fileName.substr(at + kPartSuffix.size());
  if (!after.empty() && after[0] != '.') return {};
  return std::string(fileName.substr(1, at - 1));
}

}  // namespace billprint
