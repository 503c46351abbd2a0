// SPDX-License-Identifier: Apache-2.0
#include "engine/band_items.h"

#include <charconv>
#include <string_view>

#include "engine/geometry.h"
#include "engine/report_text_width.h"

namespace billprint {
namespace {

// Layout pixels to tenths for a value given in half pixels (a centre).
int HalfPxToTenths(long halfPx) {
  const long scaled = halfPx * 254;
  return static_cast<int>(scaled >= 0 ? (scaled + 96) / 192 : -((-scaled + 96) / 192));
}

// An auto-size label takes its text's width: a left-aligned one keeps its
// left edge, a centred one its centre, a right-aligned one its right edge.
void FitToText(const Component& label, DrawItem& item) {
  const ComponentDesign& design = label.Design();
  const int textPx = ReportTextWidthPx(label.Caption(), design.fontSize, design.bold);
  item.w = PxToTenths(textPx);
  switch (design.align) {
    case Align::Left:
      break;
    case Align::Center:
      item.x = HalfPxToTenths(2L * label.Left() + label.Width() - textPx);
      break;
    case Align::Right:
      item.x = PxToTenths(label.Left() + label.Width()) - item.w;
      break;
  }
}

std::string_view CellText(const Component& cell, bool emptyRow) {
  const DataSet* dataSet = cell.DataSet();
  const int field = cell.DataColumn();
  if (emptyRow || dataSet == nullptr || field < 1) return {};
  return dataSet->FieldValue(field);
}

}  // namespace

void AppendBandItems(const Band& band, const BandPlacement& placement,
                     std::vector<DrawItem>& items) {
  const std::size_t first = items.size();
  const Role bandRole = band.Design().role;
  // Cells count in their row whether they print or not.
  int column = -1;
  for (const std::unique_ptr<Component>& component : band.Components()) {
    const ComponentDesign& design = component->Design();
    const Role role = RoleOf(design.kind, bandRole, design.role);
    if (role == Role::HeaderCell || role == Role::Cell) ++column;
    const int y = placement.top + PxToTenths(component->Top());
    if (y >= placement.clipBottom) continue;

    std::string_view text;
    switch (design.kind) {
      case ItemKind::Label:
        text = component->Caption();
        // An empty white label draws nothing; a grey one still fills its cell.
        if (text.empty() && design.fill == Fill::White) continue;
        break;
      case ItemKind::DbText:
        text = CellText(*component, placement.emptyRow);
        if (text.empty()) continue;
        break;
      case ItemKind::Shape:
      case ItemKind::SysData:
        break;
    }

    DrawItem& item = items.emplace_back();
    item.band = band.Name();
    item.name = component->Name();
    item.kind = design.kind;
    item.x = PxToTenths(component->Left());
    item.y = y;
    item.w = PxToTenths(component->Width());
    item.h = PxToTenths(component->Height());
    item.align = design.align;
    item.size = design.fontSize;
    item.bold = design.bold;
    item.fill = design.fill;
    item.role = role;
    if (column >= 0) item.column = static_cast<std::uint8_t>(column);
    if (design.kind == ItemKind::SysData) {
      char digits[16];
      const auto end = std::to_chars(digits, digits + sizeof digits, placement.pageNumber).ptr;
      item.text.assign(digits, end);
    } else {
      item.text.assign(text);
    }
    if (design.kind == ItemKind::Label && design.autoSize) {
      item.autoSize = true;
      FitToText(*component, item);
    }
    if (item.y + item.h > placement.clipBottom) item.h = placement.clipBottom - item.y;
  }
  if (items.size() > first) items[first].bandStart = true;
}

}  // namespace billprint
