// SPDX-License-Identifier: Apache-2.0
// Names in a statement run: PDF and part names, and the shard hash, which
// must never change (runs on different machines and builds share it).
#include "programs/billprint-batch/job_names.h"

#include <gtest/gtest.h>

namespace billprint {
namespace {

TEST(JobNames, PdfIsNamedForTheJobFileWithoutItsExtension) {
  EXPECT_EQ(JobStem("in/acct-0001.job"), "acct-0001");
  EXPECT_EQ(JobStem("a.b.job"), "a.b");
  EXPECT_EQ(JobStem("in/noext"), "noext");
  EXPECT_EQ(JobStem("in/.job"), ".job");
  EXPECT_EQ(PdfPathFor("out", "in/a.job"), "out/a.pdf");
  EXPECT_EQ(PdfPathFor("out/", "a.job"), "out/a.pdf");
  EXPECT_EQ(PartPathFor("out", "in/a.job"), "out/.a.pdf.part");
}

TEST(JobNames, PartFilesAreKnownByTheirNames) {
  EXPECT_EQ(StemOfPartFile(".a.pdf.part"), "a");
  EXPECT_EQ(StemOfPartFile(".a.b.pdf.part.Xy12Ab"), "a.b");
  EXPECT_EQ(StemOfPartFile("a.pdf.part"), "");
  EXPECT_EQ(StemOfPartFile(".a.pdf"), "");
  EXPECT_EQ(StemOfPartFile(".a.pdf.partial"), "");
}

TEST(JobNames, ShardHashIsFixed) {
  // FNV-1a 64 of "acct-0001": the stem, not the folder or the extension.
  EXPECT_EQ(StableHash(""), 0xcbf29ce484222325ULL);
  EXPECT_EQ(StableHash("a"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(ShardOf("x/acct-0001.job", 4), ShardOf("/other/acct-0001.txt", 4));
  EXPECT_EQ(ShardOf("acct-0001.job", 1), 0);
}

}  // namespace
}  // namespace billprint
