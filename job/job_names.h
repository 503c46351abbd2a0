// SPDX-License-Identifier: Apache-2.0
#pragma once
// Names in a statement run: each job's PDF is DIR/<job file name without
// extension>.pdf; the shard of a job is a stable hash of that same name, so
// that the jobs writing one PDF name always fall into one shard.
#include <cstdint>
#include <optional>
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
// The name a PDF is written under while it is being written, where the file
// system cannot write a file without a name (O_TMPFILE): a template for
// mkstemp beside the PDF, "DIR/.<16 hex digits of the stem's StableHash>.pdf.part.XXXXXX".
// It is no longer than any PDF name, never ends in ".pdf" (so it is never a
// PDF's name) and tells the stem's shard.
std::string PartPathFor(const std::string& outDir, std::string_view jobPath);
// The stem hash of a file named as PartPathFor names them (its XXXXXX
// letters and digits); nothing for any other name.
std::optional<std::uint64_t> StemHashOfPartFile(std::string_view fileName);

}  // namespace billprint
