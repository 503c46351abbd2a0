// SPDX-License-Identifier: Apache-2.0
// billprint-render --pdf writes a tagged PDF unless --untagged: the
// structure poppler reads back (pdfinfo -struct-text) is the statement's
// headings, paragraphs and tables in reading order with the text drawn in
// each; every drawing is marked as content of the structure or as an
// artifact (tests/support/check_tagged_pdf.py, over qpdf's decoded
// streams); the catalog and the XMP metadata say what the document is; and
// the text, pages and page list are those of the untagged document, plain,
// encrypted, signed, sealed and archival alike.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "common/gbk_codec.h"
#include "job/render_job.h"
#include "render/render_options.h"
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
const std::string kExamples = std::string(BILLPRINT_SOURCE_DIR) + "/examples";
const std::string kCheck = std::string(BILLPRINT_SOURCE_DIR) + "/tests/support/check_tagged_pdf.py";

// An element of the structure as pdfinfo -struct-text lists it: its type
// and the text of its content, pieces joined.
struct Element {
  std::string type;
  std::string text;
  bool operator==(const Element&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Element& element) {
  return out << element.type << " \"" << element.text << "\"";
}

std::vector<Element> StructText(const std::string& pdf) {
  const CommandResult run = testing::RunCommand("pdfinfo", {"-struct-text", pdf});
  EXPECT_EQ(run.status, 0) << run.err;
  std::vector<Element> elements;
  std::istringstream lines(run.out);
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    const std::string content = line.substr(start);
    if (content.front() == '"' && content.size() >= 2 && !elements.empty()) {
      elements.back().text += content.substr(1, content.size() - 2);
    } else if (content.front() != '/') {  // not an attribute
      elements.push_back({content.substr(0, content.find_first_of(" :")), {}});
    }
  }
  return elements;
}

// The statement's content as the page list gives it, in its order: the
// element each item's role makes and the item's whole value; a paragraph's
// further items join it. Artifacts and empty items are left out.
std::vector<Element> ContentOf(const std::string& job) {
  RenderJob run(job, ParseRenderOptions({"--date", "20261215", "--json", "-", job}).Parameters());
  std::vector<Element> elements;
  run.Run([&](Page& page) {
    for (const DrawItem& item : page.items) {
      const Role role = RoleOf(item.kind, Role::Auto, item.role);
      const std::string text = GbkToUtf8(item.text);
      if (role == Role::ParagraphMore && !elements.empty() && elements.back().type == "P") {
        elements.back().text += text;
        continue;
      }
      const char* type = role == Role::Heading                                    ? "H1"
                         : role == Role::Paragraph || role == Role::ParagraphMore ? "P"
                         : role == Role::HeaderCell                               ? "TH"
                         : role == Role::Cell                                     ? "TD"
                                                                                  : nullptr;
      if (type != nullptr && !text.empty()) elements.push_back({type, text});
    }
  });
  return elements;
}

std::string Render(const std::vector<std::string>& args) {
  const CommandResult run = testing::RunCommand(kRender, args);
  EXPECT_EQ(run.status, 0) << run.err;
  return run.err;
}

class TaggedStructureTest : public ::testing::TestWithParam<std::string> {};

TEST_P(TaggedStructureTest, ListsHeadingsParagraphsAndTablesInReadingOrder) {
  TempFolder folder;
  const std::string pdf = folder.File("t.pdf");
  Render({"--date", "20261215", "--pdf", pdf, GetParam()});
  const std::vector<Element> listed = StructText(pdf);
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.front().type, "Document");
  // What carries text, in order, against the page list's items; rows and
  // tables carry none, and a cell that printed nothing is an empty one.
  std::vector<Element> texts;
  for (const Element& element : listed) {
    if (!element.text.empty()) texts.push_back(element);
  }
  const std::vector<Element> content = ContentOf(GetParam());
  EXPECT_EQ(texts.size(), content.size());
  // A cell shows the whole lines its rectangle holds: the text drawn is
  // its value, or the value's first lines when the rest is cut off.
  for (std::size_t i = 0; i < texts.size() && i < content.size(); ++i) {
    EXPECT_EQ(texts[i].type, content[i].type) << "element " << i << ": " << content[i];
    EXPECT_EQ(content[i].text.rfind(texts[i].text, 0), 0U)
        << "element " << i << ": " << texts[i] << " drawn for " << content[i];
  }
  for (const Element& element : listed) {
    EXPECT_THAT(element.type, ::testing::AnyOf("Document", "H1", "P", "Table", "TR", "TH", "TD"))
        << element;
  }
}

