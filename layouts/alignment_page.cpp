// SPDX-License-Identifier: Apache-2.0
#include "layouts/alignment_page.h"

#include <stdexcept>

#include "common/gbk_codec.h"
#include "engine/geometry.h"
#include "engine/report_text_width.h"
#include "layouts/preprinted_form_design.h"

namespace billprint {
namespace {

constexpr std::string_view kTitle = "对账单对位页";  // UTF-8: the print job's name

// Band names of the page's own items.
constexpr std::string_view kBoxes = "boxes";
constexpr std::string_view kRuler = "ruler";
constexpr std::string_view kNote = "note";

// Ruler ticks, tenths of a millimetre: every millimetre, longer every 5 and
// every 10, which carry their figure.
constexpr int kTickMm = 15;
constexpr int kTickFiveMm = 30;
constexpr int kTickTenMm = 50;
constexpr int kRulerFigureSize = 7;  // points
constexpr int kNameSize = 7;
constexpr int kNameInset = 6;  // a name's distance from its box's top-left corner
// The note stands in the top-right part of the sheet, below the top ruler's
// figures and above the investor line, clear of the mailing block.
constexpr int kNoteSize = 8;
constexpr int kNoteLeft = 600;
constexpr int kNoteTop = 180;
constexpr int kNoteLineHeight = 40;
// The procedure stands below the transaction rows.
constexpr int kStepsSize = 9;
constexpr int kStepsLeft = 200;
constexpr int kStepsTop = 2060;
constexpr int kStepsLineHeight = 48;
// The target: a cross with arms of 8 mm and a 4 mm square round its centre,
// its place written above it.
constexpr int kTargetArm = 80;
constexpr int kTargetSquare = 20;
constexpr std::string_view kTarget = "target";
constexpr std::string_view kSteps = "steps";

// The boxes' names. The value block's captions are on the stationery; only
// field 10 has a meaning the statement data gives, the others are named by
// their header field.
struct FieldName {
  std::string_view component;
  std::string_view name;  // UTF-8
};
// clang-format off
constexpr FieldName kFieldNames[] = {
    {"LabZipCode",  "邮编"},
    {"LabAddress1", "地址 1"},
    {"LabAddress2", "地址 2"},
    {"LabAddress3", "地址 3"},
    {"LabSJRName1", "姓名 1"},
    {"LabSJRName2", "姓名 2"},
    {"qrlblCust",   "投资者名称"},
    {"QRLabel1",    "基金账号"},
    {"QRLabel2",    "字段 14"},
    {"QRLabel3",    "字段 16"},
    {"QRLabel4",    "字段 17"},
    {"QRLabel5",    "字段 19"},
    {"QRLabel6",    "字段 27"},
    {"QRLabel7",    "字段 13"},
    {"QRLabel8",    "字段 11"},
    {"QRLabel9",    "字段 15"},
    {"QRLabel10",   "字段 38"},
    {"QRDBText1",   "申请日期"},
    {"QRDBText2",   "确认日期"},
    {"QRDBText3",   "基金简称"},
    {"QRDBText4",   "交易类型"},
    {"QRDBText5",   "成交净值"},
    {"QRDBText6",   "成交份额"},
    {"QRDBText7",   "成交金额"},
    {"QRDBText8",   "第 15 列"},
    {"QRDBText9",   "销售机构"},
};

// What to do with the page, in the order it is done (UTF-8).
constexpr std::string_view kProcedure[] = {
    "校准步骤（每台打印机做一次，换了纸盒或进纸方式时再做一次）：",
    "1. 把本页打印在一张作废的预印表格上，或把打印出的本页与空白表格叠在一起对着光看。",
    "2. 用直尺量：标尺上“10”的刻度离纸张左边（上边）应正好 10 mm，",
    "   十字中心离左边应为 105.0 mm、离上边应为 148.5 mm。",
    "3. 偏移量 = 现有偏移量 +（应在位置 - 量得位置）。正值把所有内容向右（x）或向下（y）移，",
    "   负值向左或向上移。",
    "   例：上边标尺的“10”量得在 11.5 mm 处 → 10 - 11.5 = -1.5，即 offset-x-mm = -1.5；",
    "       十字中心量得离上边 147.7 mm → 148.5 - 147.7 = +0.8，即 offset-y-mm = 0.8。",
    "4. 把两个值写进该打印机在 /etc/billprint/printers.conf 中的一节（见 billprint-printers.conf(5)）。",
    "5. 再运行 billprint --alignment-page 打印本页：刻度与十字落在应在位置、",
    "   每个方框落在表格的对应栏里，即已对准。",
};
// clang-format on

const BandDesign& BandOfType(const ReportDesign& design, BandType type) {
  for (const BandDesign& band : design.bands) {
    if (band.type == type) return band;
  }
  throw std::logic_error("The pre-printed form's design has no band of a kind it needs");
}

const BandDesign& BandNamed(const ReportDesign& design, std::string_view name) {
  for (const BandDesign& band : design.bands) {
    if (band.name == name) return band;
  }
  throw std::logic_error("The pre-printed form's design has no band " + std::string(name));
}

void AddPlaces(const BandDesign& band, int bandTop, int row, std::vector<FramedPlace>& places) {
  for (const ComponentDesign& component : band.components) {
    places.push_back(FramedPlace{component.name, row, PxToTenths(component.left),
                                 bandTop + PxToTenths(component.top), PxToTenths(component.width),
                                 PxToTenths(component.height)});
  }
}

DrawItem Line(std::string_view band, std::string_view name, int x, int y, int w, int h) {
  DrawItem line;
  line.band = band;
  line.name = name;
  line.kind = ItemKind::Shape;
  line.x = x;
  line.y = y;
  line.w = w;
  line.h = h;
  return line;
}

DrawItem Text(std::string_view band, std::string_view name, std::string gbk, int x, int y,
              int size) {
  DrawItem text;
  text.band = band;
  text.name = name;
  text.kind = ItemKind::Label;
  text.autoSize = true;
  text.size = size;
  text.x = x;
  text.y = y;
  text.w = PxToTenths(ReportTextWidthPx(gbk, size, false));
  // A text line at 96 pixels per inch is about 4/3 of its point size high.
  text.h = PxToTenths((size * 4 + 2) / 3 + 1);
  text.text = std::move(gbk);
  return text;
}

// The figures 10, 20, ... of the ruler: static text for the items' names.
std::string_view Figure(int mm) {
  static const std::vector<std::string> figures = [] {
    std::vector<std::string> all;
    for (int i = 0; i <= 300; i += 10) all.push_back(std::to_string(i));
    return all;
  }();
  return figures[static_cast<std::size_t>(mm / 10)];
}

// Tenths of a millimetre as millimetres with one decimal: 1485 → "148.5".
std::string MillimetreFigure(int tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

int TickLength(int mm) {
  if (mm % 10 == 0) return kTickTenMm;
  return mm % 5 == 0 ? kTickFiveMm : kTickMm;
}

// Ticks every millimetre along a line 10 mm in from the top edge (down from
// it, from 10 mm to 10 mm short of the right edge) and one 10 mm in from the
// left edge (in from it, from 20 mm to 10 mm short of the bottom edge, so
// that the top ruler's 10 mark stands alone in the corner); figures every
// centimetre beside the long ticks give the mark's distance from the edge.
void AddRuler(const RenderedReport& sheet, std::vector<DrawItem>& items) {
  for (int mm = kRulerInset / 10; mm * 10 <= sheet.pageWidth - kRulerInset; ++mm) {
    items.push_back(Line(kRuler, "top", mm * 10, kRulerInset, 0, TickLength(mm)));
    if (mm % 10 == 0) {
      items.push_back(Text(kRuler, Figure(mm), std::string(Figure(mm)), mm * 10 + 5,
                           kRulerInset + kTickTenMm - 20, kRulerFigureSize));
    }
  }
  for (int mm = kRulerInset / 10 + 10; mm * 10 <= sheet.pageHeight - kRulerInset; ++mm) {
    items.push_back(Line(kRuler, "left", kRulerInset, mm * 10, TickLength(mm), 0));
    if (mm % 10 == 0) {
      items.push_back(Text(kRuler, Figure(mm), std::string(Figure(mm)),
                           kRulerInset + kTickFiveMm + 5, mm * 10 + 5, kRulerFigureSize));
    }
  }
}

// The cross, the square round its centre and where it stands.
void AddTarget(std::vector<DrawItem>& items) {
  items.push_back(Line(kTarget, "cross", kTargetX - kTargetArm, kTargetY, 2 * kTargetArm, 0));
  items.push_back(Line(kTarget, "cross", kTargetX, kTargetY - kTargetArm, 0, 2 * kTargetArm));
  const int half = kTargetSquare / 2;
  items.push_back(Line(kTarget, "square", kTargetX - half, kTargetY - half, kTargetSquare, 0));
  items.push_back(Line(kTarget, "square", kTargetX - half, kTargetY + half, kTargetSquare, 0));
  items.push_back(Line(kTarget, "square", kTargetX - half, kTargetY - half, 0, kTargetSquare));
  items.push_back(Line(kTarget, "square", kTargetX + half, kTargetY - half, 0, kTargetSquare));
  items.push_back(Text(kTarget, "place",
                       Utf8ToGbk("十字中心：离左边 " + MillimetreFigure(kTargetX) + " mm，离上边 " +
                                 MillimetreFigure(kTargetY) + " mm"),
                       kTargetX - 70, kTargetY - kTargetArm - 50, kNameSize));
}

}  // namespace

std::string_view AlignmentFieldName(std::string_view component) {
  for (const FieldName& field : kFieldNames) {
    if (field.component == component) return field.name;
  }
  return component;
}

std::vector<FramedPlace> PreprintedFormPlaces(int rows) {
  // Page 1 as the page flow lays it out: the title band at the top, the
  // detail band below it, the list's header band, then the rows.
  const ReportDesign& design = PreprintedFormDesign();
  const BandDesign& title = BandOfType(design, BandType::Title);
  const BandDesign& detail = BandOfType(design, BandType::Detail);
  const BandDesign& list = BandOfType(design, BandType::SubDetail);
  const BandDesign& listHeader = BandNamed(design, list.headerBand);
  std::vector<FramedPlace> places;
  AddPlaces(title, 0, -1, places);
  const int detailTop = PxToTenths(title.height);
  AddPlaces(detail, detailTop, -1, places);
  const int rowsTop = detailTop + PxToTenths(detail.height) + PxToTenths(listHeader.height);
  for (int row = 0; row < rows; ++row) {
    AddPlaces(list, rowsTop + row * PxToTenths(list.height), row, places);
  }
  return places;
}

std::vector<std::string> AlignmentNote(const std::vector<std::string>& placement) {
  std::vector<std::string> lines{Utf8ToGbk("对位页：预印表格对账单（版式 0）第 1 页")};
  for (const std::string& line : placement) lines.push_back(Utf8ToGbk(line));
  lines.push_back(Utf8ToGbk("每个方框是一项数据的打印位置：数据从方框的左上角开始印。"));
  lines.push_back(Utf8ToGbk("标尺上的数字是该刻度离纸张边缘的毫米数；校准步骤见本页下方。"));
  return lines;
}

RenderedReport PreprintedFormAlignmentPage(const std::vector<std::string>& noteLines) {
  RenderedReport sheet;
  sheet.title = Utf8ToGbk(kTitle);
  Page& page = sheet.pages.emplace_back();
  std::vector<DrawItem>& items = page.items;
  // Names before boxes: a name's white ground never covers a box's line.
  const std::vector<FramedPlace> places = PreprintedFormPlaces();
  for (const FramedPlace& place : places) {
    items.push_back(Text(kBoxes, place.name, Utf8ToGbk(AlignmentFieldName(place.name)),
                         place.x + kNameInset, place.y + kNameInset, kNameSize));
  }
  for (const FramedPlace& place : places) {
    items.push_back(Line(kBoxes, place.name, place.x, place.y, place.w, 0));
    items.push_back(Line(kBoxes, place.name, place.x, place.y + place.h, place.w, 0));
    items.push_back(Line(kBoxes, place.name, place.x, place.y, 0, place.h));
    items.push_back(Line(kBoxes, place.name, place.x + place.w, place.y, 0, place.h));
  }
  AddRuler(sheet, items);
  AddTarget(items);
  int top = kNoteTop;
  for (const std::string& line : noteLines) {
    items.push_back(Text(kNote, "note", line, kNoteLeft, top, kNoteSize));
    top += kNoteLineHeight;
  }
  top = kStepsTop;
  for (const std::string_view line : kProcedure) {
    items.push_back(Text(kSteps, "step", Utf8ToGbk(line), kStepsLeft, top, kStepsSize));
    top += kStepsLineHeight;
  }
  return sheet;
}

}  // namespace billprint
