// SPDX-License-Identifier: Apache-2.0
#include "layouts/alignment_page.h"

#include "common/billprint_error.h"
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
// The note stands in the top-right part of the sheet, below the ruler's
// figures and above the investor line, clear of the mailing block.
constexpr int kNoteSize = 8;
constexpr int kNoteLeft = 600;
constexpr int kNoteTop = 100;
constexpr int kNoteLineHeight = 40;

const BandDesign& BandOfType(const ReportDesign& design, BandType type) {
  for (const BandDesign& band : design.bands) {
    if (band.type == type) return band;
  }
  throw BillprintError("The pre-printed form's design has no band of a kind it needs");
}

const BandDesign& BandNamed(const ReportDesign& design, std::string_view name) {
  for (const BandDesign& band : design.bands) {
    if (band.name == name) return band;
  }
  throw BillprintError("The pre-printed form's design has no band " + std::string(name));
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

int TickLength(int mm) {
  if (mm % 10 == 0) return kTickTenMm;
  return mm % 5 == 0 ? kTickFiveMm : kTickMm;
}

// Ticks every millimetre along the top edge (down from it) and the left
// edge (in from it), figures every centimetre beside the long ticks.
void AddRuler(const RenderedReport& sheet, std::vector<DrawItem>& items) {
  for (int mm = 0; mm * 10 <= sheet.pageWidth; ++mm) {
    items.push_back(Line(kRuler, "top", mm * 10, 0, 0, TickLength(mm)));
    if (mm % 10 == 0 && mm > 0) {
      items.push_back(Text(kRuler, Figure(mm), std::string(Figure(mm)), mm * 10 + 5,
                           kTickTenMm - 20, kRulerFigureSize));
    }
  }
  for (int mm = 0; mm * 10 <= sheet.pageHeight; ++mm) {
    items.push_back(Line(kRuler, "left", 0, mm * 10, TickLength(mm), 0));
    if (mm % 10 == 0 && mm > 0) {
      items.push_back(Text(kRuler, Figure(mm), std::string(Figure(mm)), kTickFiveMm + 5,
                           mm * 10 + 5, kRulerFigureSize));
    }
  }
}

}  // namespace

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
  std::vector<std::string> lines{Utf8ToGbk("对位页 pre-printed form statement (layout 0), page 1")};
  for (const std::string& line : placement) lines.push_back(Utf8ToGbk(line));
  lines.emplace_back("Each box frames the place of one value: a value starts at its box's");
  lines.emplace_back("top-left corner. With the right offsets the ruler's marks meet the");
  lines.emplace_back("sheet's edges at their figures.");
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
    items.push_back(Text(kBoxes, place.name, std::string(place.name), place.x + kNameInset,
                         place.y + kNameInset, kNameSize));
  }
  for (const FramedPlace& place : places) {
    items.push_back(Line(kBoxes, place.name, place.x, place.y, place.w, 0));
    items.push_back(Line(kBoxes, place.name, place.x, place.y + place.h, place.w, 0));
    items.push_back(Line(kBoxes, place.name, place.x, place.y, 0, place.h));
    items.push_back(Line(kBoxes, place.name, place.x + place.w, place.y, 0, place.h));
  }
  AddRuler(sheet, items);
  int top = kNoteTop;
  for (const std::string& line : noteLines) {
    items.push_back(Text(kNote, "note", line, kNoteLeft, top, kNoteSize));
    top += kNoteLineHeight;
  }
  return sheet;
}

}  // namespace billprint