INSTANTIATE_TEST_SUITE_P(Statements, TaggedStructureTest,
                         ::testing::Values(kExamples + "/fund-account.job",
                                           kExamples + "/fund-transaction.job",
                                           kExamples + "/preprinted-form.job",
                                           kFixtures + "/two-page-statement.job",
                                           kFixtures + "/three-page-table.job"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name = param.param.substr(param.param.rfind('/') + 1);
                           name = name.substr(0, name.find('.'));
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// The fund statement's parts, each where a reader meets it: the mailing
// block one paragraph, each header value with its label, the two headings,
// the holdings and the transactions each one table whose header row is of
// column headers.
TEST(TaggedStructure, FundStatementHasItsPartsInTheirPlaces) {
  TempFolder folder;
  const std::string pdf = folder.File("t.pdf");
  Render({"--date", "20261215", "--pdf", pdf, kExamples + "/fund-account.job"});
  const std::vector<Element> listed = StructText(pdf);
  std::vector<std::string> types;
  for (const Element& element : listed) {
    if (element.type != "TR" && element.type != "TH" && element.type != "TD") {
      types.push_back(element.type);
    }
  }
  EXPECT_THAT(types, ::testing::ElementsAre("Document", "P", "P", "P", "P", "P", "H1", "P", "Table",
                                            "H1", "P", "Table", "P", "P", "P", "P"));
  EXPECT_THAT(listed.at(2).text, ::testing::StartsWith("基金账号："));
  EXPECT_THAT(listed.at(3).text, ::testing::StartsWith("投资者名称："));
  const auto heading = std::find(listed.begin(), listed.end(), Element{"H1", "交易清单"});
  ASSERT_NE(heading, listed.end());
  // The period: its label and both dates in one paragraph.
  EXPECT_THAT((heading + 1)->text, ::testing::MatchesRegex("时间段：[0-9]+至 [0-9]+"));
  // Each table's first row is its header: TH only, /Scope /Column.
  const CommandResult run = testing::RunCommand("pdfinfo", {"-struct-text", pdf});
  EXPECT_THAT(run.out, HasSubstr("TH:\n         /Scope /Column\n"));
  for (auto table = listed.begin(); table != listed.end(); ++table) {
    if (table->type != "Table") continue;
    ASSERT_EQ((table + 1)->type, "TR");
    EXPECT_EQ((table + 2)->type, "TH");
  }
}

// A transaction table over three pages is one table: its header row once,
// then a row for each of the 60 records in the job's order, never the
// header repeated on the later pages.
TEST(TaggedStructure, TableOverThreePagesIsOneTableInRecordOrder) {
  TempFolder folder;
  const std::string pdf = folder.File("t.pdf");
  const std::string job = kFixtures + "/three-page-table.job";
  Render({"--date", "20261215", "--pdf", pdf, job});
  ASSERT_EQ(testing::PdfPageCount(pdf), 3);
  const std::vector<Element> listed = StructText(pdf);
  std::vector<std::size_t> tables;
  for (std::size_t i = 0; i < listed.size(); ++i) {
    if (listed[i].type == "Table") tables.push_back(i);
  }
  ASSERT_EQ(tables.size(), 2U);  // holdings, transactions
  std::vector<std::string> firstCells;
  std::size_t headerRows = 0;
  for (std::size_t i = tables[1] + 1; i < listed.size() && listed[i].type != "P"; ++i) {
    if (listed[i].type != "TR") continue;
    if (listed[i + 1].type == "TH") {
      ++headerRows;
    } else {
      firstCells.push_back(listed[i + 1].text);
    }
  }
  EXPECT_EQ(headerRows, 1U);
  // The transactions' first column is field 2 of each record line "3",
  // in the file's order.
  std::vector<std::string> records;
  std::istringstream lines(GbkToUtf8(ReadFile(job)));
  std::string line;
  const std::regex record(R"re(^"3","([^"]*)")re");
  while (std::getline(lines, line)) {
    std::smatch match;
    if (std::regex_search(line, match, record)) records.push_back(match[1].str());
  }
  ASSERT_EQ(records.size(), 60U);
  EXPECT_EQ(firstCells, records);
}

struct FormCase {
  const char* name;
  std::vector<std::string> options;
  const char* password;  // the user password a reader needs, or none
};

void PrintTo(const FormCase& form, std::ostream* out) { *out << form.name; }

class TaggedFormTest : public ::testing::TestWithParam<FormCase> {
 protected:
  // The options of the form and the test's own files: the keys for
  // signing, written into the folder.
  std::vector<std::string> FormOptions(const TempFolder& folder) {
    std::vector<std::string> options;
    for (const std::string& option : GetParam().options) {
      if (option == "SIGN") {
        const CommandResult made =
            testing::RunCommand(BILLPRINT_MAKE_SIGNING_KEYS, {folder.Path()});
        EXPECT_EQ(made.status, 0) << made.err;
        const std::string password = folder.File("rsa.pw");
        testing::RunCommand("sh", {"-c", "umask 077; echo Key-pw-rsa > " + password});
        options.insert(options.end(), {"--sign-key", folder.File("rsa.p12"),
                                       "--sign-key-password-file", password});
      } else if (option == "SEAL") {
        options.insert(options.end(), {"--seal-image", kFixtures + "/seal.png"});
      } else {
        options.push_back(option);
      }
    }
    return options;
  }
};

// Every drawing marked, every mark in the structure and back, the file
// clean; text, pages and page list as the untagged document's.
TEST_P(TaggedFormTest, MarksEveryDrawingAndKeepsTheUntaggedText) {
  TempFolder folder;
  const std::string tagged = folder.File("tagged.pdf");
  const std::string untagged = folder.File("untagged.pdf");
  const std::string job = kFixtures + "/two-page-statement.job";
  const std::vector<std::string> options = FormOptions(folder);
  // An encrypted PDF is written alone: no page list beside it.
  const bool encrypted = GetParam().password != nullptr;
  for (const bool plain : {false, true}) {
    std::vector<std::string> args = {"--date", "20261215", "--pdf", plain ? untagged : tagged};
    if (plain) args.push_back("--untagged");
    if (!encrypted) args.insert(args.end(), {"--json", folder.File(plain ? "u.json" : "t.json")});
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(job);
    Render(args);
  }

  std::vector<std::string> check = {kCheck, tagged};
  if (GetParam().password != nullptr) check.push_back(GetParam().password);
  const CommandResult checked = testing::RunCommand("python3", check);
  EXPECT_EQ(checked.status, 0) << checked.out << checked.err;

  std::vector<std::string> qpdf = {"--check", tagged};
  if (GetParam().password != nullptr) {
    qpdf.insert(qpdf.begin(), std::string("--password=") + GetParam().password);
  }
  const CommandResult clean = testing::RunCommand("qpdf", qpdf);
  EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
  EXPECT_THAT(clean.out, HasSubstr("No syntax or stream encoding errors found"));

  std::vector<std::string> text = {"-enc", "UTF-8"};
  if (GetParam().password != nullptr) text.insert(text.end(), {"-upw", GetParam().password});
  std::vector<std::string> textTagged = text;
  textTagged.insert(textTagged.end(), {tagged, "-"});
  std::vector<std::string> textUntagged = text;
  textUntagged.insert(textUntagged.end(), {untagged, "-"});
  const CommandResult a = testing::RunCommand("pdftotext", textTagged);
  const CommandResult b = testing::RunCommand("pdftotext", textUntagged);
  ASSERT_EQ(a.status, 0) << a.err;
  EXPECT_FALSE(a.out.empty());
  EXPECT_EQ(a.out, b.out);
  if (!encrypted) {
    EXPECT_EQ(ReadFile(folder.File("t.json")), ReadFile(folder.File("u.json")));
    EXPECT_EQ(testing::PdfPageCount(tagged), testing::PdfPageCount(untagged));
    EXPECT_EQ(testing::PdfPageCount(tagged), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TaggedFormTest,
    ::testing::Values(FormCase{"Plain", {}, nullptr}, FormCase{"Archival", {"--pdfa"}, nullptr},
                      FormCase{"Encrypted", {"--password-field", "3"}, "2024Q2757938"},
                      FormCase{
                          "SignedAndSealed", {"SIGN", "SEAL", "--seal-pages", "all"}, nullptr}),
    [](const ::testing::TestParamInfo<FormCase>& param) { return param.param.name; });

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

// The catalog's entries of a tagged document and its metadata, agreeing
// with Info; an untagged document has none of them.
TEST(TaggedCatalog, SaysTheDocumentIsTaggedAccessibleAndTitled) {
  TempFolder folder;
  const std::string pdf = folder.File("t.pdf");
  Render({"--date", "20261215", "--pdf", pdf, kFixtures + "/small-statement.job"});
  const std::string trailer = Qpdf({"--show-object=trailer", pdf});
  const std::string catalog = Qpdf({"--show-object=" + Find(trailer, R"(/Root (\d+) 0 R)"), pdf});
  EXPECT_THAT(catalog, HasSubstr("/Lang (zh-CN)"));
  EXPECT_THAT(catalog, HasSubstr("/MarkInfo << /Marked true >>"));
  EXPECT_THAT(catalog, HasSubstr("/ViewerPreferences << /DisplayDocTitle true >>"));
  EXPECT_THAT(catalog, HasSubstr("/StructTreeRoot "));
  const std::string metadata = Find(catalog, R"(/Metadata (\d+) 0 R)");
  ASSERT_FALSE(metadata.empty()) << catalog;
  const std::string xmp = Qpdf({"--show-object=" + metadata, "--raw-stream-data", pdf});
  EXPECT_THAT(xmp, HasSubstr("<pdfuaid:part>1</pdfuaid:part>"));
  EXPECT_THAT(xmp, Not(HasSubstr("pdfaid:")));
  const std::string title = Find(testing::PdfInfo(pdf), R"(Title:\s+([^\n]*))");
  EXPECT_EQ(title, "开放式基金 对账单");
  EXPECT_EQ(Find(xmp, R"(<rdf:li xml:lang="x-default">([^<]*)</rdf:li>)"), title);

  const std::string plain = folder.File("u.pdf");
  Render({"--date", "20261215", "--untagged", "--pdf", plain, kFixtures + "/small-statement.job"});
  const std::string plainCatalog =
      Qpdf({"--show-object=" + Find(Qpdf({"--show-object=trailer", plain}), R"(/Root (\d+) 0 R)"),
            plain});
  for (const char* key :
       {"/Lang", "/MarkInfo", "/ViewerPreferences", "/StructTreeRoot", "/Metadata"}) {
    EXPECT_THAT(plainCatalog, Not(HasSubstr(key)));
  }
}

// --untagged applies to a PDF only.
TEST(TaggedOptions, UntaggedWithoutPdfIsRefused) {
  const CommandResult run = testing::RunCommand(
      kRender, {"--untagged", "--json", "-", kFixtures + "/small-statement.job"});
  EXPECT_EQ(run.status, 2);
  EXPECT_THAT(run.err, HasSubstr("--untagged apply only with --pdf"));
}

}  // namespace
}  // namespace billprint
