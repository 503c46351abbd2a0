// SPDX-License-Identifier: Apache-2.0
#include "output/pdf/page_content.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>

#include "common/gbk_bytes.h"
#include "engine/ink_map.h"
#include "engine/report_text_width.h"
#include "output/pdf/document_font.h"
#include "output/pdf/font_chain.h"
#include "output/pdf/pdf_syntax.h"

namespace billprint {
namespace {

// The layout grid: device pixels of a 1200 dpi sheet.
constexpr double kDpi = 1200.0;
constexpr double kPixelsPerTenth = kDpi / 254.0;
// The extra advance of each double-byte character of a bold text.
constexpr double kBoldExtra = kDpi * kBoldExtraInch;

enum class Colour { None, White, Grey, Black };

class PageDrawing {
 public:
  PageDrawing(DocumentFonts& fonts, std::vector<TextLine>& lines, std::string& out,
              int pageHeightTenths, ContentMarks* marks)
      : fonts_(fonts),
        chain_(fonts.Chain()),
        lines_(lines),
        out_(out),
        ink_(pageHeightTenths),
        marks_(marks) {}

  void Start(int pageHeightTenths) {
    // Device pixels from the sheet's top-left corner, y downwards; outlines
    // one pixel wide, black.
    out_ += "0.06 0 0 -0.06 0 ";
    AppendPdfNumber(out_, pageHeightTenths * 72.0 / 254.0);
    out_ += " cm 0 G 1 w 2 J 2 j\n";
  }

  // The place in the document's structure of the item drawn next.
  void Place(Role role) { role_ = role; }

  void Draw(const DrawItem& item) {
    if (item.kind == ItemKind::Shape) {
      Shape(item);
    } else {
      Text(item);
    }
  }

  // Ends the artifact still open at the end of the page.
  void Finish() { Artifact(Role::Auto); }

  unsigned FacesUsed() const { return facesUsed_; }

 private:
  void SetFill(Colour colour) {
    if (fill_ == colour) return;
    fill_ = colour;
    switch (colour) {
      case Colour::White:
        out_ += "1 g\n";
        break;
      case Colour::Grey:  // #D4D0C8
        out_ += "0.831 0.816 0.784 rg\n";
        break;
      default:
        out_ += "0 g\n";
        break;
    }
  }

  void Rect(const DrawItem& item) {
    AppendPdfNumber(out_, item.x * kPixelsPerTenth);
    out_ += ' ';
    AppendPdfNumber(out_, item.y * kPixelsPerTenth);
    out_ += ' ';
    AppendPdfNumber(out_, item.w * kPixelsPerTenth);
    out_ += ' ';
    AppendPdfNumber(out_, item.h * kPixelsPerTenth);
    out_ += " re";
  }

  void SetOutline(double width, bool round) {
    if (lineWidth_ != width) {
      AppendPdfNumber(out_, width);
      out_ += " w ";
      lineWidth_ = width;
    }
    if (roundJoins_ != round) {
      out_ += round ? "1 J 1 j " : "2 J 2 j ";
      roundJoins_ = round;
    }
  }

  // A tagged document: what follows is drawn as an artifact of the given
  // kind (Role::Layout or Role::Pagination), or, for Role::Auto, outside any
  // artifact. One sequence serves a run of artifacts of one kind.
  void Artifact(Role kind) {
    if (marks_ == nullptr || artifact_ == kind) return;
    if (artifact_ != Role::Auto) out_ += "EMC\n";
    if (kind == Role::Layout) out_ += "/Artifact<</Type/Layout>>BDC\n";
    if (kind == Role::Pagination) out_ += "/Artifact<</Type/Pagination>>BDC\n";
    artifact_ = kind;
  }

  bool TextIsArtifact() const { return role_ == Role::Layout || role_ == Role::Pagination; }

  void Shape(const DrawItem& item) {
    Artifact(role_ == Role::Pagination ? Role::Pagination : Role::Layout);
    SetFill(item.fill == Fill::Grey ? Colour::Grey : Colour::White);
    SetOutline(1, false);
    Rect(item);
    out_ += " B\n";
    ink_.AddShape(item);
  }

  void Text(const DrawItem& item) {
    // Labels are opaque; a white fill where nothing has been drawn yet would
    // change nothing.
    if (item.fill != Fill::White || ink_.Touches(item)) {
      Artifact(role_ == Role::Pagination ? Role::Pagination : Role::Layout);
      SetFill(item.fill == Fill::Grey ? Colour::Grey : Colour::White);
      Rect(item);
      out_ += " f\n";
    }
    if (item.text.empty()) {
      if (item.fill != Fill::White) ink_.AddArea(item, item.y + item.h);
      return;
    }
    const double pixelSize = item.size * kDpi / 72.0;
    FontProgram& report = chain_.ReportFace();
    const double scale = pixelSize / report.UnitsPerEm();
    const double ascent = report.Ascent() * scale;
    const double height = (report.Ascent() + report.Descent()) * scale;
    const double extra = item.bold ? kBoldExtra : 0.0;
    const double left = item.x * kPixelsPerTenth;
    const double top = item.y * kPixelsPerTenth;
    const double width = item.w * kPixelsPerTenth;
    // An auto-size label is as wide as its text and prints it whole on one
    // line; a page number is cut at its rectangle; every other label and data
    // cell wraps its text and shows the whole lines its rectangle holds.
    const bool whole = item.kind == ItemKind::Label && item.autoSize;
    const std::size_t held = whole ? 1 : LinesHeld(item.h * kPixelsPerTenth, height);
    const bool wordWrap = item.kind != ItemKind::SysData && !whole;
    LinesToDraw(
        item.text, whole ? std::numeric_limits<double>::infinity() : width, held, wordWrap,
        [&](std::string_view character) {
          return chain_.Resolve(character).advance * scale +
                 (IsWideCharLength(character.size()) ? extra : 0.0);
        },
        lines_);
    const std::string_view text = item.text;
    bool started = false;
    for (std::size_t i = 0; i < lines_.size(); ++i) {
      const TextLine& line = lines_[i];
      if (line.begin == line.end) continue;
      const std::string_view shown = text.substr(line.begin, line.end - line.begin);
      if (!started) {
        StartText(pixelSize, item.bold, chain_.Resolve(shown.substr(0, GbkCharLength(shown, 0))));
        started = true;
      }
      double x = left;
      if (item.align == Align::Center) {
        x += (width - line.width) / 2;
      } else if (item.align == Align::Right) {
        x = left + width - line.width;
      }
      // The first line's top sits at the rectangle's top.
      out_ += "1 0 0 -1 ";
      AppendPdfNumber(out_, x);
      out_ += ' ';
      AppendPdfNumber(out_, top + ascent + static_cast<double>(i) * height);
      out_ += " Tm";
      Glyphs(shown, item.bold, pixelSize);
    }
    if (started) out_ += marks_ != nullptr && !TextIsArtifact() ? "ET\nEMC\n" : "ET\n";
    const double inkHeight = static_cast<double>(std::max<std::size_t>(lines_.size(), 1)) * height;
    ink_.AddArea(item, item.y + static_cast<int>(std::ceil(inkHeight / kPixelsPerTenth)));
  }

