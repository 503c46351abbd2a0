// SPDX-License-Identifier: Apache-2.0
// billprint-render --pdf --pdfa: the structural rules of PDF/A-2a (tagged,
// the default) and PDF/A-2u (--untagged) that can be checked with qpdf and
// poppler. XMP metadata naming part 2 and conformance A or U (and, tagged,
// PDF/UA part 1 with its schema described) and agreeing with the Info
// dictionary, an sRGB output
// intent with its ICC profile embedded, every font embedded, no encryption,
// transparency only as PDF/A-2 allows it and only where we draw it (the
// seal's soft mask), a document ID, and a file qpdf finds clean; signed
// (--sign-key, a test CA's RSA key) as well as unsigned, with and without
// the seal's picture.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/support/command_output.h"

namespace billprint {
namespace {

using testing::CommandResult;
using ::testing::HasSubstr;
using ::testing::Not;
using testing::ReadFile;
using testing::TempFolder;

const std::string kRender = BILLPRINT_RENDER_PATH;
const std::string kFixtures = BILLPRINT_OUTPUT_FIXTURES;

std::string Qpdf(const std::vector<std::string>& args) {
  const CommandResult run = testing::RunCommand("qpdf", args);
  EXPECT_EQ(run.status, 0) << "qpdf " << args.front() << ": " << run.err;
  return run.out;
}

// The first group of pattern in text; empty when it is not there.
std::string Find(const std::string& text, const std::string& pattern) {
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : std::string();
}

struct ArchiveCase {
  const char* fixture;
  bool signs;
  bool seal = false;      // --seal-image with the transparent test seal
  bool untagged = false;  // --untagged: PDF/A-2u
};

class PdfArchiveTest : public ::testing::TestWithParam<ArchiveCase> {};

TEST_P(PdfArchiveTest, MeetsTheStructuralRulesOfPdfA2) {
  TempFolder folder;
  const std::string pdf = folder.File("a.pdf");
  std::vector<std::string> args = {"--pdf", pdf, "--pdfa"};
  if (GetParam().untagged) args.push_back("--untagged");
  TempFolder keys;
  if (GetParam().signs) {
    const CommandResult made = testing::RunCommand(BILLPRINT_MAKE_SIGNING_KEYS, {keys.Path()});
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string password = keys.File("rsa.pw");
    ASSERT_EQ(testing::RunCommand("sh", {"-c", "umask 077; echo Key-pw-rsa > " + password}).status,
              0);
    args.insert(args.end(),
                {"--sign-key", keys.File("rsa.p12"), "--sign-key-password-file", password});
  }
  if (GetParam().seal) args.insert(args.end(), {"--seal-image", kFixtures + "/seal.png"});
  args.push_back(kFixtures + "/" + GetParam().fixture);
  const CommandResult run = testing::RunCommand(kRender, args);
  ASSERT_EQ(run.status, 0) << run.err;
  if (GetParam().signs) {
    const CommandResult signature =
        testing::RunCommand("pdfsig", {"-nssdir", "sql:" + keys.File("nss"), pdf});
    EXPECT_THAT(signature.out, HasSubstr("Signature is Valid."));
    EXPECT_THAT(signature.out, HasSubstr("Total document signed"));
  }
  const std::string bytes = ReadFile(pdf);
  // A header and a binary comment of four bytes above 127.
  EXPECT_EQ(bytes.substr(0, 9), "%PDF-1.7\n");
  EXPECT_TRUE(std::regex_search(bytes.substr(9, 6), std::regex("^%[\x80-\xFF]{4}\n")));

  const CommandResult check = testing::RunCommand("qpdf", {"--check", pdf});
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  EXPECT_THAT(check.out, HasSubstr("No syntax or stream encoding errors found"));
  EXPECT_THAT(Qpdf({"--show-encryption", pdf}), HasSubstr("File is not encrypted"));

  const std::string trailer = Qpdf({"--show-object=trailer", pdf});
  EXPECT_TRUE(std::regex_search(trailer, std::regex(R"(/ID \[ <[0-9a-f]{32}> <[0-9a-f]{32}> \])")))
      << trailer;
  EXPECT_THAT(trailer, Not(HasSubstr("/Encrypt")));
  const std::string root = Find(trailer, R"(/Root (\d+) 0 R)");
  const std::string info = Find(trailer, R"(/Info (\d+) 0 R)");
  ASSERT_FALSE(root.empty());
  ASSERT_FALSE(info.empty());
  const std::string catalog = Qpdf({"--show-object=" + root, pdf});

  // The output intent: GTS_PDFA1, sRGB, with the profile embedded whole.
  const std::string profile = Find(catalog, R"(/DestOutputProfile (\d+) 0 R)");
  ASSERT_FALSE(profile.empty()) << catalog;
  EXPECT_THAT(catalog, HasSubstr("/S /GTS_PDFA1"));
  EXPECT_THAT(catalog, HasSubstr("/OutputConditionIdentifier (sRGB IEC61966-2.1)"));
  EXPECT_THAT(Qpdf({"--show-object=" + profile, pdf}), HasSubstr("/N 3"));
  const std::string icc = Qpdf({"--show-object=" + profile, "--filtered-stream-data", pdf});
  EXPECT_EQ(icc, ReadFile(BILLPRINT_SRGB_PROFILE));
  EXPECT_EQ(icc.substr(16, 4), "RGB ");

  // The XMP metadata, unfiltered, identifying PDF/A-2a or 2u.
  const std::string metadata = Find(catalog, R"(/Metadata (\d+) 0 R)");
  ASSERT_FALSE(metadata.empty()) << catalog;
  const std::string metadataDictionary = Qpdf({"--show-object=" + metadata, pdf});
  EXPECT_THAT(metadataDictionary, HasSubstr("/Subtype /XML"));
  EXPECT_THAT(metadataDictionary, HasSubstr("/Type /Metadata"));
  EXPECT_THAT(metadataDictionary, Not(HasSubstr("/Filter")));
  const std::string xmp = Qpdf({"--show-object=" + metadata, "--raw-stream-data", pdf});
  EXPECT_THAT(xmp, HasSubstr("<pdfaid:part>2</pdfaid:part>"));
  if (GetParam().untagged) {
    EXPECT_THAT(xmp, HasSubstr("<pdfaid:conformance>U</pdfaid:conformance>"));
    EXPECT_THAT(xmp, Not(HasSubstr("pdfuaid")));
    EXPECT_THAT(catalog, Not(HasSubstr("/MarkInfo")));
  } else {
    EXPECT_THAT(xmp, HasSubstr("<pdfaid:conformance>A</pdfaid:conformance>"));
    EXPECT_THAT(xmp, HasSubstr("<pdfuaid:part>1</pdfuaid:part>"));
    EXPECT_THAT(xmp, HasSubstr("<pdfaSchema:prefix>pdfuaid</pdfaSchema:prefix>"));
    EXPECT_THAT(xmp, HasSubstr("<pdfaSchema:namespaceURI>http://www.aiim.org/pdfua/ns/id/"
                               "</pdfaSchema:namespaceURI>"));
    EXPECT_THAT(catalog, HasSubstr("/MarkInfo << /Marked true >>"));
    EXPECT_THAT(catalog, HasSubstr("/StructTreeRoot "));
  }
  EXPECT_EQ(xmp.rfind("<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>", 0), 0U);
  EXPECT_THAT(xmp, HasSubstr("<?xpacket end="));
  EXPECT_THAT(xmp, Not(HasSubstr("bytes=")));

  // XMP and Info agree: title, producer, creator tool, creation date.
  const std::string infoDictionary = Qpdf({"--show-object=" + info, pdf});
  const std::string pdfInfo = testing::PdfInfo(pdf);
  const std::string title = Find(pdfInfo, R"(Title:\s+([^\n]*))");
  EXPECT_EQ(title, "开放式基金 对账单");
  EXPECT_EQ(Find(xmp, R"(<rdf:li xml:lang="x-default">([^<]*)</rdf:li>)"), title);
  EXPECT_EQ(Find(xmp, R"(<pdf:Producer>([^<]*)</pdf:Producer>)"),
            Find(infoDictionary, R"(/Producer \(([^)]*)\))"));
  EXPECT_EQ(Find(xmp, R"(<pdf:Producer>([^<]*)</pdf:Producer>)"),
            std::string("billprint ") + BILLPRINT_VERSION);
  EXPECT_EQ(Find(xmp, R"(<xmp:CreatorTool>([^<]*)</xmp:CreatorTool>)"),
            Find(infoDictionary, R"(/Creator \(([^)]*)\))"));
  const std::string created = Find(infoDictionary, R"(/CreationDate \(D:(\d{14})Z\))");
  ASSERT_EQ(created.size(), 14U) << infoDictionary;
  EXPECT_EQ(Find(xmp, R"(<xmp:CreateDate>([^<]*)</xmp:CreateDate>)"),
            created.substr(0, 4) + "-" + created.substr(4, 2) + "-" + created.substr(6, 2) + "T" +
                created.substr(8, 2) + ":" + created.substr(10, 2) + ":" + created.substr(12, 2) +
                "Z");

  // Every font embedded.
  const std::string fonts = testing::PdfFonts(pdf);
  std::istringstream rows(fonts);
  std::string row;
  int fontRows = 0;
  for (int i = 0; std::getline(rows, row); ++i) {
    if (i < 2 || row.empty()) continue;  // the heading and its rule
    ++fontRows;
    EXPECT_TRUE(std::regex_search(row, std::regex(R"( yes (yes|no) (yes|no) +\d+ +\d+$)"))) << row;
  }
  EXPECT_GE(fontRows, 1) << fonts;

  // Transparency only as PDF/A-2 allows it (ISO 19005-2, 6.2.10 and 6.2.8),
  // and only what the writer draws: an image's soft mask (/SMask naming a
  // DeviceGray image that has no mask of its own), never a soft mask in a
  // graphics state, a group, a constant alpha or a blend mode; no image is
  // interpolated. The document's output intent (checked above) is the
  // blending colour space, so pages need no transparency group.
  const std::string qdf = folder.File("qdf.pdf");
  Qpdf({"--qdf", "--object-streams=disable", pdf, qdf});
  const std::string expanded = ReadFile(qdf);
  for (const char* key : {"/Group", "/Transparency", "/CA ", "/ca ", "/BM ", "/Interpolate true"}) {
    EXPECT_THAT(expanded, Not(HasSubstr(key)));
  }
  EXPECT_THAT(expanded, Not(HasSubstr(" gs\n")));
  int softMasks = 0;
  for (std::size_t at = expanded.find("/SMask"); at != std::string::npos;
       at = expanded.find("/SMask", at + 1)) {
    ++softMasks;
    const std::size_t objectAt = expanded.rfind(" 0 obj\n", at);
    ASSERT_NE(objectAt, std::string::npos);
    const std::string owner = expanded.substr(expanded.rfind('\n', objectAt) + 1,
                                              objectAt - expanded.rfind('\n', objectAt) - 1);
    const std::string image = Qpdf({"--show-object=" + owner, qdf});  // numbered as in qdf
    EXPECT_THAT(image, HasSubstr("/Subtype /Image")) << image;
    EXPECT_THAT(image, HasSubstr("/ColorSpace /DeviceRGB")) << image;
    const std::string maskNumber = Find(image, R"(/SMask (\d+) 0 R)");
    ASSERT_FALSE(maskNumber.empty()) << image;
    const std::string mask = Qpdf({"--show-object=" + maskNumber, qdf});
    EXPECT_THAT(mask, HasSubstr("/Subtype /Image")) << mask;
    EXPECT_THAT(mask, HasSubstr("/ColorSpace /DeviceGray")) << mask;
    EXPECT_THAT(mask, Not(HasSubstr("/SMask"))) << mask;
    EXPECT_THAT(mask, Not(HasSubstr("/Mask"))) << mask;
  }
  EXPECT_EQ(softMasks, GetParam().seal ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, PdfArchiveTest,
    ::testing::Values(ArchiveCase{"two-page-statement.job", false},
                      ArchiveCase{"small-statement.job", false},
                      ArchiveCase{"two-page-statement.job", true},
                      ArchiveCase{"two-page-statement.job", true, true},
                      ArchiveCase{"two-page-statement.job", false, false, true}),
    [](const ::testing::TestParamInfo<ArchiveCase>& param) {
      return std::string(param.param.untagged ? "Untagged" : "") +
             (param.param.signs ? "Signed" : "") + (param.param.seal ? "Sealed" : "") +
             (std::string(param.param.fixture) == "small-statement.job" ? "Small" : "TwoPage");
    });

}  // namespace
}  // namespace billprint
