// SPDX-License-Identifier: Apache-2.0
// Names in a statement run: PDF and part names, and the shard hash, which
// must never change (runs on different machines and builds share it).
#include "job/job_names.h"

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
  // FNV-1a 64 of "a", whatever the folder and the extension.
  EXPECT_EQ(PartPathFor("out", "in/a.job"), "out/.af63dc4c8601ec8c.pdf.part.XXXXXX");
  EXPECT_EQ(PartPathFor("out/", "a.txt"), "out/.af63dc4c8601ec8c.pdf.part.XXXXXX");
}

// Only names that PartPathFor (with mkstemp's six letters and digits) makes
// are part files: never a PDF's name, nor anything else a job or a user
// could have put beside the PDFs.
TEST(JobNames, PartFilesAreOnlyTheNamesTheRunMakes) {
  EXPECT_EQ(StemHashOfPartFile(".af63dc4c8601ec8c.pdf.part.Xy12Ab"), 0xaf63dc4c8601ec8cULL);
  EXPECT_EQ(StemHashOfPartFile(".0000000000000000.pdf.part.000000"), 0u);
  for (const char* other : {
           ".a.pdf.part",
           ".a.b.pdf.part.Xy12Ab",
           ".x.pdf.part.pdf",                        // the PDF of the job .x.pdf.part.job
           ".af63dc4c8601ec8c.pdf.part.Xy12Ab.pdf",  // the PDF of a job named like a part
           ".af63dc4c8601ec8c.pdf.part.Xy12A",
           ".af63dc4c8601ec8c.pdf.part.Xy1-Ab",
           ".AF63DC4C8601EC8C.pdf.part.Xy12Ab",
           "af63dc4c8601ec8c0.pdf.part.Xy12Ab",
           ".af63dc4c8601ec8c.pdf.partXXy12Ab",
           ".af63dc4c8601ec8g.pdf.part.Xy12Ab",
       }) {
    EXPECT_EQ(StemHashOfPartFile(other), std::nullopt) << other;
  }
  // 33 bytes whatever the stem: no longer than a PDF's name of a long stem.
  EXPECT_EQ(PartPathFor("out", std::string(250, 'a') + ".job").size(), 4u + 33u);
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
