// SPDX-License-Identifier: Apache-2.0
// The JSON form of the page list: exact layout, UTF-8 texts, escaping.
#include "engine/page_json.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "common/gbk_codec.h"
#include "tests/engine/list_report.h"

namespace billprint {
namespace {

// Alignment, size, bold and fill keep their defaults here: left, 10, false and white in the
// expected output. A test sets them afterwards where it wants something else.
DrawItem Item(std::string_view band, std::string_view name, ItemKind kind, int x, int y, int w,
              int h, std::string text) {
  DrawItem item;
  item.band = band;
  item.name = name;
  item.kind = kind;
  item.x = x;
  item.y = y;
  item.w = w;
  item.h = h;
  item.text = std::move(text);
  return item;
}

// The whole document is compared as one string, so key order, spaces and line breaks are part of
// the format. The first page sets no number and is written as 1. The shape, whose text is empty,
// has no "text" key, and its y of -3 is written as it stands.
TEST(PageJson, WritesPagesAndItemsInDrawingOrder) {
  RenderedReport report;
  report.title = Utf8ToGbk("开放式基金 对账单");
  Page first;
  first.items.push_back(
      Item("QRBand2", "LabZipCode", ItemKind::Label, 238, 206, 188, 37, "LabZipCode"));
  DrawItem box = Item("QRBand3", "QRShape29", ItemKind::Shape, 58, -3, 148, 77, "");
  box.fill = Fill::Grey;
  first.items.push_back(box);
  DrawItem cell = Item("QRBand4", "QRDBText6", ItemKind::DbText, 619, 16, 347, 37, "1,234.50");
  cell.align = Align::Right;
  cell.size = 9;
  first.items.push_back(cell);
  Page second;
  second.number = 2;
  DrawItem pageNo = Item("QRBand9", "QRSysData1", ItemKind::SysData, 1000, 2872, 87, 42, "2");
  pageNo.align = Align::Center;
  pageNo.bold = true;
  second.items.push_back(pageNo);
  report.pages = {first, second};

  std::ostringstream out;
  WritePagesJson(report, out);
  EXPECT_EQ(out.str(),
            "{\"title\": \"开放式基金 对账单\", \"pages\": [\n"
            "{\"number\": 1, \"items\": [\n"
            "{\"band\": \"QRBand2\", \"name\": \"LabZipCode\", \"kind\": \"label\", \"x\": 238, "
            "\"y\": 206, \"w\": 188, \"h\": 37, \"text\": \"LabZipCode\", \"align\": \"left\", "
            "\"size\": 10, \"bold\": false, \"fill\": \"white\"},\n"
            "{\"band\": \"QRBand3\", \"name\": \"QRShape29\", \"kind\": \"shape\", \"x\": 58, "
            "\"y\": -3, \"w\": 148, \"h\": 77, \"align\": \"left\", \"size\": 10, "
            "\"bold\": false, \"fill\": \"grey\"},\n"
            "{\"band\": \"QRBand4\", \"name\": \"QRDBText6\", \"kind\": \"dbtext\", \"x\": 619, "
            "\"y\": 16, \"w\": 347, \"h\": 37, \"text\": \"1,234.50\", \"align\": \"right\", "
            "\"size\": 9, \"bold\": false, \"fill\": \"white\"}]},\n"
            "{\"number\": 2, \"items\": [\n"
            "{\"band\": \"QRBand9\", \"name\": \"QRSysData1\", \"kind\": \"sysdata\", \"x\": 1000, "
            "\"y\": 2872, \"w\": 87, \"h\": 42, \"text\": \"2\", \"align\": \"center\", "
            "\"size\": 10, \"bold\": true, \"fill\": \"white\"}]}]}\n");
}

TEST(PageJson, EscapesTextsAfterDecodingThem) {
  struct Case {
    std::string gbk;
    std::string json;
  };
  const Case cases[] = {
      {"\x81\x5C", "\"乗\""},  // the trail byte 0x5C is not a backslash
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\tnl\ncr\r", "\"tab\\tnl\\ncr\\r\""},
      {std::string("\x01\x1F", 2), "\"\\u0001\\u001f\""},
      {"\xBB\xF9\xFF", "\"基\xEF\xBF\xBD\""},
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    RenderedReport report;
    report.title = c.gbk;
    std::ostringstream out;
    WritePagesJson(report, out);
    EXPECT_EQ(out.str(), "{\"title\": " + c.json + ", \"pages\": []}\n") << c.json;
  }
}

// The same report is run twice, once collected and once page by page, and the two outputs must
// agree byte for byte.
TEST(PageJson, StreamedDocumentIsTheWholeDocument) {
  testing::ListReport report;
  report.LoadRows(200);
  std::ostringstream whole;
  WritePagesJson(report.Run(), whole);

  std::ostringstream streamed;
  // The writer takes the title at the start because it precedes the pages in the document, so it
  // has to be created before the run begins.
  PageJsonWriter writer(streamed, report.Title());
  report.Run([&writer](Page& page) { writer.WritePage(page); });
  // WritePage cannot know which page is the last, so the document is complete only after Finish,
  // and the comparison has to wait for it.
  writer.Finish();
  EXPECT_EQ(streamed.str(), whole.str());
  EXPECT_GT(whole.str().size(), 1u << 16);  // long enough to be written in several pieces
}

}  // namespace
}  // namespace billprint