  // The font of a face at a size, when it is not the one set.
  void SetFont(std::size_t face, double pixelSize) {
    if (fontSize_ == pixelSize && face_ == face) return;
    out_ += "/F";
    AppendPdfInteger(out_, static_cast<long long>(face + 1));
    out_ += ' ';
    AppendPdfNumber(out_, pixelSize);
    out_ += " Tf ";
    fontSize_ = pixelSize;
    face_ = face;
    facesUsed_ |= 1U << face;
  }

  void StartText(double pixelSize, bool bold, const ChainCharacter& first) {
    if (marks_ != nullptr) {
      if (TextIsArtifact()) {
        Artifact(role_);
      } else {
        Artifact(Role::Auto);
        marks_->OpenContent(out_);
      }
    }
    SetFill(Colour::Black);
    if (bold) SetOutline(pixelSize * kBoldStrokeEm, true);
    out_ += "BT ";
    SetFont(first.count > 0 ? first.pieces[0].face : 0, pixelSize);
    if (boldMode_ != bold) {
      out_ += bold ? "2 Tr " : "0 Tr ";
      boldMode_ = bold;
    }
  }

  // A line's glyphs from the text position, a string of codes for each run
  // of one face; bold double-byte characters each move the next one the
  // extra pixel on.
  void Glyphs(std::string_view gbk, bool bold, double pixelSize) {
    const bool adjusted = bold && std::any_of(gbk.begin(), gbk.end(), [](char c) {
                            return IsGbkLeadByte(static_cast<unsigned char>(c));
                          });
    const char* open = adjusted ? "[<" : "<";
    const char* close = adjusted ? ">]TJ\n" : ">Tj\n";
    bool opened = false;
    for (std::size_t i = 0; i < gbk.size();) {
      const std::size_t length = GbkCharLength(gbk, i);
      const ChainCharacter& character = chain_.Resolve(gbk.substr(i, length));
      for (std::uint8_t k = 0; k < character.count; ++k) {
        const GlyphPiece& piece = character.pieces[k];
        if (piece.face != face_) {
          if (opened) out_ += close;
          opened = false;
          SetFont(piece.face, pixelSize);
        }
        if (!opened) out_ += open;
        opened = true;
        AppendHex16(out_, fonts_.CodeOf(piece));
      }
      if (adjusted && opened && IsWideCharLength(length) && i + length < gbk.size()) {
        out_ += '>';
        AppendPdfNumber(out_, -kBoldExtra * 1000.0 / pixelSize);
        out_ += '<';
      }
      i += length;
    }
    if (opened) out_ += close;
  }

  DocumentFonts& fonts_;
  FontChain& chain_;
  std::vector<TextLine>& lines_;
  std::string& out_;
  InkMap ink_;
  ContentMarks* marks_;          // null: an untagged document
  Role role_ = Role::Auto;       // the place of the item being drawn
  Role artifact_ = Role::Auto;   // the kind of artifact open (Auto: none)
  Colour fill_ = Colour::Black;  // a content stream starts filling black
  double lineWidth_ = 1;
  bool roundJoins_ = false;
  double fontSize_ = 0;
  std::size_t face_ = 0;
  unsigned facesUsed_ = 1;
  bool boldMode_ = false;
};

// An item wholly off the sheet draws nothing anywhere.
bool OutsideSheet(const DrawItem& item, int widthTenths, int heightTenths) {
  return item.x > widthTenths || item.y > heightTenths || item.x + item.w < 0 ||
         item.y + item.h < 0;
}

}  // namespace

unsigned PageContent::Write(const Page& page, int pageWidthTenths, int pageHeightTenths,
                            std::string& out, ContentMarks* marks) {
  out.clear();
  PageDrawing drawing(fonts_, lines_, out, pageHeightTenths, marks);
  drawing.Start(pageHeightTenths);
  for (const DrawItem& item : page.items) {
    // Even an item off the sheet has its place in a table's row.
    if (marks != nullptr) drawing.Place(marks->Place(item));
    if (!OutsideSheet(item, pageWidthTenths, pageHeightTenths)) drawing.Draw(item);
  }
  drawing.Finish();
  return drawing.FacesUsed();
}

}  // namespace billprint
