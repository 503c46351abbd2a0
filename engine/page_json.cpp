// SPDX-License-Identifier: Apache-2.0
#include "engine/page_json.h"

#include <charconv>

#include "common/gbk_codec.h"
#include "common/json_string.h"

namespace billprint {
namespace {

// Streams pages of draw items out as JSON text. The writer puts the opening and the title into a
// buffer when it is constructed, each page then adds its items, and Finish closes the document.
// Output collects in that one buffer and goes to the stream when it reaches a size limit, checked
// between items. Without Finish the closing brackets and whatever is still buffered never reach
// the stream.
constexpr std::size_t kFlushBytes = 1 << 16;

std::string_view KindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Label:
      return "label";
    case ItemKind::DbText:
      return "dbtext";
    case ItemKind::Shape:
      return "shape";
    case ItemKind::SysData:
      return "sysdata";
  }
  return "label";
}

std::string_view AlignName(Align align) {
  switch (align) {
    case Align::Left:
      return "left";
    case Align::Center:
      return "center";
    case Align::Right:
      return "right";
  }
  return "left";
}

std::string_view FillName(Fill fill) { return fill == Fill::Grey ? "grey" : "white"; }

void AppendInt(std::string& out, int value) {
  char digits[16];
  // An int takes at most 11 characters, as in -2147483648, so 16 always suffice and the error code
  // need not be looked at.
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out.append(digits, end);
}

}  // namespace

PageJsonWriter::PageJsonWriter(std::ostream& out, std::string_view gbkTitle) : out_(out) {
  // The spare 4096 bytes take the item that crosses the limit, since the size is checked only
  // after a whole item; a longer one just makes the buffer grow.
  buffer_.reserve(kFlushBytes + 4096);
  buffer_.append("{\"title\": ");
  AppendGbkToUtf8(gbkTitle, scratch_);
  AppendJsonString(buffer_, scratch_);
  buffer_.append(", \"pages\": [");
}

void PageJsonWriter::WritePage(const Page& page) {
  buffer_.append(firstPage_ ? "\n{\"number\": " : ",\n{\"number\": ");
  firstPage_ = false;
  AppendInt(buffer_, page.number);
  buffer_.append(", \"items\": [");
  // The comma goes before an item rather than after it, so the last one leaves none behind and an
  // empty page gives [].
  bool firstItem = true;
  for (const DrawItem& item : page.items) {
    buffer_.append(firstItem ? "\n{\"band\": " : ",\n{\"band\": ");
    firstItem = false;
    AppendJsonString(buffer_, item.band);
    buffer_.append(", \"name\": ");
    AppendJsonString(buffer_, item.name);
    buffer_.append(", \"kind\": \"");
    buffer_.append(KindName(item.kind));
    buffer_.append("\", \"x\": ");
    AppendInt(buffer_, item.x);
    buffer_.append(", \"y\": ");
    AppendInt(buffer_, item.y);
    buffer_.append(", \"w\": ");
    AppendInt(buffer_, item.w);
    buffer_.append(", \"h\": ");
    AppendInt(buffer_, item.h);
    if (item.kind != ItemKind::Shape) {
      buffer_.append(", \"text\": ");
      // The conversion appends, and scratch_ still holds the title or the previous item's text.
      scratch_.clear();
      AppendDrawnGbkToUtf8(item.text, scratch_);
      AppendJsonString(buffer_, scratch_);
    }
    buffer_.append(", \"align\": \"");
    buffer_.append(AlignName(item.align));
    buffer_.append("\", \"size\": ");
    AppendInt(buffer_, item.size);
    buffer_.append(item.bold ? ", \"bold\": true" : ", \"bold\": false");
    buffer_.append(", \"fill\": \"");
    buffer_.append(FillName(item.fill));
    buffer_.append("\"}");
    if (buffer_.size() >= kFlushBytes) Flush();
  }
  buffer_.append("]}");
}

void PageJsonWriter::Finish() {
  if (finished_) return;
  finished_ = true;
  buffer_.append("]}\n");
  Flush();
  out_.flush();
}

void PageJsonWriter::Flush() {
  out_.write(buffer_.data(), static_cast<std::streamsize>(buffer_.size()));
  buffer_.clear();
}

void WritePagesJson(const RenderedReport& report, std::ostream& out) {
  PageJsonWriter writer(out, report.title);
  for (const Page& page : report.pages) writer.WritePage(page);
  writer.Finish();
}

}  // namespace billprint
