// SPDX-License-Identifier: Apache-2.0
#pragma once
// Names in a statement run: each job's PDF is DIR/<job file name without
// extension>.pdf; the shard of a job is a stable hash of that same name, so
// that the jobs writing one PDF name always fall into one shard.
#include <cstdint>
#include <string>
#include <string_view>

namespace billprint {

// "in/acct-0001.job" -> "acct-0001"; "in/.job" -> ".job"; "in/a.b.job" -> "a.b".
std::string JobStem(std::string_view jobPath);

// 64-bit FNV-1a of the bytes of text: the same on every machine and build.
std::uint64_t StableHash(std::string_view text);
// The shard (0..shardCount-1) of a job path.
int ShardOf(std::string_view jobPath, int shardCount);

std::string PdfPathFor(const std::string& outDir, std::string_view jobPath);
// Where the PDF is written before it is renamed into place: a hidden name
// beside it ("DIR/.<stem>.pdf.part"; the writer itself adds a random suffix
// while writing).
std::string PartPathFor(const std::string& outDir, std::string_view jobPath);
// The stem a leftover part file belongs to; empty when name is no part file.
std::string StemOfPartFile(std::string_view fileName);

}  // namespace billprint
